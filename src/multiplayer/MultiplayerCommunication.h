#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "multiplayer/MessageXml.h"
#include "services/Countdown.h"

namespace multiplayer {

// The delivery layer of a match: numbers own messages, keeps one in flight and queues the rest,
// confirms, repeats, orders and drops duplicates of what arrives, relays on a server and pings.
class MultiplayerCommunication : public engine::Component {
public:
    static constexpr float MESSAGE_TIMEOUT = 5.0f;
    // Bounds on what a peer can make this device hold.
    static constexpr size_t MAX_RECEIVED = 256;
    static constexpr size_t MAX_HELD_BACK = 64;
    static constexpr size_t MAX_SERVER_QUEUE = 256;
    static constexpr size_t MAX_SEND_QUEUE = 1024;
    static constexpr size_t HISTORY = 10;

    // (participant id or empty, text)
    using Entry = std::pair<std::string, std::string>;

    static MultiplayerCommunication* Instance();

    bool reliable() const { return mReliable; }
    void setReliable(bool v) { mReliable = v; }
    bool requestMessageConfirmation() const { return mRequestMessageConfirmation; }
    void setRequestMessageConfirmation(bool v) {
        mRequestMessageConfirmation = v;
        mStepOn = v;
    }
    uint32_t LastMessageId() const { return mLastMessageId; }

    void SendMessageToAll(int type, const PairList* data);
    void SendMessage(const std::string& participantId, int type, const PairList* data);
    void OnMessageReceived(const std::string& participantId, const std::string& message);
    void ClearDisconnectedParticipantMessageQueue(const std::string& participantId);
    void StartPingConnectionCheck();
    void Clear();
    std::string GetStatusInformation() const;

    PairList PrepareMessage(int type, bool withMessageId);
    static std::string BuildMessage(const PairList& args) { return BuildMessageText(args); }
    static std::vector<uint8_t> GetBytes(const std::string& text) { return {text.begin(), text.end()}; }
    static std::string GetString(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

    // For automation and tests.
    bool LastMessageConfirmed() const { return mLastMessageConfirmed; }
    const std::optional<std::string>& LastMessageRecipient() const { return mLastMessageRecipient; }
    size_t MessageQueueCount() const { return mMessageQueue.size(); }
    size_t ReceivedQueueCount() const { return mReceivedMessageQueue.size(); }
    size_t ServerQueueCount() const { return mServerMessageQueue.size(); }
    size_t PendingReceivedCount() const { return mMessages.size(); }
    bool ServerForwardPending() const { return !mServerForwardConfirmed; }
    bool TimeoutRunning() const { return mTimeoutCountdown.Active(); }
    bool PingRunning() const { return mPingCountdown.Active(); }
    bool StepOn() const { return mStepOn; }
    // Tests that set a server's clients up by hand take them as greeted, as a hello would have.
    void TakeAsGreeted(const std::string& participantId) {
        if (std::find(mGreeted.begin(), mGreeted.end(), participantId) == mGreeted.end()) mGreeted.push_back(participantId);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Send(const std::string& message);
    void Send(const std::string& participantId, const std::string& message);
    void SendConfirmation(const std::string& participantId, const std::string& message);
    void ConfirmMessage(const std::string& participantId, const std::string& addresseeId, int messageId);
    void SendRepeat();
    void ServerMessageForward(const std::string& fromParticipantId, const std::optional<std::string>& recipientId,
                              int messageId, const std::string& message);
    void ServerMessageForwardRepeat();
    void ProcessReceivedMessage(const std::string& participantId, const std::string& message);
    void HandleConfirmation(const std::string& sender, const MessageReader& reader, int id, const std::string& message);
    void HandleHello(const std::string& sender, const std::string& author, const MessageReader& reader);
    void OnMessageConfirmed();
    void CheckSendMessageQueue();
    void CheckReceivedMessageQueue(const std::string& participantId);
    void CheckServerMessageQueue();
    void AddLastMessage(const std::string& type, const std::string& participantId, const std::string& message);
    void HandleTimeout();
    void HandlePingTimeout();
    // Hands a text to the transport; false (after the report under `method`) with no valid technology.
    bool HandOver(const std::vector<std::string>* ids, const std::string& text, const char* method,
                  const char* unknownText = "unknown-game-type");
    bool StateStandByOrLeaving(const char* method, const std::string& standByText, bool toast);
    bool IsServer() const;
    bool IsClientOfServer() const;
    bool ConfirmationsOn() const { return mReliable && mRequestMessageConfirmation; }
    static int MessageIdOf(const std::string& text);

    bool mReliable = true;
    bool mRequestMessageConfirmation = true;
    std::deque<Entry> mMessages;
    std::deque<std::array<std::string, 4>> mLastMessages;
    std::string mLastMessage;
    uint32_t mLastMessageId = 0;
    std::optional<std::string> mLastMessageRecipient;
    std::vector<std::string> mLastMessageConfirmedBy;
    bool mLastMessageConfirmed = true;
    std::deque<std::pair<std::optional<std::string>, std::string>> mMessageQueue;
    std::deque<Entry> mReceivedMessageQueue;
    bool mIsServerForward = false;
    std::vector<std::string> mServerForwardRecipients;
    std::string mServerForwardMessage;
    bool mServerForwardConfirmed = true;
    std::string mServerForwardConfirmationTo;
    int mServerForwardConfirmationMessageId = 0;
    std::vector<std::string> mServerForwardConfirmedBy;
    bool mServerMessageConfirmingMyMessage = false;
    std::deque<Entry> mServerMessageQueue;
    services::Countdown mTimeoutCountdown{false, MESSAGE_TIMEOUT};
    services::Countdown mPingCountdown{false, MESSAGE_TIMEOUT};
    std::vector<std::string> mPingMessageRecipients;
    std::vector<std::string> mPingMessageConfirmedBy;

    bool mStepOn = true;
    // The id of the own message in flight, so that a late confirmation of an earlier one is not
    // taken for its confirmation.
    int mLastMessageSentId = 0;
    // The relay finished last, whose late confirmations are expected and dropped.
    std::string mFinishedForwardTo;
    int mFinishedForwardId = -1;
    // Clients the server already answered with its hello in this match.
    std::vector<std::string> mGreeted;
    // An own message to one participant waits in the queue (on the server: a newcomer's welcome).
    bool QueuedMessageToOne() const;
};

}  // namespace multiplayer
