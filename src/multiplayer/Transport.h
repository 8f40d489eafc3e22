#pragma once

#include <deque>
#include <string>
#include <vector>

namespace multiplayer {

// What carries the match's messages between devices. The delivery layer hands each text over at
// the points of its contract; the match calls the lifecycle steps. Received texts come back
// through MultiplayerCommunication::OnMessageReceived, on the main thread.
class Transport {
public:
    virtual ~Transport() = default;
    // To every other participant of the match (a client of a client-server match has only the server).
    virtual void SendToAll(const std::string& text) = 0;
    // To each of the named participants.
    virtual void SendTo(const std::vector<std::string>& ids, const std::string& text) = 0;

    // A pinged participant did not answer in time.
    virtual void OnUnansweredPing(const std::string& /*id*/) {}
    // The match is being left (before its state becomes LeavingMatch).
    virtual void OnLeaveMatch() {}
    // The match was cleared while the main menu is not shown.
    virtual void OnClearMatch() {}
    // Whether the server may still change the game variant (a fourth participant fills the board).
    virtual void SetGameVariantChangeActive(bool /*active*/) {}
};

// The transport of headless runs and window scripts: delivers nothing and records every hand-over,
// so that the dump can show them. The record is bounded; the oldest entries go first.
class ScriptTransport : public Transport {
public:
    static constexpr size_t LIMIT = 1024;
    struct HandOver {
        std::vector<std::string> to;  // "*" alone for a hand-over to every other participant
        std::string text;
    };

    void SendToAll(const std::string& text) override { Record({{"*"}, text}); }
    void SendTo(const std::vector<std::string>& ids, const std::string& text) override { Record({ids, text}); }

    std::vector<HandOver> Take() {
        std::vector<HandOver> out(mSent.begin(), mSent.end());
        mSent.clear();
        return out;
    }
    const std::deque<HandOver>& Sent() const { return mSent; }

private:
    void Record(HandOver h) {
        if (mSent.size() >= LIMIT) mSent.pop_front();
        mSent.push_back(std::move(h));
    }
    std::deque<HandOver> mSent;
};

}  // namespace multiplayer
