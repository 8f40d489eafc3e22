#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "multiplayer/net/NetTransport.h"

// A network transport whose events a test writes: it records what was asked of it and the texts
// handed to it.
struct FakeNet : multiplayer::NetTransport {
    std::string localId = "me-1";
    std::vector<multiplayer::NetEvent> pending;
    std::vector<std::string> calls;  // "host", "host CODE", "join TARGET", "close", "name NAME", "accepting 0"
    std::vector<std::pair<std::vector<std::string>, std::string>> sent;

    void Host() override { calls.push_back("host"); }
    void HostAs(const std::string& code) override { calls.push_back("host " + code); }
    void Join(const std::string& target) override { calls.push_back("join " + target); }
    void Poll() override {}
    std::vector<multiplayer::NetEvent> TakeEvents() override { return std::exchange(pending, {}); }
    std::string LocalId() const override { return localId; }
    void Close() override { calls.push_back("close"); }
    void SetLocalName(const std::string& name) override { calls.push_back("name " + name); }
    void SetAcceptingNewcomers(bool a) override { calls.push_back(std::string("accepting ") + (a ? "1" : "0")); }
    void SendToAll(const std::string& text) override { sent.push_back({{"*"}, text}); }
    void SendTo(const std::vector<std::string>& ids, const std::string& text) override { sent.push_back({ids, text}); }

    bool Called(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // How many texts of message type `type` were handed over.
    size_t CountType(int type) const {
        size_t n = 0;
        for (auto& [to, text] : sent) n += text.find("<_t>" + std::to_string(type) + "</_t>") != std::string::npos;
        return n;
    }
};
