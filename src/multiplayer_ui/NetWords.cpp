/*
 * Turns errors, addresses and join codes into text for the player, and typed text into a name fit
 * to keep. LocalAddresses asks the system afresh on each call; the other functions work on their
 * arguments alone, and none keeps state.
 */
#include "multiplayer_ui/NetWords.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace multiplayer_ui {

std::string PlayerWords(const std::string& error) {
    std::string out = error;
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    // Returning here for blank input also keeps out[0] and back() below valid.
    if (out.empty()) return "Something went wrong. Try again.";
    // Only ASCII letters are shifted, so a multi-byte first character stays whole.
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    char last = out.back();
    if (last != '.' && last != '!' && last != '?') out += '.';
    return out;
}

std::string CleanName(const std::string& typed) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < typed.size() && chars < MAX_PLAYER_NAME;) {
        auto lead = static_cast<unsigned char>(typed[i]);
        // The lead byte's high bits give the UTF-8 length: 0xC3 >> 5 is 0x6, so two bytes. A byte
        // fitting no pattern counts as one and is dropped below.
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end is left out, which also keeps typed[i + 1] in range.
        if (i + len > typed.size()) break;
        bool control = lead < 0x20 || lead == 0x7F;
        // C1 controls (U+0080 to U+009F) are two bytes starting with 0xC2.
        if (len == 2 && lead == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0) control = true;
        if (len == 1 && lead >= 0x80) control = true;  // a stray continuation byte
        // Leading blanks are skipped without counting towards the limit, which is in characters:
        // 24 three-byte ones take 72 bytes.
        if (!control && !(out.empty() && lead == ' ')) {
            out.append(typed, i, len);
            ++chars;
        }
        i += len;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> LocalAddresses() {
    std::vector<std::string> v4, v6;
    ifaddrs* list = nullptr;
    // A failed query looks the same to the caller as having no address.
    if (::getifaddrs(&list) != 0) return {};
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface may have a null address, so that is tested before its family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if ((ntohl(in->sin_addr.s_addr) >> 16) == 0xA9FE) continue;  // 169.254/16: no network gave it
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) v4.emplace_back(text);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (IN6_IS_ADDR_LINKLOCAL(&in->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in->sin6_addr)) continue;
            if (::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text)) v6.emplace_back(text);
        }
    }
    ::freeifaddrs(list);
    for (auto* v : {&v4, &v6}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    v4.insert(v4.end(), v6.begin(), v6.end());
    return v4;
}

std::string AddressWithPort(const std::string& address, int port) {
    // A colon marks IPv6: "::1" with port 7000 gives "[::1]:7000".
    bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

std::string GroupedCode(const std::string& code) {
    // Any other length comes back unchanged, an empty code included.
    if (code.size() != 6) return code;
    return code.substr(0, 3) + " " + code.substr(3);
}

}  // namespace multiplayer_ui
