#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "multiplayer/net/NetTransport.h"

struct mosquitto;
struct mosquitto_message;

namespace multiplayer {

// Where and how the online transport reaches its broker, and its patience. The game fills it from
// the deployment settings; tests pass their own.
struct MqttOptions {
    std::string host = "localhost";
    int port = 1883;
    bool tls = false;
    std::string caFile;  // empty: the system's certificate store
    std::string username;
    std::string password;
    std::string topicPrefix = "dotjump/v1";
    // How long a participant may be without a presence before it counts as gone. A broker restart
    // clears every presence (it publishes every last will), so this outlasts a short outage.
    double presenceGraceSeconds = 12.0;
    // How long a joiner waits for the match's creator before the code counts as unknown.
    double joinWaitSeconds = 6.0;
    // How long the first connection may take before the server counts as unreachable.
    double connectTimeoutSeconds = 10.0;
    // How long an established match survives without the broker before it is given up.
    double lostTimeoutSeconds = 60.0;
    double reconnectMinSeconds = 1.0;
    double reconnectMaxSeconds = 5.0;
    int keepAliveSeconds = 10;

    // From mqtt_host, mqtt_port, mqtt_tls, mqtt_ca_file, mqtt_username and mqtt_password.
    static MqttOptions FromSettings();
};

// The online medium: every device of a peer-to-peer match talks through one MQTT broker.
//
// Topics (PREFIX/match/CODE/…): "all/SENDER" for a text to everybody, "to/RECIPIENT/SENDER" for a
// text to one, "presence/ID" retained with the participant's role and name, cleared by an empty
// retained last will when the connection dies. QoS 1 everywhere: the delivery layer drops the
// duplicates that at-least-once delivery brings.
//
// libmosquitto runs on a worker thread of this object (resolving the broker's name, connecting,
// the TLS handshake and keep-alives block or take time, and a frame must never wait for them).
// The worker only queues what the library reports; every decision and every event the match sees
// is made in Poll() on the main thread.
class MqttTransport : public NetTransport {
public:
    static constexpr size_t CODE_LENGTH = 6;
    // No look-alikes: no 0/O, 1/I/L, no U/V.
    static constexpr const char* CODE_ALPHABET = "ABCDEFGHJKMNPQRSTWXYZ23456789";
    static constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;
    static constexpr size_t MAX_NAME_BYTES = 64;

    explicit MqttTransport(MqttOptions options);
    ~MqttTransport() override;
    MqttTransport(const MqttTransport&) = delete;
    MqttTransport& operator=(const MqttTransport&) = delete;

    // The code in upper case if it is one this transport could have made, else nothing.
    static std::optional<std::string> NormaliseCode(const std::string& code);
    static bool IsParticipantId(const std::string& id);

    void Host() override;
    void Join(const std::string& code) override;
    void Poll() override;
    std::vector<NetEvent> TakeEvents() override;
    std::string LocalId() const override { return mLocalId; }
    void Close() override;

    void SetLocalName(const std::string& name) override;
    bool SetHostCode(const std::string& code) override;
    uint64_t DroppedMessages() const override { return mDropped; }
    uint64_t BytesIn() const override { return mBytesIn; }
    uint64_t BytesOut() const override { return mBytesOut; }

    void SendToAll(const std::string& text) override;
    void SendTo(const std::vector<std::string>& ids, const std::string& text) override;

    const std::string& Code() const { return mCode; }
    bool IsConnected() const { return mConnected; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Idle, Connecting, CheckingCode, WaitingForHost, Ready, Failed, Closed };

    // What the worker thread hands over to Poll().
    struct Report {
        enum class Kind { Connected, Refused, Disconnected, Fault, Subscribed, Message };
        Kind kind = Kind::Message;
        int code = 0;
        bool retained = false;
        bool oversized = false;  // the payload was not kept
        std::string topic;
        std::string payload;
    };
    struct Peer {
        std::string name;
        bool host = false;
        bool joined = false;  // a Joined event went out
        std::chrono::steady_clock::time_point lastSeen{};
        std::optional<Clock::time_point> absentSince;
    };

    void Start();
    void Fail(const std::string& words);
    // A graceful stop lets the broker hear a clean disconnect; the wait for it is bounded.
    void StopWorker(bool graceful);
    void Worker();
    void Push(Report report);
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    void Handle(Report& report);
    void OnConnected();
    void OnSubscribed();
    void OnPresence(const std::string& id, const std::string& payload, bool retained);
    void OnText(const std::string& sender, std::string& payload);
    void CheckTimers();
    void BecomeReady();
    void Subscribe();
    void PublishPresence();
    bool Publish(const std::string& topic, const std::string& payload, bool retain);
    void Drop(const char* why);
    std::string MatchTopic() const;
    std::string PresenceTopic(const std::string& id) const;

    MqttOptions mOptions;
    std::string mLocalId;
    std::string mLocalName;
    std::string mCode;
    bool mCodeFixed = false;
    bool mHosting = false;
    Phase mPhase = Phase::Idle;
    bool mConnected = false;
    bool mSubscribed = false;
    bool mEverConnected = false;
    int mSubscribeMid = -1;
    int mCodeAttempts = 0;
    Clock::time_point mDeadline{};       // of the phase that waits for something
    Clock::time_point mSubscribeSentAt{};
    Clock::time_point mDisconnectedAt{};
    std::map<std::string, Peer> mPeers;  // everybody with a presence seen, except this device
    std::vector<NetEvent> mEvents;
    uint64_t mDropped = 0;
    uint64_t mBytesIn = 0;
    uint64_t mBytesOut = 0;
    std::map<std::string, uint64_t> mDroppedWhy;

    mosquitto* mMosq = nullptr;
    std::thread mWorker;
    std::mutex mMutex;  // guards everything below
    std::condition_variable mWake;
    std::deque<Report> mReports;
    size_t mReportBytes = 0;
    uint64_t mReportsLost = 0;
    bool mStop = false;       // the worker ends at once
    bool mFinishing = false;  // the worker lets the goodbye out, then ends
    // Worker thread only.
    bool mWorkerConnected = false;
    double mBackoff = 1.0;
};

}  // namespace multiplayer
