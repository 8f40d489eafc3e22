#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace multiplayer {

// One key and its value; a message is built from an ordered list of them.
using Pair = std::array<std::string, 2>;
using PairList = std::vector<Pair>;

// A message longer than this is refused before it is read.
inline constexpr size_t MAX_MESSAGE_BYTES = 64 * 1024;

// The message text of a pair list: root "m", one element per pair, values escaped, nothing else.
std::string BuildMessageText(const PairList& pairs);
// Escapes one value as the writer does.
std::string EscapeValue(const std::string& value);

// Number formats of the messages.
std::string FormatBool(bool value);
// Decimal integer with surrounding white space and a sign allowed, within the signed 32-bit range.
bool ParseInt(const std::string& text, int& value);
// "True" or "False" in any letter case, surrounding white space allowed.
bool ParseBool(const std::string& text, bool& value);
// A decimal number with a full stop, whatever the device's locale.
bool ParseDecimal(const std::string& text, double& value);

// A received message, loaded for reading. The reader refuses document type declarations, keeps
// values exactly (line ends and blank-only values included) and resolves the predefined entities
// and character references only.
class MessageReader {
public:
    // False with `error` set to the loader's message when the text is not a well-formed message.
    bool Load(const std::string& text, std::string& error);
    bool HasRoot() const { return static_cast<bool>(mRoot); }
    // The text of the first direct child of the root with this name.
    std::optional<std::string> Get(const char* key) const;
    // The texts of every element of this name below the root, in document order.
    std::vector<std::string> All(const char* key) const;

private:
    pugi::xml_document mDoc;
    pugi::xml_node mRoot;
};

}  // namespace multiplayer
