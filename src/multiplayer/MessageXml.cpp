/*
 * Writes and reads the flat XML text of the messages. BuildMessageText wraps escaped values in
 * elements named after their keys, and MessageReader loads such a text and returns values by key,
 * undoing the escapes. The Parse functions then turn those texts into numbers and flags, reporting
 * failure by returning false rather than by throwing. Load must succeed before Get or All can find
 * anything.
 */
#include "multiplayer/MessageXml.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "multiplayer/MultiplayerMessage.h"

namespace multiplayer {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the argument, so the text behind it must outlive the result.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

void AppendCharRef(std::string& out, unsigned code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#x%X;", code);
    out += buf;
}
}  // namespace

std::string EscapeValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            default: break;
        }
        // Tab, line feed and carriage return go out raw, which works because the reader does not
        // normalise line ends. Other control characters become references, for example byte 1
        // becomes "&#x1;".
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            AppendCharRef(out, c);
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8.
        if (c == 0xEF && i + 2 < value.size() && static_cast<unsigned char>(value[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(value[i + 2]) == 0xBE || static_cast<unsigned char>(value[i + 2]) == 0xBF)) {
            AppendCharRef(out, static_cast<unsigned char>(value[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF);
            // Skips the two trailing bytes; the loop's own step takes the first, so all three
            // bytes of the character are consumed.
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Keys are written as they stand and only values are escaped, so a key must be a valid element
// name. The order of pairs is kept, and a key may repeat.
std::string BuildMessageText(const PairList& pairs) {
    std::string out = "<";
    out += MultiplayerMessage::MESSAGE;
    out += ">";
    for (const Pair& p : pairs) {
        out += '<';
        out += p[0];
        out += '>';
        out += EscapeValue(p[1]);
        out += "</";
        out += p[0];
        out += '>';
    }
    out += "</";
    out += MultiplayerMessage::MESSAGE;
    out += ">";
    return out;
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

bool ParseInt(const std::string& text, int& value) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        // from_chars does not accept a plus sign, so it is removed here, and "+-5" is refused
        // before the minus could pass as the number's own sign.
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // Parsing in a wider type lets 2147483648 be read and then refused instead of wrapping.
    // `value` stays untouched on each failure path.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

bool ParseBool(const std::string& text, bool& value) {
    std::string_view s = Trim(text);
    // Only the input is lowered, so the words passed in must be lower case.
    auto same = [&](const char* word) {
        size_t n = std::strlen(word);
        if (s.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
        return true;
    };
    if (same("true")) value = true;
    else if (same("false")) value = false;
    else return false;
    return true;
}

bool ParseDecimal(const std::string& text, double& value) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    // Only digits, one optional sign and one full stop: no exponents, no "inf" or "nan".
    size_t digits = 0, stops = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++stops;
        else if (!(c == '-' && i == 0)) return false;
    }
    if (digits == 0 || stops > 1) return false;
    // from_chars ignores the locale, so a comma locale cannot change how "1.5" is read. Comparing
    // `end` makes sure the whole text was used.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    return ec == std::errc() && end == s.data() + s.size();
}

bool MessageReader::Load(const std::string& text, std::string& error) {
    // Cleared first, so that after a failed load HasRoot is false and Get and All find nothing,
    // rather than reaching into the previous document.
    mRoot = pugi::xml_node();
    // No end-of-line normalisation and blank-only values kept: a value comes back as it was written.
    unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result r = mDoc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!r) {
        error = r.description();
        return false;
    }
    // The parse_doctype option keeps a declaration as a node; without it the parser would skip the
    // declaration silently and this loop could not refuse it.
    for (pugi::xml_node n = mDoc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype) {
            error = "Document type declarations are not accepted";
            mDoc.reset();
            return false;
        }
    mRoot = mDoc.document_element();
    return true;
}

std::optional<std::string> MessageReader::Get(const char* key) const {
    if (!mRoot) return std::nullopt;
    pugi::xml_node n = mRoot.child(key);
    if (!n) return std::nullopt;
    // An element that is present but empty gives an empty string, which differs from nullopt for a
    // missing one.
    return std::string(n.text().get());
}

std::vector<std::string> MessageReader::All(const char* key) const {
    std::vector<std::string> out;
    if (!mRoot) return out;
    // Document order: a depth-first walk below the root.
    struct Walker : pugi::xml_tree_walker {
        const char* key;
        std::vector<std::string>* out;
        bool for_each(pugi::xml_node& n) override {
            if (n.type() == pugi::node_element && std::strcmp(n.name(), key) == 0) out->emplace_back(n.text().get());
            // Returning true keeps the walk going; false would end it at the first match.
            return true;
        }
    } walker;
    walker.key = key;
    walker.out = &out;
    // traverse is not a const method, but this walker only reads, so the cast changes nothing in
    // the document.
    const_cast<pugi::xml_node&>(mRoot).traverse(walker);
    return out;
}

}  // namespace multiplayer
