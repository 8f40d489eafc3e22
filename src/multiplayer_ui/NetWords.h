#pragma once

#include <string>
#include <vector>

namespace multiplayer_ui {

// The longest player name the connection screens keep, in characters.
constexpr size_t MAX_PLAYER_NAME = 24;

// What a transport said went wrong, as a player reads it: a sentence with a capital letter and a
// full stop ("refused: nobody is hosting…" becomes "Refused: nobody is hosting….").
std::string PlayerWords(const std::string& error);

// A typed name as the others will see it: no control characters, no blanks around it, at most
// MAX_PLAYER_NAME characters; empty when nothing is left.
std::string CleanName(const std::string& typed);

// This computer's addresses on its networks, for others to join a game hosted here: IPv4 first,
// then global IPv6; loopback and link-local addresses are left out. Empty when none is known.
std::vector<std::string> LocalAddresses();

// "address:port", with brackets around an IPv6 address.
std::string AddressWithPort(const std::string& address, int port);

// A join code shown in two groups of three, as it is easy to read out ("K7Q X2M").
std::string GroupedCode(const std::string& code);

}  // namespace multiplayer_ui
