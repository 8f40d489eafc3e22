#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/Transport.h"

namespace multiplayer {

// What a network transport learned since the last frame; taken on the main thread, in the frame.
struct NetEvent {
    enum class Kind {
        Ready,     // hosting or joined: text is what the player is shown (the port, the join code)
        Joined,    // a participant came: id, and name when the medium announces one
        Received,  // a message from participant id: text
        Left,      // participant id is gone (closed, reset, vanished)
        Failed,    // hosting or joining failed, or the connection was lost: text in a player's words
    };
    Kind kind = Kind::Ready;
    std::string id;
    std::string name;
    std::string text;
};

// A transport over a real network. Nothing runs behind the main thread's back that the match
// could see: Poll() is called once per frame, and everything it learned comes out of TakeEvents().
class NetTransport : public Transport {
public:
    // Start a match others can join (on a LAN: listen on the `lan_port` setting; online: create a
    // match under a new join code). Ready carries what others need to join.
    virtual void Host() = 0;
    // Hosts under a join code chosen by the caller (automation fixes it so that another process
    // can join); a medium without codes hosts as Host() does.
    virtual void HostAs(const std::string& code) {
        if (!code.empty()) SetHostCode(code);
        Host();
    }
    // Join a match: on a LAN "address:port" (IPv4, [IPv6] or a host name), online the join code.
    virtual void Join(const std::string& target) = 0;
    virtual void Poll() = 0;
    virtual std::vector<NetEvent> TakeEvents() = 0;
    // This device's participant id once known (a LAN client learns it from the host's hello).
    virtual std::string LocalId() const = 0;
    // Leave: say goodbye where the medium has a way, release every socket. Safe to call twice.
    virtual void Close() = 0;

    // Whether newcomers may still join (the match has not started); a medium that cannot refuse
    // them ignores this.
    virtual void SetAcceptingNewcomers(bool /*accepting*/) {}
    // The name the other devices are shown for this one, where the medium announces names (online:
    // with the presence). Set before Host() or Join().
    virtual void SetLocalName(const std::string& /*name*/) {}
    // A join code of the caller's choice for the next Host() (a script fixes it); false when the
    // medium has no codes or the code is not a valid one.
    virtual bool SetHostCode(const std::string& /*code*/) { return false; }
    // Received texts thrown away as malformed, oversized or from nobody in the match.
    virtual uint64_t DroppedMessages() const { return 0; }
    // Message bytes received and sent since Host() or Join(), for the dump; 0 where the medium
    // does not count them.
    virtual uint64_t BytesIn() const { return 0; }
    virtual uint64_t BytesOut() const { return 0; }
    // The port a host listens on; 0 where the medium has none.
    virtual int ListeningPort() const { return 0; }
};

// The transports this build has; a null pointer means the medium is not available here.
std::shared_ptr<NetTransport> MakeLanTransport();
std::shared_ptr<NetTransport> MakeOnlineTransport();

}  // namespace multiplayer
