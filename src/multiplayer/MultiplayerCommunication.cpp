/*
 * Sends match messages with at most one unconfirmed message in flight while confirmations are on,
 * repeats it on timeout, and on a server relays what one client wrote to the others. Outgoing
 * calls build a text, then hand it to the transport or queue it behind the one in flight. Incoming
 * texts are stored first and taken in by Update, one per call, which confirms, relays, holds back
 * or processes them. A confirmation, a finished relay or a departed participant lets the next
 * queued entry go. The own message and the relay share one timeout countdown, so the two confirmed
 * flags must both be true before either starts. Awake registers the instance and Start then resets
 * the state.
 */
#include "multiplayer/MultiplayerCommunication.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/core/World.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/MultiplayerMessageProcessing.h"
#include "multiplayer/Transport.h"
#include "services/Error.h"

namespace multiplayer {

using MM = MultiplayerMessage;
using Status = MultiplayerParticipant::Status;

namespace {
const char* SCRIPT = "MultiplayerCommunication";
void Report(const char* method, const std::string& text, bool toast = true) { services::Error(SCRIPT, method, text, toast); }
const char* Bool(bool b) { return b ? "True" : "False"; }
std::string OrNull(const std::string& s) { return s.empty() ? "null" : s; }
bool Contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
    return out;
}
Multiplayer* Match() { return Multiplayer::Instance(); }
// False for null as well, so the result of a participant lookup can be passed in directly.
bool Connected(const MultiplayerParticipant* p) { return p && p->status == Status::Connected; }
}  // namespace

MultiplayerCommunication* MultiplayerCommunication::Instance() { return engine::InstanceOf<MultiplayerCommunication>(); }

// Switching the step on makes the first Update run once; it switches itself off again when it
// finds nothing to do.
void MultiplayerCommunication::Awake() {
    GetWorld().SetInstance(this);
    mReliable = true;
    mRequestMessageConfirmation = true;
    mStepOn = true;
}

// Clear leaves mMessages alone, so a text received between Awake and Start is still processed.
void MultiplayerCommunication::Start() { Clear(); }

void MultiplayerCommunication::OnDestroy() { GetWorld().ClearInstance(this); }

// Looks at the role alone, whereas IsClientOfServer also asks for the client-server architecture.
// A peer-to-peer participant is therefore never treated as a client of a server, whatever its role
// says.
bool MultiplayerCommunication::IsServer() const {
    Multiplayer* m = Match();
    return m && m->communicationRole == Multiplayer::CommunicationRole::Server;
}

bool MultiplayerCommunication::IsClientOfServer() const {
    Multiplayer* m = Match();
    return m && m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer &&
           m->communicationRole == Multiplayer::CommunicationRole::Client;
}

// Gives 0 when the text cannot be loaded or has no id. That is also the id PrepareMessage writes
// for messages to one participant, so 0 reads as "not numbered".
int MultiplayerCommunication::MessageIdOf(const std::string& text) {
    MessageReader r;
    std::string error;
    int id = 0;
    if (!r.Load(text, error)) return 0;
    if (auto v = r.Get(MM::MESSAGE_ID)) ParseInt(*v, id);
    return id;
}

// True (after any report) when the match state forbids the step.
bool MultiplayerCommunication::StateStandByOrLeaving(const char* method, const std::string& standByText, bool toast) {
    Multiplayer* m = Match();
    // No match and a match being left both stop the caller without a report. A false result
    // therefore proves that a match exists, and callers rely on this when they use Match()
    // afterwards without a null check.
    if (!m || m->state == Multiplayer::State::LeavingMatch) return true;
    if (m->state == Multiplayer::State::StandBy) {
        Report(method, standByText, toast);
        return true;
    }
    return false;
}

// A null list means everybody, while an empty list means nobody: nothing is sent, yet the result
// is true. Callers that compute their recipients can pass an empty list without checking it first.
// False is returned just when there is no transport, after reporting unknownText.
bool MultiplayerCommunication::HandOver(const std::vector<std::string>* ids, const std::string& text, const char* method,
                                        const char* unknownText) {
    Multiplayer* m = Match();
    Transport* t = m ? m->CurrentTransport() : nullptr;
    if (!t) {
        Report(method, unknownText);
        return false;
    }
    if (!ids) t->SendToAll(text);
    else if (!ids->empty()) t->SendTo(*ids, text);
    return true;
}

// Builds the leading pairs shared by outgoing messages. Numbers are used up by messages to all,
// while those to one participant carry 0. Receivers expect each author's ids to follow on without
// gaps, so a numbered private message would leave a hole for everyone else. With broadcast 4, a
// private message and another broadcast, the ids are 4, 0 and 5.
PairList MultiplayerCommunication::PrepareMessage(int type, bool withMessageId) {
    PairList pairs;
    if (mReliable) {
        std::string id = "0";
        if (withMessageId) id = std::to_string(++mLastMessageId);
        pairs.push_back({MM::MESSAGE_ID, id});
    }
    pairs.push_back({MM::MESSAGE_TYPE, std::to_string(type)});
    Multiplayer* m = Match();
    // The server relays a client's text unchanged, so the receivers see the server as the sender.
    // The author's id has to travel inside the text for them to count ids and answer under the
    // right name.
    if (m && IsClientOfServer() && m->MyParticipant()) pairs.push_back({MM::MESSAGE_FROM, m->MyParticipant()->id});
    return pairs;
}

// The text, with its id, is fixed here even if it has to wait, so queued broadcasts keep the order
// in which they were requested.
void MultiplayerCommunication::SendMessageToAll(int type, const PairList* data) {
    PairList pairs = PrepareMessage(type, true);
    if (data) pairs.insert(pairs.end(), data->begin(), data->end());
    std::string text = BuildMessage(pairs);
    if (StateStandByOrLeaving("SendMessageToAll", "multiplayer-state-stand-by;\r\nmessage: " + text, true)) return;
    // A relay still waiting for its confirmations blocks a new message just as an unconfirmed own
    // message does, because both would need the same countdown. With confirmations off nothing is
    // ever waited for and the text goes out at once.
    if (!ConfirmationsOn() || (mLastMessageConfirmed && mServerForwardConfirmed)) {
        Send(text);
    } else if (mMessageQueue.size() >= MAX_SEND_QUEUE) {
        Report("SendMessageToAll", "message-queue-full", false);
    } else {
        // An entry without a recipient stands for "to all"; CheckSendMessageQueue picks the
        // matching Send from that.
        mMessageQueue.push_back({std::nullopt, text});
        mStepOn = true;
    }
}

// Follows the same path as SendMessageToAll, but checks the participant before sending or
// queueing. One that exists but is not connected gets nothing, and no report is made.
void MultiplayerCommunication::SendMessage(const std::string& participantId, int type, const PairList* data) {
    PairList pairs = PrepareMessage(type, false);
    if (data) pairs.insert(pairs.end(), data->begin(), data->end());
    Multiplayer* m = Match();
    // A server relays a client's message to its other greeted clients whoever it is meant for.
    // This entry lets ProcessReceivedMessage on each of them see that the text is addressed to
    // someone else.
    if (m && m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer)
        pairs.push_back({MM::MESSAGE_TO, participantId});
    std::string text = BuildMessage(pairs);
    if (StateStandByOrLeaving("SendMessage", "multiplayer-state-stand-by;\r\nmessage: " + text, true)) return;
    if (participantId.empty()) {
        Report("SendMessage", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    // m cannot be null here, since StateStandByOrLeaving has already returned false.
    MultiplayerParticipant* p = m->GetParticipant(participantId);
    if (!p) {
        Report("SendMessage", "participant-is-null;\r\nparticipantId: " + participantId, false);
        return;
    }
    if (!Connected(p)) return;
    if (ConfirmationsOn() && !(mLastMessageConfirmed && mServerForwardConfirmed)) {
        if (mMessageQueue.size() >= MAX_SEND_QUEUE) {
            Report("SendMessage", "message-queue-full", false);
            return;
        }
        mMessageQueue.push_back({participantId, text});
        mStepOn = true;
    } else {
        Send(participantId, text);
    }
}

// Puts a message to all in flight. SendMessageToAll and CheckSendMessageQueue decide when this may
// happen; nothing here checks whether an earlier message is still unconfirmed.
void MultiplayerCommunication::Send(const std::string& message) {
    if (message.empty()) {
        Report("Send", "message-to-all-is-null-or-empty");
        return;
    }
    if (StateStandByOrLeaving("Send", "message-to-all-multiplayer-state-stand-by", false)) return;
    mLastMessageConfirmed = false;
    // An empty recipient marks the message in flight as one to all, which HandleTimeout,
    // SendRepeat and HandleConfirmation use to choose their branch. The list of answers must start
    // empty, or answers to the previous broadcast would count for this one.
    mLastMessageRecipient.reset();
    mLastMessageConfirmedBy.clear();
    mLastMessage = message;
    // Read back from the text because mLastMessageId may have moved on while the message waited.
    // If 7 is in flight while 8 and 9 are queued, mLastMessageId is 9, but the confirmation to
    // wait for is 7.
    mLastMessageSentId = MessageIdOf(message);
    AddLastMessage("send", "", message);
    HandOver(nullptr, message, "Send-all");
    // From here either a confirmation stops the countdown or its end leads to HandleTimeout.
    // Update advances it, so the step must be on.
    if (ConfirmationsOn()) {
        mTimeoutCountdown.Start();
        mStepOn = true;
    }
}

// Puts a message to one participant in flight. The list of answers is left as it is, because with
// a recipient set the sender of the confirmation is compared with that recipient instead.
void MultiplayerCommunication::Send(const std::string& participantId, const std::string& message) {
    if (message.empty()) {
        Report("Send", "message-is-null-or-empty;\r\nparticipantId: " + OrNull(participantId));
        return;
    }
    if (StateStandByOrLeaving("Send", "multiplayer-state-stand-by", false)) return;
    if (participantId.empty()) {
        Report("Send", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    MultiplayerParticipant* p = Match()->GetParticipant(participantId);
    if (!p) {
        Report("Send", "participant-is-null;\r\nparticipantId: " + participantId, false);
        return;
    }
    // The recipient may have dropped out since the text was queued. Returning before the state is
    // touched keeps mLastMessageConfirmed true, so nothing waits for an answer that cannot come.
    if (!Connected(p)) return;
    mLastMessageConfirmed = false;
    mLastMessageRecipient = participantId;
    mLastMessage = message;
    mLastMessageSentId = MessageIdOf(message);
    AddLastMessage("send", participantId, message);
    std::vector<std::string> to{participantId};
    HandOver(&to, message, "Send-participant");
    if (ConfirmationsOn()) {
        mTimeoutCountdown.Start();
        mStepOn = true;
    }
}

// Bypasses the queue and leaves the record of the message in flight untouched. A confirmation is
// not itself confirmed, so it can go out while something else is waiting, and two sides cannot go
// on confirming each other's confirmations.
void MultiplayerCommunication::SendConfirmation(const std::string& participantId, const std::string& message) {
    if (message.empty()) {
        Report("SendConfirmation", "message-is-null-or-empty;\r\nparticipantId: " + OrNull(participantId), false);
        return;
    }
    if (StateStandByOrLeaving("SendConfirmation", "multiplayer-state-stand-by", false)) return;
    if (participantId.empty()) {
        Report("SendConfirmation", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    MultiplayerParticipant* p = Match()->GetParticipant(participantId);
    if (!p) {
        Report("SendConfirmation", "participant-is-null;\r\nparticipantId: " + participantId, false);
        return;
    }
    if (!Connected(p)) return;
    AddLastMessage("send-confirmation", participantId, message);
    std::vector<std::string> to{participantId};
    HandOver(&to, message, "SendConfirmation");
}

// participantId is the one the confirmation is handed to, addresseeId the author of the message
// being confirmed. They differ on a client that got a relay: if server S passes on message 5 of A,
// the client calls this with S, A and 5. S sees that the addressee is not itself and counts the
// answer towards the relay.
void MultiplayerCommunication::ConfirmMessage(const std::string& participantId, const std::string& addresseeId, int messageId) {
    if (StateStandByOrLeaving("ConfirmMessage",
                              "multiplayer-state-stand-by;\r\nparticipantId: " + OrNull(participantId) +
                                  "\r\naddresseeId: " + OrNull(addresseeId) + "\r\nmessageId: " + std::to_string(messageId),
                              true))
        return;
    if (participantId.empty()) {
        Report("ConfirmMessage", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    MultiplayerParticipant* p = Match()->GetParticipant(participantId);
    if (!p) {
        Report("ConfirmMessage", "participant-is-null;\r\nparticipantId: " + participantId, false);
        return;
    }
    if (!Connected(p)) return;
    PairList pairs{{MM::MESSAGE_TYPE, "0"}, {MM::MESSAGE_ID, std::to_string(messageId)}, {MM::MESSAGE_TO, addresseeId}};
    SendConfirmation(participantId, BuildMessage(pairs));
}

// Stores the text for a later Update and does nothing else with it. CheckServerMessageQueue also
// feeds held texts back through here, so the same limits apply to them and they appear in the
// history a second time.
void MultiplayerCommunication::OnMessageReceived(const std::string& participantId, const std::string& message) {
    // Refused before anything is kept: an oversized text or a flood cannot grow this device's memory.
    if (message.size() > MAX_MESSAGE_BYTES) {
        Report("OnMessageReceived", "message-too-long;\r\nparticipantId-" + participantId + ";bytes-" + std::to_string(message.size()), false);
        return;
    }
    if (mMessages.size() >= MAX_RECEIVED) {
        Report("OnMessageReceived", "received-queue-full;\r\nparticipantId-" + participantId, false);
        return;
    }
    mMessages.push_back({participantId, message});
    AddLastMessage("received", participantId, message);
    mStepOn = true;
}

// Does one kind of work per call, in a fixed order: a received text, the ping countdown, the
// timeout countdown, then a queued entry. Received texts come first so that a confirmation already
// here takes effect before its message is judged overdue. A countdown does not advance in a call
// that handled a text, and the timeout stands still while a ping check runs.
void MultiplayerCommunication::Update() {
    if (!mStepOn) return;
    Multiplayer* m = Match();
    if (!m || m->state == Multiplayer::State::StandBy || m->state == Multiplayer::State::LeavingMatch) {
        // The queues keep their entries; the step stays off until a call such as OnMessageReceived
        // switches it on again.
        mStepOn = false;
        return;
    }
    if (!mMessages.empty()) {
        // Moved out and popped before processing, because processing can itself append to
        // mMessages or remove entries from it.
        Entry e = std::move(mMessages.front());
        mMessages.pop_front();
        ProcessReceivedMessage(e.first, e.second);
        return;
    }
    float dt = GetWorld().Time().DeltaTime();
    if (mPingCountdown.Active()) {
        mPingCountdown.Update(dt);
        if (mPingCountdown.Finished()) HandlePingTimeout();
        return;
    }
    if (mTimeoutCountdown.Active()) {
        mTimeoutCountdown.Update(dt);
        if (mTimeoutCountdown.Finished()) HandleTimeout();
        return;
    }
    // Queued entries go out on a confirmation; one that could not go (its recipient gone) would
    // otherwise hold up every entry behind it until something else is confirmed.
    if (mLastMessageConfirmed && mServerForwardConfirmed && (!mMessageQueue.empty() || !mServerMessageQueue.empty())) {
        if (IsServer()) CheckServerMessageQueue();
        else CheckSendMessageQueue();
        return;
    }
    // Reached when nothing is left to take in, count down or send. Any code that adds work has to
    // set the flag again.
    mStepOn = false;
}

// Passes each recipient that has not replied to the transport. Comparing sizes is enough to see
// that all replied, since a reply is recorded just once and just for a participant that was asked.
void MultiplayerCommunication::HandlePingTimeout() {
    Multiplayer* m = Match();
    if (mPingMessageConfirmedBy.size() != mPingMessageRecipients.size()) {
        for (const std::string& id : mPingMessageRecipients) {
            if (Contains(mPingMessageConfirmedBy, id)) continue;
            if (Transport* t = m->CurrentTransport()) t->OnUnansweredPing(id);
            else Report("Update", "ping-countdown-unknown-game-type");
        }
    }
    if (m->state == Multiplayer::State::Connected) m->HideHostConnectionInfoPanel();
}

// Runs when the message or relay in flight has waited too long. A server first checks whether the
// missing answers belong to participants no longer connected; if so, it treats the wait as over
// and moves on. Otherwise it names the silent ones in the dialog and repeats the text. A client
// shows a general text, without names.
void MultiplayerCommunication::HandleTimeout() {
    Multiplayer* m = Match();
    std::string text;
    if (IsServer()) {
        std::vector<std::string> names;
        if (mIsServerForward && !mServerForwardConfirmed) {
            // Disconnected recipients do not count. With recipients B and C, where B has confirmed
            // and C has dropped out, the relay is complete and its author gets the confirmation it
            // is waiting for.
            bool all = true;
            for (const std::string& id : mServerForwardRecipients)
                if (Connected(m->GetParticipant(id)) && !Contains(mServerForwardConfirmedBy, id)) all = false;
            if (all) {
                mServerForwardConfirmed = true;
                mFinishedForwardTo = mServerForwardConfirmationTo;
                mFinishedForwardId = mServerForwardConfirmationMessageId;
                ConfirmMessage(mServerForwardConfirmationTo, mServerForwardConfirmationTo, mServerForwardConfirmationMessageId);
                CheckServerMessageQueue();
                return;
            }
            for (const std::string& id : mServerForwardRecipients) {
                if (Contains(mServerForwardConfirmedBy, id)) continue;
                MultiplayerParticipant* p = m->GetParticipant(id);
                // A recipient missing from the participants altogether ends the match, unlike one
                // that is merely disconnected, which is passed over.
                if (!p) {
                    Report("Update", "server-forward-participant-null;\r\nid-" + id);
                    m->LeaveMatch();
                    return;
                }
                if (Connected(p)) names.push_back(p->name);
            }
        } else if (mLastMessageRecipient) {
            MultiplayerParticipant* p = m->GetParticipant(*mLastMessageRecipient);
            // The recipient is unknown or no longer connected, so no answer can come. Marking the
            // message confirmed releases the entries queued behind it.
            if (!Connected(p)) {
                mLastMessageRecipient.reset();
                mLastMessageConfirmed = true;
                OnMessageConfirmed();
                return;
            }
            names.push_back(p->name);
        } else {
            bool all = true;
            for (const auto& p : m->Participants())
                if (p->status == Status::Connected && !Contains(mLastMessageConfirmedBy, p->id)) all = false;
            if (all) {
                mLastMessageConfirmed = true;
                OnMessageConfirmed();
                return;
            }
            for (const auto& p : m->Participants())
                if (!Contains(mLastMessageConfirmedBy, p->id)) names.push_back(p->name);
        }
        if (names.empty()) {
            Report("Update", "server-participant-not-found");
            return;
        }
        std::string list;
        // A peer chooses its own name: escaped, it cannot add marks of its own to the text.
        for (size_t i = 0; i < names.size(); ++i) list += (i ? ", " : "") + EscapeValue(names[i]);
        text = "There is a connection problem with <b>" + list + "</b>.\nWaiting for response...";
    } else {
        text = "There is a connection problem.\nWaiting for response...";
    }
    // The repeat normally restarts the countdown, so this method comes round again until the
    // answers are in. The dialog is hidden when the message or relay is confirmed.
    m->ShowConnectionProblemDialog(text);
    if (mIsServerForward && !mServerForwardConfirmed) ServerMessageForwardRepeat();
    else SendRepeat();
}

// Sends the same text with the same id again, so a receiver that already has a numbered message
// recognises it and merely confirms it once more. A message to all goes to those that have not
// answered yet.
void MultiplayerCommunication::SendRepeat() {
    if (mLastMessage.empty()) {
        Report("SendRepeat", "last-message-is-null-or-empty", false);
        return;
    }
    if (StateStandByOrLeaving("SendRepeat", "multiplayer-state-stand-by", false)) return;
    Multiplayer* m = Match();
    if (mLastMessageRecipient) {
        MultiplayerParticipant* p = m->GetParticipant(*mLastMessageRecipient);
        if (!p) {
            Report("SendRepeat", "participant-is-null", false);
            return;
        }
        if (!Connected(p)) return;
        // Both arguments refer to the very members that Send assigns, so Send must not reset
        // either of them before its last use of the parameters.
        Send(*mLastMessageRecipient, mLastMessage);
        return;
    }
    std::vector<std::string> to;
    if (IsClientOfServer()) {
        // A client reaches the others only through the server: a repeat straight to another client
        // would let that client act on a move the server never saw.
        if (auto host = m->HostId(); host && Connected(m->GetParticipant(*host))) to.push_back(*host);
    } else {
        for (const auto& p : m->Participants())
            if (p->status == Status::Connected && !Contains(mLastMessageConfirmedBy, p->id)) to.push_back(p->id);
    }
    // The list may be empty, for instance on a client whose host is not connected. Nothing is sent
    // then, but the countdown below still restarts and the wait goes on.
    HandOver(&to, mLastMessage, "SendRepeat");
    if (ConfirmationsOn()) {
        mTimeoutCountdown.Start();
        mStepOn = true;
    }
}

// Passes a client's text on unchanged to every other greeted and connected client, not just to
// recipientId, which is used for reports and the history alone. The author's confirmation is
// delayed until the recipients have answered, so for the author one confirmation covers them all.
void MultiplayerCommunication::ServerMessageForward(const std::string& fromParticipantId,
                                                    const std::optional<std::string>& recipientId, int messageId,
                                                    const std::string& message) {
    if (message.empty()) {
        Report("ServerMessageForward", "message-is-null-or-empty;\r\nfromParticipantId: " + OrNull(fromParticipantId) +
                                           ", recipientId: " + OrNull(recipientId.value_or("")) +
                                           ", messageId: " + std::to_string(messageId));
        return;
    }
    if (StateStandByOrLeaving("ServerMessageForward", "multiplayer-state-stand-by", false)) return;
    Multiplayer* m = Match();
    if (fromParticipantId.empty()) {
        Report("ServerMessageForward", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    MultiplayerParticipant* from = m->GetParticipant(fromParticipantId);
    if (!from) {
        Report("ServerMessageForward", "participant-is-null;\r\nparticipantId: " + fromParticipantId, false);
        return;
    }
    if (!Connected(from)) return;
    mIsServerForward = true;
    mServerForwardRecipients.clear();
    // Only clients this server has greeted: one still waiting for its hello takes nothing but the
    // hello in, and would leave the relay unconfirmed for good. What it missed is in the list of
    // participants it is sent with its hello.
    for (const auto& p : m->Participants())
        if (p->status == Status::Connected && p->id != fromParticipantId && Contains(mGreeted, p->id) &&
            !Contains(mServerForwardRecipients, p->id))
            mServerForwardRecipients.push_back(p->id);
    if (mServerForwardRecipients.empty()) {
        // Nobody to relay to yet: the author has its confirmation at once.
        mIsServerForward = false;
        if (ConfirmationsOn()) {
            // Remembered as a finished relay, so a repeat from an author whose confirmation got
            // lost is confirmed again rather than relayed.
            mFinishedForwardTo = fromParticipantId;
            mFinishedForwardId = messageId;
            ConfirmMessage(fromParticipantId, fromParticipantId, messageId);
        }
        return;
    }
    // A relay counts as pending just when confirmations are on. Otherwise mServerForwardConfirmed
    // stays true and the next message need not wait.
    if (ConfirmationsOn()) {
        mServerForwardConfirmed = false;
        mServerForwardMessage = message;
        mServerForwardConfirmationTo = fromParticipantId;
        mServerForwardConfirmationMessageId = messageId;
        mServerForwardConfirmedBy.clear();
    }
    AddLastMessage("send-forward",
                   "from:{" + fromParticipantId + "};to:{" + recipientId.value_or("") + "};messageId:{" +
                       std::to_string(messageId) + "}",
                   message);
    HandOver(&mServerForwardRecipients, message, "ServerMessageForward");
    if (ConfirmationsOn()) {
        mTimeoutCountdown.Start();
        mStepOn = true;
    }
}

// Repeats a pending relay to the connected recipients that have not confirmed it. The author must
// still be known and connected, since the relay ends with a confirmation sent to it.
void MultiplayerCommunication::ServerMessageForwardRepeat() {
    if (mServerForwardMessage.empty()) {
        Report("ServerMessageForwardRepeat", "server-forward-message-is-null-or-empty", false);
        return;
    }
    if (StateStandByOrLeaving("ServerMessageForwardRepeat", "multiplayer-state-stand-by", false)) return;
    Multiplayer* m = Match();
    if (mServerForwardConfirmationTo.empty()) {
        Report("ServerMessageForwardRepeat", "participantId-is-null-or-empty;\r\nparticipantId: null", false);
        return;
    }
    MultiplayerParticipant* author = m->GetParticipant(mServerForwardConfirmationTo);
    if (!author) {
        Report("ServerMessageForwardRepeat", "participant-is-null;\r\nparticipantId: " + mServerForwardConfirmationTo, false);
        return;
    }
    if (!Connected(author)) return;
    std::vector<std::string> to;
    for (const std::string& id : mServerForwardRecipients) {
        MultiplayerParticipant* p = m->GetParticipant(id);
        if (!p) {
            Report("ServerMessageForwardRepeat", "participant-null;\r\nid-" + id + ";message-" + mServerForwardMessage);
            m->LeaveMatch();
            return;
        }
        if (Connected(p) && !Contains(mServerForwardConfirmedBy, id)) to.push_back(id);
    }
    HandOver(&to, mServerForwardMessage, "ServerMessageForwardRepeat");
    if (ConfirmationsOn()) {
        mTimeoutCountdown.Start();
        mStepOn = true;
    }
}

// Takes a received text through its stages: parsing, checking the sender, confirmations and pings,
// the wait for the hello, the server's hold-back, the author, confirming or relaying, and finally
// the order of ids. The sequence matters, as each stage relies on the ones before it and several
// end the work early. participantId is who delivered the text, which on a client is the server
// even when another client wrote it.
void MultiplayerCommunication::ProcessReceivedMessage(const std::string& participantId, const std::string& message) {
    const char* M = "ProcessReceivedMessage";
    Multiplayer* m = Match();
    if (!m) return;
    if (!m->MyParticipant()) {
        Report(M, "my-participant-null;\r\nparticipantId-" + participantId + ";message-" + message);
        return;
    }
    if (StateStandByOrLeaving(M, "multiplayer-state-stand-by", true)) return;
    MessageReader reader;
    std::string error;
    if (!reader.Load(message, error)) {
        Report(M, "load-xml-exception-" + error);
        return;
    }
    if (!reader.HasRoot()) {
        Report(M, "root-null");
        Report(M, "messageType-not-defined");
        return;
    }
    int type = 0;
    auto typeText = reader.Get(MM::MESSAGE_TYPE);
    if (!typeText || !ParseInt(*typeText, type)) {
        Report(M, "messageType-parse-error");
        return;
    }
    if (type == -1) {
        Report(M, "messageType-not-defined");
        return;
    }
    int id = 0;
    // With mReliable set every text must carry an id, even an unnumbered one, which carries 0.
    if (mReliable) {
        auto idText = reader.Get(MM::MESSAGE_ID);
        if (!idText || !ParseInt(*idText, id)) {
            Report(M, "messageId-parse-error");
            return;
        }
    }
    MultiplayerParticipant* sender = m->GetParticipant(participantId);
    // Texts from unknown or disconnected participants, and from this device itself, are dropped
    // without a confirmation.
    if (!Connected(sender) || sender == m->MyParticipant()) return;
    // A client hears only its server; anything else claiming to reach it is not part of the match.
    if (IsClientOfServer()) {
        auto host = m->HostId();
        if (!host || *host != participantId) {
            Report(M, "sender-not-host;\r\nparticipantId-" + participantId, false);
            return;
        }
    }
    // Must come before the server's hold-back below. A confirmation held until the pending relay
    // ends would be the very thing that relay is waiting for, and neither would move on.
    if (type == MM::TYPE_MESSAGE_CONFIRMATION && ConfirmationsOn()) {
        HandleConfirmation(participantId, reader, id, message);
        return;
    }
    if (type == MM::TYPE_PING_MESSAGE_CONFIRMATION) {
        // Replies from participants that were not asked, and second replies, are ignored. The
        // comparison of sizes below depends on this.
        if (!Contains(mPingMessageRecipients, participantId) || Contains(mPingMessageConfirmedBy, participantId)) return;
        mPingMessageConfirmedBy.push_back(participantId);
        if (m->state == Multiplayer::State::Connected) m->SetHostConnectionInfoPanelParticipantConnected(*sender);
        if (mPingMessageConfirmedBy.size() == mPingMessageRecipients.size()) {
            mPingCountdown.Stop();
            if (m->state == Multiplayer::State::Connected) m->HideHostConnectionInfoPanel();
        }
        return;
    }
    // Answered at once, even before the hello or during a relay, because a ping asks just whether
    // the connection works. The reply skips Send, so a message in flight keeps its record and its
    // countdown.
    if (type == MM::TYPE_PING_MESSAGE) {
        std::string reply = BuildMessage(PrepareMessage(MM::TYPE_PING_MESSAGE_CONFIRMATION, false));
        std::vector<std::string> to{participantId};
        HandOver(&to, reply, M, "ping-message-unknown-game-type");
        return;
    }
    // Until the hello has settled this device's own id, other messages are confirmed but not
    // processed. The confirmation names the sender as addressee, not the author, so it could not
    // complete a relay on the server.
    if (!m->MyIdChecked && type != MM::TYPE_HELLO_MESSAGE) {
        ConfirmMessage(participantId, participantId, id);
        return;
    }
    // While a relay is pending the server takes no further message in. The held text is not
    // confirmed, so its sender may repeat it, and CheckServerMessageQueue brings it back once the
    // relay is done.
    if (IsServer() && !mServerForwardConfirmed) {
        // A repeat of what already waits here adds nothing.
        for (const Entry& e : mServerMessageQueue)
            if (e.first == participantId && e.second == message) return;
        if (mServerMessageQueue.size() >= MAX_SERVER_QUEUE) {
            Report(M, "server-queue-full;\r\nparticipantId-" + participantId, false);
            return;
        }
        mServerMessageQueue.push_back({participantId, message});
        mStepOn = true;
        return;
    }
    std::optional<std::string> to = reader.Get(MM::MESSAGE_TO);
    // A text without an author entry, or with UNKNOWN_AUTHOR, counts as written by whoever
    // delivered it.
    std::string author = participantId;
    if (auto from = reader.Get(MM::MESSAGE_FROM); from && *from != MM::UNKNOWN_AUTHOR) author = *from;
    // Only a server relays what others wrote; a peer or a client writing for someone else would
    // act in that participant's name.
    if (author != participantId && !IsClientOfServer()) {
        Report(M, "author-not-sender;\r\nauthor-" + author + ";participantId-" + participantId, false);
        return;
    }
    bool relayed = m->ConnectedParticipantsCount() >= 2 &&
                   m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer &&
                   type != MM::TYPE_HELLO_MESSAGE && type != MM::TYPE_BYE_MESSAGE && IsServer();
    if (!relayed) {
        // Comes before the check for repeats further down. A repeat often means that the first
        // confirmation was lost, so it has to be confirmed again even though its content is then
        // ignored. The confirmation goes to the one that delivered the text and names the author.
        if (ConfirmationsOn() && type != MM::TYPE_BYE_MESSAGE) ConfirmMessage(participantId, author, id);
    } else {
        // A relay has to wait while an own message is unconfirmed or messages to single
        // participants are queued. As above, the held text stays unconfirmed for now.
        if (ConfirmationsOn() && (!mLastMessageConfirmed || !mServerForwardConfirmed || QueuedMessageToOne())) {
            for (const Entry& e : mServerMessageQueue)
                if (e.first == participantId && e.second == message) return;
            if (mServerMessageQueue.size() >= MAX_SERVER_QUEUE) {
                Report(M, "server-queue-full;\r\nparticipantId-" + participantId, false);
                return;
            }
            mServerMessageQueue.push_back({participantId, message});
            mStepOn = true;
            return;
        }
        // A repeat of the relay just finished is confirmed at once instead of going round again.
        if (id >= 1 && author == mFinishedForwardTo && id == mFinishedForwardId) {
            ConfirmMessage(participantId, author, id);
            return;
        }
        // The server continues below after starting the relay, since the message may concern it
        // too. Anything it sends while processing is queued until the relay is confirmed.
        ServerMessageForward(participantId, to, id, message);
    }
    MultiplayerParticipant* authorRecord = m->GetParticipant(author);
    if (!authorRecord) {
        // These types may arrive before their author is known here and are simply ignored. Any
        // other message from an unknown author ends the match.
        if (type == MM::TYPE_HELLO_MESSAGE || type == MM::TYPE_APP_VERSION || type == MM::TYPE_GAME_VARIANT) return;
        Report(M, "addressee-participant-null;\r\naddresseeId-" + author + ";participantId-" + participantId +
                      ";message-" + message);
        m->LeaveMatch();
        return;
    }
    if (type == MM::TYPE_HELLO_MESSAGE) {
        HandleHello(participantId, author, reader);
        return;
    }
    if (type == MM::TYPE_BYE_MESSAGE) return;
    if (to && *to != m->MyParticipant()->id) {
        // The number is used up even though the text is for someone else; otherwise the author's
        // next message would look as if one were missing. If 5 was for another participant,
        // recording it lets 6 follow on.
        if (mReliable && id != 0 && id > authorRecord->lastMessageId) authorRecord->lastMessageId = id;
        return;
    }
    // Keeps each author's messages in order. With 4 as the last id taken, 4 or lower is dropped, 5
    // is processed, and 7 is held back until 5 and 6 have come. Id 0 passes both checks, is
    // processed at once and leaves the count unchanged. TYPE_PARTICIPANT_CONNECTED is never held
    // back and moves the count straight to its own id.
    if (mReliable) {
        int last = authorRecord->lastMessageId;
        // Any id already taken is a repeat: a doubled delivery may arrive after later ones.
        if (id >= 1 && id <= last) return;
        if (id > last + 1 && type != MM::TYPE_PARTICIPANT_CONNECTED) {
            if (mReceivedMessageQueue.size() >= MAX_HELD_BACK) {
                Report(M, "received-message-queue-full;\r\nparticipantId-" + author, false);
                return;
            }
            for (const Entry& e : mReceivedMessageQueue)
                if (e.first == author && MessageIdOf(e.second) == id) return;
            mReceivedMessageQueue.push_back({author, message});
            return;
        }
        if (id >= 1) authorRecord->lastMessageId = id;
    }
    MultiplayerMessageProcessing::Instance()->ProcessMessage(message, author);
    // The message just processed may have closed a gap, so held-back messages of the same author
    // can now follow. The author is looked up again there, as processing may have changed the
    // participants.
    if (mReliable) CheckReceivedMessageQueue(author);
}

// Sets up the relation with the other side: where its ids start, which id this device goes by and,
// on a server, what a newcomer is sent. A client accepts the first hello, from its host if that is
// known, and ignores hellos once its id is checked.
void MultiplayerCommunication::HandleHello(const std::string& sender, const std::string& author, const MessageReader& reader) {
    Multiplayer* m = Match();
    MultiplayerParticipant* authorRecord = m->GetParticipant(author);
    if (m->communicationRole == Multiplayer::CommunicationRole::Client) {
        if (m->MyIdChecked) return;
        auto host = m->HostId();
        if (host && *host != author) return;
    }
    // A hello repeated because its confirmation was lost is answered once.
    if (IsServer() && Contains(mGreeted, sender)) return;
    std::string name = reader.Get(MM::PARTICIPANT_NAME).value_or("");
    int plmi = 0;
    auto plmiText = reader.Get(MM::PARTICIPANT_LAST_MESSAGE_ID);
    // Without this number the sender's ids could not be followed, so the match is left rather than
    // continued with a guessed start.
    if (!plmiText || !ParseInt(*plmiText, plmi)) {
        Report("ProcessReceivedMessage", "hello-message-last-message-id-parse-error");
        m->LeaveMatch();
        return;
    }
    // The count joins in where the sender already is. With 12 in the hello, the next numbered
    // message expected is 13, and earlier ones count as repeats.
    authorRecord->lastMessageId = plmi;
    std::string ypi = reader.Get(MM::YOUR_PARTICIPANT_ID).value_or("");
    // The other side says under which id it knows this device. That id is adopted until one has
    // been checked; after that a different value is just reported.
    if (ypi != m->MyParticipant()->id) {
        if (!m->MyIdChecked) m->MyParticipant()->id = ypi;
        else services::Error("MultiplayerMessageProcessing", "ProcessReceivedMessage",
                             "participantConnected-myId-already-checked-and-still-not-equals");
    }
    // Opens the way for the other message types, which ProcessReceivedMessage confirms without
    // processing as long as this is false.
    m->MyIdChecked = true;
    if (m->technology == Multiplayer::Technology::Bluetooth || m->technology == Multiplayer::Technology::Wifi)
        m->SetParticipantName(sender, name);
    if (m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer) {
        if (IsServer()) {
            // Recorded before anything is sent: from now on a repeated hello is ignored and relays
            // include this client. The hello goes out first because the newcomer processes no
            // ordinary message before it.
            mGreeted.push_back(sender);
            m->SendHelloMessage(sender);
            m->InformAfterNewConnect(sender);
            m->SendAppVersionMessage(sender);
            if (m->ConnectedParticipantsCount() >= 2) {
                PairList data{{MM::PARTICIPANT_ID, sender},
                              {MM::PARTICIPANT_NAME, name},
                              {MM::PARTICIPANT_LAST_MESSAGE_ID, std::to_string(authorRecord->lastMessageId)}};
                SendMessageToAll(MM::TYPE_PARTICIPANT_CONNECTED, &data);
            }
        } else {
            m->SendAppVersionMessage(sender);
        }
    }
}

// Matches a confirmation to the relay or to the own message in flight. The addressee decides:
// another participant's id during a relay points to the relay, this device's id to its own
// message.
void MultiplayerCommunication::HandleConfirmation(const std::string& sender, const MessageReader& reader, int id,
                                                  const std::string& message) {
    const char* M = "ProcessReceivedMessage";
    Multiplayer* m = Match();
    auto toOpt = reader.Get(MM::MESSAGE_TO);
    if (!toOpt) {
        Report(M, "messageConfirmation-messsage-to-null");
        return;
    }
    const std::string& to = *toOpt;
    const std::string& myId = m->MyParticipant()->id;
    // Late confirmations of a relay that has finished are expected after repeats.
    bool late = to == mFinishedForwardTo && id == mFinishedForwardId;
    if (mIsServerForward && !mServerForwardConfirmed && to != myId) {
        bool current = to == mServerForwardConfirmationTo && id == mServerForwardConfirmationMessageId;
        if (!current && late) return;
        // An addressee that is neither this device, nor the author of the pending relay, nor
        // covered by the relay just finished, means that the sides disagree about what is in
        // flight, and the match is left.
        if (to != mServerForwardConfirmationTo) {
            Report(M, "messageConfirmation-server-forward-wrong-participantId;\r\nparticipantId-" + sender +
                          ";serverForwardConfirmationTo-" + mServerForwardConfirmationTo + ";message-" + message);
            m->LeaveMatch();
            return;
        }
        // A different id, a sender that was not a recipient and a second answer are all ignored.
        // Each recipient is thus counted once, and equal sizes below mean that all have confirmed.
        if (!current || !Contains(mServerForwardRecipients, sender) || Contains(mServerForwardConfirmedBy, sender)) return;
        mServerForwardConfirmedBy.push_back(sender);
        if (mServerForwardConfirmedBy.size() == mServerForwardRecipients.size()) {
            mIsServerForward = false;
            mServerForwardConfirmed = true;
            mFinishedForwardTo = mServerForwardConfirmationTo;
            mFinishedForwardId = mServerForwardConfirmationMessageId;
            ConfirmMessage(mServerForwardConfirmationTo, mServerForwardConfirmationTo, id);
            // Has to precede CheckServerMessageQueue, which may send the next message and start
            // this same countdown for it.
            mTimeoutCountdown.Stop();
            if (m->isConnectionProblemDialogActive()) m->HideConnectionProblemDialog();
            CheckServerMessageQueue();
        }
        return;
    }
    if (late && to != myId) return;
    // Id 0 is let through because messages to one participant carry it; below it is compared with
    // the id in flight, and the sender with the recipient.
    if (to != myId && id != 0) {
        if (!to.empty() && to == mServerForwardConfirmationTo && id == mServerForwardConfirmationMessageId) return;
        Report(M, "messageConfirmation-wrong-participantId;\r\nparticipantId-" + sender + ";confirmationTo-" + to +
                      ";messageId-" + std::to_string(id));
        return;
    }
    // Nothing in flight, or a confirmation of an earlier message arriving late: nothing to do.
    if (mLastMessageConfirmed || id != mLastMessageSentId) return;
    bool confirmed = false;
    if (mLastMessageRecipient) {
        if (sender == *mLastMessageRecipient) confirmed = true;
        else if (IsServer()) Report(M, "unknown-message-confirmation");
    } else if (IsClientOfServer()) {
        // One answer is enough for a client, because the server holds back its confirmation until
        // the clients it relayed to have confirmed.
        confirmed = true;
    } else {
        // The server, and every peer of a peer-to-peer match, waits for each connected participant:
        // one answer from several would leave the others' copies unrepeated when lost.
        if (!Contains(mLastMessageConfirmedBy, sender)) mLastMessageConfirmedBy.push_back(sender);
        confirmed = true;
        for (const auto& p : m->Participants())
            if (p->status == Status::Connected && !Contains(mLastMessageConfirmedBy, p->id)) confirmed = false;
    }
    if (confirmed) {
        mLastMessageConfirmed = true;
        OnMessageConfirmed();
    }
}

// Moves on after a message is settled; callers set mLastMessageConfirmed first. The countdown is
// stopped before the queues are looked at, since sending the next entry starts it again.
void MultiplayerCommunication::OnMessageConfirmed() {
    mTimeoutCountdown.Stop();
    Multiplayer* m = Match();
    if (m && m->isConnectionProblemDialogActive()) m->HideConnectionProblemDialog();
    if (IsServer()) CheckServerMessageQueue();
    else CheckSendMessageQueue();
}

// Sends at most one entry; the rest wait until that one is confirmed. A recipient no longer known
// ends the match, while one that is just disconnected has its entry dropped.
void MultiplayerCommunication::CheckSendMessageQueue() {
    if (mMessageQueue.empty()) return;
    auto& [to, text] = mMessageQueue.front();
    if (!to) {
        std::string t = text;
        mMessageQueue.pop_front();
        Send(t);
        return;
    }
    Multiplayer* m = Match();
    MultiplayerParticipant* p = m->GetParticipant(*to);
    if (!p) {
        Report("CheckSendMessageQueue", "participant-null");
        m->LeaveMatch();
        return;
    }
    // Copied because to and text refer to the front entry, which the pop destroys.
    std::string id = *to, t = text;
    mMessageQueue.pop_front();
    if (Connected(p)) Send(id, t);
}

// An entry with a recipient is meant for one participant, so this tells whether private messages
// are still waiting.
bool MultiplayerCommunication::QueuedMessageToOne() const {
    for (const auto& e : mMessageQueue)
        if (e.first) return true;
    return false;
}

void MultiplayerCommunication::CheckServerMessageQueue() {
    // A newcomer's welcome (the hello, the participants, the variant and the rules, each to that
    // one client) goes out whole before anything is relayed: a relay reaching the newcomer between
    // them would come from an author it does not know yet, or under an id it was never told.
    if (!mServerMessageQueue.empty() && !QueuedMessageToOne()) {
        Entry e = std::move(mServerMessageQueue.front());
        mServerMessageQueue.pop_front();
        // Puts the text at the end of mMessages, so a later Update processes it from the start.
        // Calling ProcessReceivedMessage here would nest it in the handling of the confirmation
        // that led here.
        OnMessageReceived(e.first, e.second);
        return;
    }
    CheckSendMessageQueue();
}

// Delivers held-back messages of one author as long as the next id is there, starting the search
// afresh after each. With 5 as the last id and 8, 6 and 7 held, it delivers 6, 7 and 8 in three
// rounds and stops in the fourth.
void MultiplayerCommunication::CheckReceivedMessageQueue(const std::string& participantId) {
    Multiplayer* m = Match();
    for (;;) {
        // Looked up again in each round, because processing a message may have removed the author.
        MultiplayerParticipant* author = m->GetParticipant(participantId);
        if (!author) {
            Report("CheckReceivedMessageQueue", "participant-null");
            m->LeaveMatch();
            return;
        }
        bool found = false;
        for (size_t i = 0; i < mReceivedMessageQueue.size(); ++i) {
            if (mReceivedMessageQueue[i].first != participantId) continue;
            int id = MessageIdOf(mReceivedMessageQueue[i].second);
            if (id <= author->lastMessageId) {
                // Held back twice, or overtaken by its own repeat: already handled.
                mReceivedMessageQueue.erase(mReceivedMessageQueue.begin() + static_cast<std::ptrdiff_t>(i));
                // The next entry has moved into this place and must be looked at too. At 0 the
                // unsigned index wraps round, and the loop's increment brings it back to 0.
                --i;
                continue;
            }
            if (id != author->lastMessageId + 1) continue;
            // Copied, with the id recorded and the entry erased before processing, so the handler
            // finds the queue and the count already up to date.
            std::string text = mReceivedMessageQueue[i].second;
            author->lastMessageId = id;
            mReceivedMessageQueue.erase(mReceivedMessageQueue.begin() + static_cast<std::ptrdiff_t>(i));
            MultiplayerMessageProcessing::Instance()->ProcessMessage(text, participantId);
            found = true;
            break;
        }
        if (!found) return;
    }
}

// Asks for a sign of life: a server asks each connected participant, anyone else asks the host.
// The ping is unnumbered and skips Send, so it disturbs neither the ids nor the message in flight.
// Without recipients nothing is sent, but the countdown still runs and finds nobody missing.
void MultiplayerCommunication::StartPingConnectionCheck() {
    mPingMessageRecipients.clear();
    mPingMessageConfirmedBy.clear();
    Multiplayer* m = Match();
    if (!m) return;
    if (IsServer() && m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer) {
        for (const auto& p : m->Participants())
            if (p->status == Status::Connected && !Contains(mPingMessageRecipients, p->id)) mPingMessageRecipients.push_back(p->id);
    } else if (auto host = m->HostId()) {
        mPingMessageRecipients.push_back(*host);
    } else if (m->state == Multiplayer::State::Connected || m->state == Multiplayer::State::MatchSetup) {
        Report("StartPingConnectionCheck", "host-id-null");
    }
    std::string ping = BuildMessage(PrepareMessage(MM::TYPE_PING_MESSAGE, false));
    HandOver(&mPingMessageRecipients, ping, "StartPingConnectionCheck");
    if (m->state == Multiplayer::State::Connected) m->ShowHostConnectionInfoPanel();
    mPingCountdown.Start();
    mStepOn = true;
}

// Removes what would keep waiting for a participant that has gone: its place in a pending relay,
// its queued texts in both directions, and a message in flight to it alone.
void MultiplayerCommunication::ClearDisconnectedParticipantMessageQueue(const std::string& participantId) {
    if (participantId.empty()) {
        Report("ClearDisconnectedParticipantMessageQueue", "participantId-is-empty-or-null");
        return;
    }
    bool relayPending = mIsServerForward && !mServerForwardConfirmed;
    // If those left in the list have all confirmed already, no further answer will complete the
    // relay; HandleTimeout notices this when the countdown ends.
    if (mTimeoutCountdown.Active() && relayPending)
        mServerForwardRecipients.erase(std::remove(mServerForwardRecipients.begin(), mServerForwardRecipients.end(), participantId),
                                       mServerForwardRecipients.end());
    auto drop = [&](auto& list) {
        // Runs backwards so that erasing an entry does not shift those still to be checked.
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].first == participantId) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (size_t i = mMessageQueue.size(); i-- > 0;)
        if (mMessageQueue[i].first == participantId) mMessageQueue.erase(mMessageQueue.begin() + static_cast<std::ptrdiff_t>(i));
    drop(mReceivedMessageQueue);
    drop(mServerMessageQueue);
    drop(mMessages);
    // Nobody is left to confirm this message, so it counts as confirmed. The queue moves on just
    // when someone is still connected to receive the next entry.
    if (mTimeoutCountdown.Active() && !relayPending && mLastMessageRecipient && *mLastMessageRecipient == participantId) {
        mTimeoutCountdown.Stop();
        mLastMessageRecipient.reset();
        mLastMessageConfirmed = true;
        if (Match() && Match()->ConnectedParticipantsCount() > 0) OnMessageConfirmed();
    }
    mStepOn = true;
}

// Returns to the state of a new match: both confirmed flags are true, meaning nothing is in
// flight, so the first message goes straight out, and the first broadcast gets id 1.
void MultiplayerCommunication::Clear() {
    mLastMessage.clear();
    mLastMessageId = 0;
    mLastMessageConfirmed = true;
    mLastMessages.clear();
    mMessageQueue.clear();
    mReceivedMessageQueue.clear();
    mLastMessageConfirmedBy.clear();
    mServerForwardRecipients.clear();
    mServerForwardConfirmedBy.clear();
    mServerMessageQueue.clear();
    mPingMessageRecipients.clear();
    mPingMessageConfirmedBy.clear();
    mIsServerForward = false;
    mServerForwardConfirmed = true;
    mTimeoutCountdown.Stop();
    mPingCountdown.Stop();
    // Received texts are kept by a clearing, so the step that takes them in stays on for them.
    mStepOn = !mMessages.empty();
    mLastMessageSentId = 0;
    mFinishedForwardTo.clear();
    // Together with the empty author this stands for "no relay finished yet"; real message ids
    // start at 1.
    mFinishedForwardId = -1;
    mGreeted.clear();
}

// Keeps a bounded history for GetStatusInformation, dropping the oldest entries beyond HISTORY.
// The time is stored as text with two decimals, for example 3.14 for 3.14159.
void MultiplayerCommunication::AddLastMessage(const std::string& type, const std::string& participantId,
                                              const std::string& message) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", GetWorld().Time().RealtimeSinceStartup());
    mLastMessages.push_back({type, participantId, message, time});
    while (mLastMessages.size() > HISTORY) mLastMessages.pop_front();
}

// Gives the sending state, the history and the queues as readable text and changes nothing. Relay
// and ping details appear just while they apply.
std::string MultiplayerCommunication::GetStatusInformation() const {
    std::ostringstream o;
    o << "reliable: " << Bool(mReliable) << "\n"
      << "requestMessageConfirmation: " << Bool(mRequestMessageConfirmation) << "\n"
      << "timeoutCountdownActive: " << Bool(mTimeoutCountdown.Active()) << "\n"
      << "pingCountdownActive: " << Bool(mPingCountdown.Active()) << "\n"
      << "---\n"
      << "lastMessageId: " << mLastMessageId << "\n"
      << "lastMessageRecipient: " << (mLastMessageRecipient ? *mLastMessageRecipient : "null") << "\n"
      << "lastMessageConfirmed: " << Bool(mLastMessageConfirmed) << "\n"
      << "lastMessageConfirmedBy: " << Join(mLastMessageConfirmedBy) << "\n"
      << "lastMessage: " << OrNull(mLastMessage) << "\n";
    if (IsServer()) {
        o << "---\n" << "isServerForward: " << Bool(mIsServerForward) << "\n";
        if (mIsServerForward)
            o << "serverMessageConfirmingMyMessage: " << Bool(mServerMessageConfirmingMyMessage) << "\n"
              << "serverForwardConfirmed: " << Bool(mServerForwardConfirmed) << "\n"
              << "serverForwardConfirmationTo: " << OrNull(mServerForwardConfirmationTo) << "\n"
              << "serverForwardConfirmationMessageId: " << mServerForwardConfirmationMessageId << "\n"
              << "serverForwardRecipients: " << Join(mServerForwardRecipients) << "\n"
              << "serverForwardConfirmedBy: " << Join(mServerForwardConfirmedBy) << "\n"
              << "serverForwardMessage: " << OrNull(mServerForwardMessage) << "\n";
    }
    if (mPingCountdown.Active())
        o << "\n" << "pingMessageRecipients: " << Join(mPingMessageRecipients) << "\n"
          << "pingMessageConfirmedBy: " << Join(mPingMessageConfirmedBy) << "\n";
    if (!mLastMessages.empty()) {
        o << "\nLast messages:\n";
        for (size_t i = 0; i < mLastMessages.size(); ++i) {
            const auto& e = mLastMessages[i];
            // The fields stand in the order AddLastMessage stored them: type, participant,
            // message, time. The participant is empty for a message to all.
            o << "[" << i << "][" << e[0] << "][" << e[1] << "][" << e[2] << "][" << e[3] << "]\n";
        }
    }
    // One lambda serves all four queues, although mMessageQueue has an optional recipient and the
    // others a plain string. The choice is made at compile time, since value_or does not exist on
    // a string. Empty queues are left out, heading included.
    auto list = [&](const char* heading, const auto& entries) {
        if (entries.empty()) return;
        o << "\n" << heading << "\n";
        size_t i = 0;
        for (const auto& e : entries) {
            std::string who;
            if constexpr (std::is_same_v<std::decay_t<decltype(e.first)>, std::string>) who = e.first;
            else who = e.first.value_or("");
            o << "[" << i++ << "][" << who << "]: " << e.second << "\n";
        }
    };
    list("Received messages to process:", mMessages);
    list("Messages to send queue:", mMessageQueue);
    list("Received message queue:", mReceivedMessageQueue);
    list("Server message queue:", mServerMessageQueue);
    return o.str();
}

}  // namespace multiplayer
