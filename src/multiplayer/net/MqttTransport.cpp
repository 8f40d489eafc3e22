/*
 * Carries a match's messages through an MQTT broker, with the match code and the participant ids
 * as parts of the topics. A worker thread runs the mosquitto network loop, and its callbacks push
 * reports into a queue guarded by mMutex. Poll() takes that queue on the caller's thread, where
 * Handle() and CheckTimers() move the phase along, keep the peer list and add events for
 * TakeEvents(). Host() or Join() starts this from the idle phase; connecting, subscribing and a
 * wait on presences must succeed before BecomeReady() lets messages flow. Retained presence
 * messages tell who is in the match, and a last will clears them when a device vanishes.
 */
#include "multiplayer/net/MqttTransport.h"

#include <mosquitto.h>
#include <openssl/x509.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/core/World.h"

namespace multiplayer {

namespace {

constexpr const char* ID_ALPHABET = "abcdefghijkmnpqrstuvwxyz23456789";
// Twelve picks from the 32 characters above make 60 bits of randomness, so two devices getting the
// same id is very unlikely.
constexpr size_t ID_LENGTH = 12;
constexpr size_t MAX_PRESENCE_BYTES = 256;
// Retained presences arrive just after the subscription is confirmed; this is how long a new
// match's creator listens for someone already using the code.
constexpr double CODE_CHECK_SECONDS = 0.5;
constexpr int CODE_ATTEMPTS = 5;
// What the worker may hold for a main thread that stopped polling.
constexpr size_t MAX_QUEUED_REPORTS = 8192;
// 16 MiB of payload. This limit and the count above apply to message reports; connection reports
// are queued regardless, see Push().
constexpr size_t MAX_QUEUED_BYTES = 16u << 20;
// The longest a graceful stop waits for the broker, checked between loop rounds; the thread
// calling StopWorker() is blocked meanwhile.
constexpr double FINISH_SECONDS = 1.5;
// OpenSSL's SSL_VERIFY_PEER: the broker's certificate must verify or the connection is dropped.
constexpr int VERIFY_PEER = 1;
// MQTT 3.1.1 and 5 CONNACK codes for a refused user name, password or authorisation.
constexpr int REFUSED_CREDENTIALS[] = {4, 5, 134, 135};

const char* ROLE_HOST = "host";
const char* ROLE_GUEST = "guest";
const char* ROLE_LEFT = "left";

// The distribution includes both of its ends, hence the length minus one: an alphabet of 32
// characters gives indices 0 to 31. An empty alphabet would wrap that bound around, so callers
// must pass at least one character.
std::string RandomText(const char* alphabet, size_t length) {
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, std::strlen(alphabet) - 1);
    std::string out;
    for (size_t i = 0; i < length; ++i) out += alphabet[pick(device)];
    return out;
}

// strchr also finds the terminating zero of the alphabet, so a zero byte in the text has to be
// ruled out separately. Empty text passes, which is why the callers check the length as well.
bool OnlyFrom(const std::string& text, const char* alphabet) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return c != '\0' && std::strchr(alphabet, c); });
}

// Keeps empty parts, so "all//x" gives three parts and does not pass for the two-part "all/x".
// Empty text gives one empty part. At the last part end is npos, and substr cuts the oversized
// count down to what is left.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(by, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Log(const std::string& line) { std::fprintf(stderr, "dotjump: online: %s\n", line.c_str()); }

// The library must be initialised before any other call to it; the once flag lets several
// transports, or one that starts anew, share a single initialisation.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// Cuts a name to the byte limit without splitting a UTF-8 sequence; control characters become spaces.
std::string CapName(std::string name) {
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    if (name.size() <= MqttTransport::MAX_NAME_BYTES) return name;
    // name[cut] is the first byte that would be lost. If it is a continuation byte (binary
    // 10xxxxxx), the cut lies inside a character and moves back to that character's lead byte, so
    // the whole character goes.
    size_t cut = MqttTransport::MAX_NAME_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    return name;
}

}  // namespace

MqttOptions MqttOptions::FromSettings() {
    MqttOptions o;
    const engine::World* world = engine::World::Current();
    if (!world) return o;
    o.host = world->Setting("mqtt_host", o.host);
    int port = 0;
    std::string portText = world->Setting("mqtt_port", "1883");
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The number must fill the whole text: "1883x" stops before the end and is refused, and 70000
    // fits an int but fails the range check. A refused value leaves o.port as it was.
    if (ec == std::errc() && end == portText.data() + portText.size() && port > 0 && port < 65536) {
        o.port = port;
    } else {
        Log("mqtt_port \"" + portText + "\" is not a port; using 1883");
    }
    o.tls = world->Setting("mqtt_tls", "0") == "1";
    o.caFile = world->Setting("mqtt_ca_file");
    o.username = world->Setting("mqtt_username");
    o.password = world->Setting("mqtt_password");
    return o;
}

std::shared_ptr<NetTransport> MakeOnlineTransport() {
    return std::make_shared<MqttTransport>(MqttOptions::FromSettings());
}

MqttTransport::MqttTransport(MqttOptions options) : mOptions(std::move(options)) {}

MqttTransport::~MqttTransport() { Close(); }

// Gives the one form of a code that topics are built from, so that "abc def" and "ABCDEF" meet in
// the same match. Blanks go first, so they don't count towards the length; any other character
// outside the alphabet makes the code invalid.
std::optional<std::string> MqttTransport::NormaliseCode(const std::string& code) {
    std::string out;
    for (char c : code) {
        if (c == ' ' || c == '\t') continue;  // as typed or pasted: "ABC DEF"
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (out.size() != CODE_LENGTH || !OnlyFrom(out, CODE_ALPHABET)) return std::nullopt;
    return out;
}

// Accepts a range of lengths, not just the 12 characters made here. As the alphabet has no '/',
// '+' or '#', an accepted id is exactly one topic level.
bool MqttTransport::IsParticipantId(const std::string& id) {
    return id.size() >= 8 && id.size() <= 32 && OnlyFrom(id, ID_ALPHABET);
}

void MqttTransport::SetLocalName(const std::string& name) { mLocalName = CapName(name); }

// A code set here replaces the random one in Host(). It also changes what a collision does:
// CheckTimers() then fails at once instead of trying another code. An invalid code changes
// nothing.
bool MqttTransport::SetHostCode(const std::string& code) {
    auto normal = NormaliseCode(code);
    if (!normal) return false;
    mCode = *normal;
    mCodeFixed = true;
    return true;
}

void MqttTransport::Host() {
    if (mPhase != Phase::Idle) return;
    mHosting = true;
    mLocalId = RandomText(ID_ALPHABET, ID_LENGTH);
    if (!mCodeFixed) mCode = RandomText(CODE_ALPHABET, CODE_LENGTH);
    Start();
}

// An invalid code still ends in the failed phase with a Failed event, so the caller learns of it
// the same way as of a network error. No client exists at that point, and StopWorker() returns at
// once.
void MqttTransport::Join(const std::string& code) {
    if (mPhase != Phase::Idle) return;
    mHosting = false;
    // Checked before it becomes part of any topic: a '+', '#' or '/' would change what is subscribed.
    auto normal = NormaliseCode(code);
    if (!normal) {
        Fail("That is not a match code: a code has " + std::to_string(CODE_LENGTH) + " letters and digits");
        return;
    }
    mCode = *normal;
    mLocalId = RandomText(ID_ALPHABET, ID_LENGTH);
    Start();
}

std::string MqttTransport::MatchTopic() const { return mOptions.topicPrefix + "/match/" + mCode; }

std::string MqttTransport::PresenceTopic(const std::string& id) const { return MatchTopic() + "/presence/" + id; }

// Sets up a fresh client and hands it to a new worker. The will, the credentials and TLS must be
// in place before the worker connects, since they take effect as the connection is made. mLocalId
// and mCode must already be set, because the client id and the will's topic contain them.
void MqttTransport::Start() {
    InitLibrary();
    mPhase = Phase::Connecting;
    mDeadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(mOptions.connectTimeoutSeconds));
    // The second argument asks for a clean session: the broker keeps no subscriptions between
    // connections, so OnConnected() subscribes each time. The last one is what the callbacks
    // receive as self.
    mMosq = mosquitto_new(("dotjump-" + mLocalId).c_str(), true, this);
    if (!mMosq) {
        Fail("Cannot reach the game server");
        return;
    }
    // Tells the library that the application runs its own thread: the worker is inside
    // mosquitto_loop() while the polling thread publishes and subscribes on the same client.
    mosquitto_threaded_set(mMosq, true);
    mosquitto_int_option(mMosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mMosq, &MqttTransport::OnConnect);
    mosquitto_disconnect_callback_set(mMosq, &MqttTransport::OnDisconnect);
    mosquitto_subscribe_callback_set(mMosq, &MqttTransport::OnSubscribe);
    mosquitto_message_callback_set(mMosq, &MqttTransport::OnMessage);
    // An empty retained last will: the broker clears this device's presence when it vanishes.
    std::string will = PresenceTopic(mLocalId);
    if (mosquitto_will_set(mMosq, will.c_str(), 0, nullptr, 1, true) != MOSQ_ERR_SUCCESS) {
        Fail("Cannot reach the game server");
        return;
    }
    if (!mOptions.username.empty() || !mOptions.password.empty()) {
        mosquitto_username_pw_set(mMosq, mOptions.username.empty() ? nullptr : mOptions.username.c_str(),
                                  mOptions.password.empty() ? nullptr : mOptions.password.c_str());
    }
    if (mOptions.tls) {
        int rc = MOSQ_ERR_SUCCESS;
        if (mOptions.caFile.empty()) {
            // The system's store: OpenSSL's default file and folder (the folder also names it to
            // libmosquitto, which wants a file or a folder).
            rc = mosquitto_int_option(mMosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            if (rc == MOSQ_ERR_SUCCESS) {
                rc = mosquitto_tls_set(mMosq, nullptr, X509_get_default_cert_dir(), nullptr, nullptr, nullptr);
            }
        } else {
            rc = mosquitto_tls_set(mMosq, mOptions.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        }
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(mMosq, VERIFY_PEER, nullptr, nullptr);
        // Keeps the host name check on: besides having a valid chain, the certificate must be
        // issued for the host connected to.
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(mMosq, false);
        if (rc != MOSQ_ERR_SUCCESS) {
            Log(std::string("cannot set up TLS: ") + mosquitto_strerror(rc) +
                (mOptions.caFile.empty() ? "" : " (mqtt_ca_file " + mOptions.caFile + ")"));
            Fail("Cannot make a secure connection to the game server");
            return;
        }
    }
    Log("connecting to " + mOptions.host + ":" + std::to_string(mOptions.port) + (mOptions.tls ? " over TLS" : "") +
        (mOptions.username.empty() ? "" : " as " + mOptions.username));
    {
        // StopWorker() leaves a stop flag set, so a restart under a new code has to clear it or
        // the new worker would end at once. Emptying the queue also keeps reports of the earlier
        // connection out of the new one.
        std::lock_guard lock(mMutex);
        mStop = false;
        mFinishing = false;
        mReports.clear();
        mReportBytes = 0;
    }
    mBackoff = mOptions.reconnectMinSeconds;
    mWorkerConnected = false;
    mWorker = std::thread([this] { Worker(); });
}

// Connects, runs the network loop and reconnects after errors until told to end. mStop ends it at
// the next check; mFinishing lets a standing connection go on for up to FINISH_SECONDS, so that
// queued goodbyes still get out. It reports through Push() and leaves the phase, peers and events
// to the polling thread.
void MqttTransport::Worker() {
    bool open = false;  // a connection is being made or stands
    const auto finishBy = [this] {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FINISH_SECONDS));
    };
    std::optional<Clock::time_point> finishDeadline;
    for (;;) {
        {
            std::unique_lock lock(mMutex);
            if (mStop) break;
            if (mFinishing) {
                // Without a standing connection there is nothing to deliver, so finishing ends
                // here instead of waiting out the deadline.
                if (!open || !mWorkerConnected) break;
                if (!finishDeadline) finishDeadline = finishBy();
                if (Clock::now() > *finishDeadline) break;
            }
        }
        if (!open) {
            int rc = mosquitto_connect_async(mMosq, mOptions.host.c_str(), mOptions.port, mOptions.keepAliveSeconds);
            if (rc == MOSQ_ERR_SUCCESS) {
                open = true;
            } else {
                Push({Report::Kind::Fault, rc});
            }
        }
        if (open) {
            // Waits up to 100 ms for traffic, which is also about how long a stop request can go
            // unnoticed. Success skips the pause below; an error ends this connection.
            int rc = mosquitto_loop(mMosq, 100, 1);
            if (rc == MOSQ_ERR_SUCCESS) continue;
            open = false;
            mWorkerConnected = false;
            {
                // While finishing, an error is the expected end of the connection, so it is not
                // reported as a fault.
                std::lock_guard lock(mMutex);
                if (mFinishing || mStop) break;
            }
            Push({Report::Kind::Fault, rc});
        }
        std::unique_lock lock(mMutex);
        // The predicate lets StopWorker() cut the pause short. With a minimum of 1 second and a
        // maximum of 30, failed attempts would wait 1, 2, 4, 8, 16 and then 30 seconds;
        // OnConnect() resets this on success.
        mWake.wait_for(lock, std::chrono::duration<double>(mBackoff), [this] { return mStop || mFinishing; });
        mBackoff = std::min(mBackoff * 2, mOptions.reconnectMaxSeconds);
    }
}

// Messages over a limit are counted and discarded, while reports about the connection are kept,
// because Handle() would lose track of the connection's state without them. Poll() adds the lost
// count to mDropped.
void MqttTransport::Push(Report report) {
    std::lock_guard lock(mMutex);
    if (report.kind == Report::Kind::Message) {
        if (mReports.size() >= MAX_QUEUED_REPORTS || mReportBytes + report.payload.size() > MAX_QUEUED_BYTES) {
            ++mReportsLost;
            return;
        }
        mReportBytes += report.payload.size();
    }
    mReports.push_back(std::move(report));
}

// Like the other callbacks, this runs on the worker inside the network loop, so it touches the
// worker's own fields and passes the rest on through Push().
void MqttTransport::OnConnect(mosquitto*, void* self, int rc) {
    auto* t = static_cast<MqttTransport*>(self);
    if (rc == 0) {
        t->mWorkerConnected = true;
        t->mBackoff = t->mOptions.reconnectMinSeconds;
        t->Push({Report::Kind::Connected, 0});
    } else {
        t->Push({Report::Kind::Refused, rc});
    }
}

void MqttTransport::OnDisconnect(mosquitto*, void* self, int rc) {
    auto* t = static_cast<MqttTransport*>(self);
    t->mWorkerConnected = false;
    t->Push({Report::Kind::Disconnected, rc});
}

void MqttTransport::OnSubscribe(mosquitto*, void* self, int mid, int, const int*) {
    static_cast<MqttTransport*>(self)->Push({Report::Kind::Subscribed, mid});
}

// The library owns the message and releases it after the callback, so topic and payload are
// copied. Of an oversized message just the topic is kept, which costs no queue space and lets
// Handle() count the drop.
void MqttTransport::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    Report r;
    r.kind = Report::Kind::Message;
    r.topic = message->topic ? message->topic : "";
    r.retained = message->retain;
    if (message->payloadlen > static_cast<int>(MAX_MESSAGE_BYTES)) {
        r.oversized = true;
    } else if (message->payloadlen > 0) {
        r.payload.assign(static_cast<const char*>(message->payload), static_cast<size_t>(message->payloadlen));
    }
    static_cast<MqttTransport*>(self)->Push(std::move(r));
}

// The queue is swapped out under the lock but handled without it. Handling may call Fail(), which
// locks mMutex itself and joins a worker that needs it too. Once the match has failed, the
// remaining reports are discarded.
void MqttTransport::Poll() {
    if (mPhase == Phase::Idle || mPhase == Phase::Failed || mPhase == Phase::Closed) return;
    std::deque<Report> reports;
    {
        std::lock_guard lock(mMutex);
        reports.swap(mReports);
        mReportBytes = 0;
        mDropped += mReportsLost;
        mReportsLost = 0;
    }
    for (Report& r : reports) {
        Handle(r);
        if (mPhase == Phase::Failed || mPhase == Phase::Closed) return;
    }
    CheckTimers();
}

void MqttTransport::Handle(Report& r) {
    switch (r.kind) {
    case Report::Kind::Connected:
        if (mEverConnected) Log("connected to the game server again");
        mConnected = true;
        mEverConnected = true;
        OnConnected();
        return;
    case Report::Kind::Refused:
        // Other refusals, such as a server that is temporarily unavailable, don't end the match:
        // the worker tries again, and the connect deadline decides.
        if (std::find(std::begin(REFUSED_CREDENTIALS), std::end(REFUSED_CREDENTIALS), r.code) !=
            std::end(REFUSED_CREDENTIALS)) {
            Log(std::string("the game server refused the connection: ") + mosquitto_connack_string(r.code));
            Fail("The game server refused the sign-in");
        }
        return;
    case Report::Kind::Disconnected:
    case Report::Kind::Fault:
        // One loss can bring both a Disconnected and a Fault report, and each failed retry brings
        // another Fault. Noting the time just on the first keeps retries from extending the lost
        // timeout.
        if (mConnected) {
            Log(std::string("lost the game server (") + mosquitto_strerror(r.code) + "); reconnecting");
            mDisconnectedAt = Clock::now();
        }
        mConnected = false;
        mSubscribed = false;
        if (r.kind == Report::Kind::Fault && r.code == MOSQ_ERR_TLS && !mEverConnected) {
            Log("the TLS handshake with the game server failed (its certificate did not verify)");
            Fail("Cannot make a secure connection to the game server");
        }
        return;
    case Report::Kind::Subscribed:
        // A confirmation of an earlier connection's subscription has another message id and is
        // ignored. When the request could not be sent, mSubscribeMid is -1, which matches no
        // confirmation.
        if (r.code == mSubscribeMid) {
            mSubscribed = true;
            OnSubscribed();
        }
        return;
    case Report::Kind::Message:
        break;
    }
    // The trailing slash makes the code match as a whole level: without it, the prefix for a code
    // ABC would also fit a topic under ABCD.
    const std::string match = MatchTopic() + "/";
    if (r.topic.compare(0, match.size(), match) != 0) return Drop("topic outside the match");
    std::vector<std::string> parts = Split(r.topic.substr(match.size()), '/');
    if (r.oversized) return Drop("oversized");
    if (parts.size() == 2 && parts[0] == "presence") return OnPresence(parts[1], r.payload, r.retained);
    if (parts.size() == 2 && parts[0] == "all") return OnText(parts[1], r.payload);
    if (parts.size() == 3 && parts[0] == "to") {
        if (parts[1] != mLocalId) return Drop("addressed to someone else");
        return OnText(parts[2], r.payload);
    }
    Drop("malformed topic");
}

void MqttTransport::OnConnected() {
    Subscribe();
    // After a broker restart the retained presences are gone (or cleared by the last wills it
    // published): everybody announces itself again.
    if (mPhase == Phase::Ready) PublishPresence();
}

// The three filters go in one request, so a single confirmation covers them. Each '+' stands for
// exactly one level, the sender's or participant's id, which Handle() reads back from the topic.
void MqttTransport::Subscribe() {
    const std::string base = MatchTopic();
    const std::string all = base + "/all/+";
    const std::string mine = base + "/to/" + mLocalId + "/+";
    const std::string presence = base + "/presence/+";
    char* filters[] = {const_cast<char*>(all.c_str()), const_cast<char*>(mine.c_str()),
                       const_cast<char*>(presence.c_str())};
    int mid = -1;
    int rc = mosquitto_subscribe_multiple(mMosq, &mid, 3, filters, 1, 0, nullptr);
    mSubscribeMid = rc == MOSQ_ERR_SUCCESS ? mid : -1;
    mSubscribeSentAt = Clock::now();
}

void MqttTransport::OnSubscribed() {
    const auto now = Clock::now();
    if (mPhase == Phase::Connecting) {
        if (mHosting) {
            mPhase = Phase::CheckingCode;
            mDeadline = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(CODE_CHECK_SECONDS));
        } else {
            mPhase = Phase::WaitingForHost;
            mDeadline = now + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(mOptions.joinWaitSeconds));
        }
        return;
    }
    // Everybody must show a presence again within the grace period; until then they stay. The
    // broker may send the retained presences before or after it confirms the subscription.
    // The wait starts anew for those already missing: they may be reconnecting too.
    for (auto& [id, peer] : mPeers) {
        // A peer whose presence came after the request was sent has a later lastSeen and stays
        // present, even if it arrived before the confirmation.
        if (peer.lastSeen < mSubscribeSentAt) peer.absentSince = now;
    }
}

void MqttTransport::OnPresence(const std::string& id, const std::string& payload, bool) {
    if (!IsParticipantId(id)) return Drop("malformed participant id");
    if (id == mLocalId) {
        // The broker may publish the last will of this device's previous connection after it has
        // already returned. That would erase its presence for the others, so it is announced
        // again.
        if (payload.empty() && mPhase == Phase::Ready && mConnected) PublishPresence();
        return;
    }
    auto it = mPeers.find(id);
    if (payload.empty()) {
        // A repeated empty presence leaves the first time standing, so it can't prolong the grace
        // period that CheckTimers() measures.
        if (it != mPeers.end() && !it->second.absentSince) it->second.absentSince = Clock::now();
        return;
    }
    if (payload.size() > MAX_PRESENCE_BYTES) return Drop("oversized presence");
    // The payload is the role, a newline and the name: "guest\nAnn" gives "guest" and "Ann".
    // Without a newline the whole text is the role and the name stays empty.
    size_t cut = payload.find('\n');
    std::string role = payload.substr(0, cut);
    std::string name = cut == std::string::npos ? std::string() : CapName(payload.substr(cut + 1));
    if (role == ROLE_LEFT) {
        // A clean goodbye: no reason to wait.
        if (it == mPeers.end()) return;
        if (it->second.joined) mEvents.push_back({NetEvent::Kind::Left, id, it->second.name, {}});
        mPeers.erase(it);
        return;
    }
    if (role != ROLE_HOST && role != ROLE_GUEST) return Drop("malformed presence");
    Peer& peer = mPeers[id];
    peer.name = name;
    peer.host = role == ROLE_HOST;
    peer.absentSince.reset();
    peer.lastSeen = Clock::now();
    // Before the ready phase a peer is merely recorded; BecomeReady() announces it later, so that
    // Ready comes before the first Joined. A peer back within its grace period is still joined and
    // causes no second event.
    if (mPhase == Phase::Ready && !peer.joined) {
        peer.joined = true;
        mEvents.push_back({NetEvent::Kind::Joined, id, peer.name, {}});
    }
}

// The sender is taken from the topic and must already have joined through its presence, so the
// match sees no message from a participant it was not told about. The size is counted before the
// payload is moved into the event.
void MqttTransport::OnText(const std::string& sender, std::string& payload) {
    if (sender == mLocalId) return;  // this device's own text to all, back from the broker
    if (!IsParticipantId(sender)) return Drop("malformed sender id");
    if (payload.empty()) return Drop("empty message");
    auto it = mPeers.find(sender);
    if (mPhase != Phase::Ready || it == mPeers.end() || !it->second.joined) return Drop("sender not in the match");
    mBytesIn += payload.size();
    mEvents.push_back({NetEvent::Kind::Received, sender, it->second.name, std::move(payload)});
}

void MqttTransport::CheckTimers() {
    const auto now = Clock::now();
    switch (mPhase) {
    case Phase::Connecting:
        if (!mEverConnected && now > mDeadline) Fail("Cannot reach the game server");
        return;
    case Phase::CheckingCode:
        if (now <= mDeadline) return;
        // This device has not announced itself yet, so any peer present here belongs to someone
        // else's match under the same code.
        if (std::any_of(mPeers.begin(), mPeers.end(), [](const auto& p) { return !p.second.absentSince; })) {
            if (mCodeFixed || ++mCodeAttempts >= CODE_ATTEMPTS) {
                Fail("That match code is already in use");
                return;
            }
            // Someone else plays under this code: start over under a new one (the last will names
            // the code, so the connection is made anew).
            StopWorker(true);
            // These peers belong to the old code. Clearing mEverConnected as well makes the
            // connect deadline set by Start() count again for the new attempt.
            mPeers.clear();
            mCode = RandomText(CODE_ALPHABET, CODE_LENGTH);
            mEverConnected = false;
            Start();
            return;
        }
        PublishPresence();
        BecomeReady();
        return;
    case Phase::WaitingForHost:
        // Other guests don't count: a match is joined when a host is present, though guests seen
        // earlier are kept for BecomeReady().
        if (std::any_of(mPeers.begin(), mPeers.end(), [](const auto& p) { return p.second.host && !p.second.absentSince; })) {
            PublishPresence();
            BecomeReady();
        } else if (now > mDeadline) {
            Fail("No match with that code");
        }
        return;
    case Phase::Ready:
        break;
    default:
        return;
    }
    // While offline nobody's presence can be renewed, so peers are not timed out here or before
    // the new subscription is confirmed; just the limit on this device's own absence runs.
    if (!mConnected) {
        if (Seconds(now - mDisconnectedAt) > mOptions.lostTimeoutSeconds) Fail("Lost the connection to the game server");
        return;
    }
    if (!mSubscribed) return;
    for (auto it = mPeers.begin(); it != mPeers.end();) {
        Peer& peer = it->second;
        if (peer.absentSince && Seconds(now - *peer.absentSince) >= mOptions.presenceGraceSeconds) {
            // A peer that never joined is removed without a Left event, as no Joined was given for
            // it.
            if (peer.joined) mEvents.push_back({NetEvent::Kind::Left, it->first, peer.name, {}});
            it = mPeers.erase(it);
        } else {
            ++it;
        }
    }
}

// Ready goes out first and carries the code, which for a host may have been chosen anew. Absent
// peers are passed over; OnPresence() joins them if they return.
void MqttTransport::BecomeReady() {
    mPhase = Phase::Ready;
    mEvents.push_back({NetEvent::Kind::Ready, {}, {}, mCode});
    for (auto& [id, peer] : mPeers) {
        if (peer.absentSince) continue;
        peer.joined = true;
        mEvents.push_back({NetEvent::Kind::Joined, id, peer.name, {}});
    }
}

// Retained, so that the broker also hands it to devices subscribing later.
void MqttTransport::PublishPresence() {
    Publish(PresenceTopic(mLocalId), std::string(mHosting ? ROLE_HOST : ROLE_GUEST) + "\n" + mLocalName, true);
}

// True means that the library accepted the message, not that it reached anyone; the byte counts of
// the callers have the same meaning.
bool MqttTransport::Publish(const std::string& topic, const std::string& payload, bool retain) {
    if (!mMosq) return false;
    int rc = mosquitto_publish(mMosq, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                               payload.empty() ? nullptr : payload.data(), 1, retain);
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttTransport::SendToAll(const std::string& text) {
    if (mPhase != Phase::Ready || text.empty()) return;
    if (text.size() > MAX_MESSAGE_BYTES) {
        Log("a message of " + std::to_string(text.size()) + " bytes is over the limit and was not sent");
        return;
    }
    if (Publish(MatchTopic() + "/all/" + mLocalId, text, false)) mBytesOut += text.size();
}

void MqttTransport::SendTo(const std::vector<std::string>& ids, const std::string& text) {
    if (mPhase != Phase::Ready || text.empty()) return;
    if (text.size() > MAX_MESSAGE_BYTES) {
        Log("a message of " + std::to_string(text.size()) + " bytes is over the limit and was not sent");
        return;
    }
    // Each recipient gets its own copy under its own topic, and mBytesOut counts each: 100 bytes
    // to three known peers add 300.
    for (const std::string& id : ids) {
        // Only ids this transport knows become part of a topic.
        if (id == mLocalId || !mPeers.count(id)) continue;
        if (Publish(MatchTopic() + "/to/" + id + "/" + mLocalId, text, false)) mBytesOut += text.size();
    }
}

void MqttTransport::Drop(const char* why) {
    ++mDropped;
    if (mDroppedWhy[why]++ == 0) Log(std::string("dropped a message (") + why + "); more of the kind are only counted");
}

std::vector<NetEvent> MqttTransport::TakeEvents() {
    std::vector<NetEvent> out;
    out.swap(mEvents);
    return out;
}

// Stops the worker before setting the phase, then leaves the words as an event. Poll() does
// nothing from then on, but TakeEvents() still hands the event over.
void MqttTransport::Fail(const std::string& words) {
    Log(words);
    StopWorker(true);
    mPhase = Phase::Failed;
    mEvents.push_back({NetEvent::Kind::Failed, {}, {}, words});
}

// The order matters: the flag is set before the wake-up so that a pausing worker sees it, and the
// client is destroyed after the join because the worker uses it until then. It must not be called
// on the worker or with mMutex held. Without a client it does nothing, so repeated calls do no
// harm.
void MqttTransport::StopWorker(bool graceful) {
    if (!mMosq) return;
    if (graceful && mConnected) mosquitto_disconnect(mMosq);
    {
        std::lock_guard lock(mMutex);
        (graceful ? mFinishing : mStop) = true;
    }
    mWake.notify_all();
    if (mWorker.joinable()) mWorker.join();
    mosquitto_destroy(mMosq);
    mMosq = nullptr;
    mConnected = false;
    mSubscribed = false;
}

// The goodbye is not retained, so later subscribers don't get it, and the empty retained message
// removes the stored presence. Both are published before StopWorker() so that the finishing worker
// can still send them. The destructor calls this too; a second call returns at once.
void MqttTransport::Close() {
    if (mPhase == Phase::Closed) return;
    if (mPhase == Phase::Ready && mConnected) {
        // First a goodbye the others act on at once, then the retained presence cleared.
        Publish(PresenceTopic(mLocalId), ROLE_LEFT, false);
        Publish(PresenceTopic(mLocalId), "", true);
    }
    StopWorker(true);
    mPhase = Phase::Closed;
}

}  // namespace multiplayer
