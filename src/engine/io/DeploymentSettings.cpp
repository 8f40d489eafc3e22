/*
 * Parses "key = value" text into one map and answers lookups from it. A file is checked for type
 * and size, read whole and passed to the text loader, which splits each line with the helper that
 * single overrides also use, so both obey the same key and value rules. A later write replaces an
 * earlier one key by key, so the order of loading decides which value wins and the most general
 * source has to come first. A failed load or override returns false with a text naming its source,
 * and leaves the stored values as they were.
 */
#include "engine/io/DeploymentSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {

// A settings file is a few dozen short lines; anything far larger is not one.
constexpr std::uintmax_t MAX_SETTINGS_FILE_BYTES = 1 << 20;

// The result is a view into the caller's buffer. '\r' is cut from the end only, which makes CRLF
// files parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool ValidKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// An empty value passes. The bytes are read as unsigned so that UTF-8 text, 0x80 and up, does not
// turn negative and fail the 0x20 test. A tab inside the value is refused.
bool ValidValue(std::string_view value) {
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Splits "key<sep>value"; the fault in words when the line is not one.
bool SplitPair(std::string_view line, std::string& key, std::string& value, std::string& fault) {
    // Only the first '=' separates, so "a = b=c" gives key "a" and value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        fault = "expected \"key = value\"";
        return false;
    }
    std::string_view k = Trim(line.substr(0, eq));
    std::string_view v = Trim(line.substr(eq + 1));
    if (!ValidKey(k)) {
        fault = "bad key \"" + std::string(k) + "\" (lower-case letters, digits and _ only)";
        return false;
    }
    if (!ValidValue(v)) {
        fault = "control character in the value of " + std::string(k);
        return false;
    }
    key.assign(k);
    value.assign(v);
    return true;
}

}  // namespace

bool DeploymentSettings::LoadText(std::string_view text, const std::string& source, std::string& error) {
    // Pairs are collected here and reach mValues only after the last line has parsed, which is
    // what makes a load all or nothing.
    std::vector<std::pair<std::string, std::string>> pairs;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        ++lineNumber;
        // A UTF-8 byte order mark would otherwise become part of the first key. The second Trim
        // removes blanks that the mark had shielded from the first.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = Trim(line.substr(3));
        if (!line.empty() && line.front() != '#') {
            std::string key, value, fault;
            if (!SplitPair(line, key, value, fault)) {
                error = source + ":" + std::to_string(lineNumber) + ": " + fault;
                return false;
            }
            pairs.emplace_back(std::move(key), std::move(value));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    // Applied in line order, so the last of several equal keys wins.
    for (auto& [k, v] : pairs) mValues[k] = v;
    return true;
}

bool DeploymentSettings::LoadFile(const std::filesystem::path& file, bool mustExist, std::string& error) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        if (!mustExist) return true;
        error = file.string() + ":0: no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ":0: not a regular file";
        return false;
    }
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > MAX_SETTINGS_FILE_BYTES) {
        error = file.string() + ":0: " + (ec ? "cannot read its size" : "larger than 1 MiB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file sets the fail bit on `text`, not on `in`, so it passes as a file without
    // settings.
    if (!in && !in.eof()) {
        error = file.string() + ":0: cannot be read";
        return false;
    }
    return LoadText(text.str(), file.string(), error);
}

bool DeploymentSettings::Override(std::string_view keyEqualsValue, std::string& error) {
    std::string key, value, fault;
    if (!SplitPair(keyEqualsValue, key, value, fault)) {
        error = "--setting " + std::string(keyEqualsValue) + ": " + fault;
        return false;
    }
    mValues[key] = value;
    return true;
}

bool DeploymentSettings::Has(std::string_view key) const { return mValues.find(key) != mValues.end(); }

// A key stored with an empty value returns that empty value, not the fallback.
std::string DeploymentSettings::Get(std::string_view key, std::string_view fallback) const {
    auto it = mValues.find(key);
    return it == mValues.end() ? std::string(fallback) : it->second;
}

std::filesystem::path DeploymentSettings::UserFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and must be ignored, or the file would follow the working folder.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "dotjump" / "settings.conf";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; joined anyway, it would give a path relative to the working
    // folder.
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".config" / "dotjump" / "settings.conf";
    return {};
}

}  // namespace engine
