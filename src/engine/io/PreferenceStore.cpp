#include "engine/io/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileRead.h"

// File layout. Each entry is tagged with its type so that an int stays an int and a float a float:
//   {"version": 1, "entries": {"volume": {"f": 0.5}, "games": {"i": 12}, "name": {"s": "Ana"}}}
// Floats are written with the shortest text that reads back as the same value; the three values JSON
// cannot hold are written as the strings "nan", "inf" and "-inf".

namespace engine {

namespace {

constexpr int FILE_VERSION = 1;

// A preference file holds some hundred short entries; far more than this is not one of ours, and
// reading it whole could take the memory of the game.
constexpr size_t MAX_FILE_BYTES = 16u << 20;
// Nested values are kept and written back, and writing them recurses; no file of ours nests beyond 3.
constexpr int MAX_NESTING = 100;

// The deepest bracket nesting of a JSON text, counted without parsing (so without recursion).
int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// "YYYYMMDD-HHMMSS" in local time, for the name of a file moved aside.
std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

std::optional<int> ReadInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<float> ReadFloat(const nlohmann::json& v) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Converting a double outside the float range is undefined, and no float we wrote is out there.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

nlohmann::json WriteFloat(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats, so that -0.0 replaces 0.0 and a NaN compares equal to itself.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : mFile(std::move(file)) {
    Load();
}

std::filesystem::path PreferenceStore::DefaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and must be ignored, or the file would follow the working folder.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "dotjump" / "prefs.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::filesystem::path(home) / ".config" / "dotjump" / "prefs.json";
    return {};
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = mEntries.find(key);
    if (it == mEntries.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = mEntries.find(key);
    if (it == mEntries.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = mEntries.find(key);
    if (it == mEntries.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return mEntries.count(key) != 0 || mKeptEntries.count(key) != 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (mEntries.erase(key) + mKeptEntries.erase(key) != 0) mDirty = true;
}

void PreferenceStore::DeleteAll() {
    if (mEntries.empty() && mKeptEntries.empty()) return;
    mEntries.clear();
    mKeptEntries.clear();
    mDirty = true;
}

void PreferenceStore::Put(const std::string& key, Value value) {
    if (mKeptEntries.erase(key) != 0) mDirty = true;  // a value set now replaces what could not be read
    auto it = mEntries.find(key);
    if (it != mEntries.end()) {
        if (SameValue(it->second, value)) return;  // nothing to write
        it->second = std::move(value);
    } else {
        mEntries.emplace(key, std::move(value));
    }
    mDirty = true;
}

void PreferenceStore::Load() {
    mEntries.clear();
    mKeptEntries.clear();
    mKeptFields = nlohmann::json::object();
    mDirty = false;
    mSaveBlocked = false;
    if (mFile.empty()) return;

    std::string linkError;
    const std::filesystem::path file = ResolveLinks(mFile, linkError);
    if (file.empty()) {
        mSaveBlocked = true;
        std::fprintf(stderr, "dotjump: preferences file %s: %s; started with default settings and will not save them\n",
                     mFile.c_str(), linkError.c_str());
        return;
    }
    RemoveStaleTemporaries(file);

    std::string data;
    ReadResult read = ReadFileCapped(file, MAX_FILE_BYTES, data);
    if (read.status == ReadStatus::NotFound) return;  // first run
    if (read.status == ReadStatus::NotRegular || read.status == ReadStatus::Failed) {
        // Not ours to move or replace (a device, a FIFO, a folder), or a good file we may not read.
        mSaveBlocked = true;
        std::fprintf(stderr,
                     "dotjump: preferences file %s %s%s; left it as it is, started with default settings and "
                     "will not save them\n",
                     mFile.c_str(), read.status == ReadStatus::Failed ? "could not be read: " : "",
                     read.reason.c_str());
        return;
    }

    std::string reason;
    nlohmann::json doc;
    if (read.status == ReadStatus::TooLarge) {
        reason = read.reason;
    } else if (NestingDepth(data) > MAX_NESTING) {
        reason = "nested more than " + std::to_string(MAX_NESTING) + " levels deep";
    } else {
        doc = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            reason = "not valid JSON";
        } else if (!doc.is_object() || !doc.contains("version") || !doc.contains("entries")) {
            reason = "not a preferences file";
        } else if (doc["version"] != FILE_VERSION) {
            reason = "unknown format version";
        } else if (!doc["entries"].is_object()) {
            reason = "entries are not an object";
        }
    }

    if (reason.empty()) {
        int kept = 0;
        for (const auto& [key, entry] : doc["entries"].items()) {
            std::optional<Value> value;
            if (entry.is_object() && entry.size() == 1) {
                if (auto i = entry.find("i"); i != entry.end()) {
                    if (auto v = ReadInt(*i)) value = *v;
                } else if (auto f = entry.find("f"); f != entry.end()) {
                    if (auto v = ReadFloat(*f)) value = *v;
                } else if (auto s = entry.find("s"); s != entry.end()) {
                    if (s->is_string()) value = s->get<std::string>();
                }
            }
            if (value) {
                mEntries.emplace(key, std::move(*value));
            } else {
                mKeptEntries.emplace(key, entry);
                ++kept;
            }
        }
        for (auto& [key, field] : doc.items())
            if (key != "version" && key != "entries") mKeptFields[key] = field;
        if (kept > 0)
            std::fprintf(stderr, "dotjump: kept %d preference entr%s that this version cannot read in %s\n", kept,
                         kept == 1 ? "y" : "ies", mFile.c_str());
        return;
    }

    // Unreadable: keep the file aside so that nothing the user had is destroyed, and start from defaults.
    const std::string base = file.string() + ".corrupt-" + TimeStamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (!ec) {
        std::fprintf(stderr,
                     "dotjump: preferences file %s could not be read (%s); moved it to %s and started with "
                     "default settings\n",
                     mFile.c_str(), reason.c_str(), aside.c_str());
        return;
    }
    mSaveBlocked = true;
    std::fprintf(stderr,
                 "dotjump: preferences file %s could not be read (%s) and could not be moved to %s (%s); "
                 "started with default settings and will not save them, so that the file stays as it is\n",
                 mFile.c_str(), reason.c_str(), aside.c_str(), ec.message().c_str());
}

bool PreferenceStore::Save() {
    if (mFile.empty()) {
        mDirty = false;
        return true;
    }
    if (!mDirty) return true;
    if (mSaveBlocked) {
        std::fprintf(stderr, "dotjump: not saving preferences: %s could not be read and stays as it is\n",
                     mFile.c_str());
        return false;
    }

    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, value] : mKeptEntries) entries[key] = value;
    for (const auto& [key, value] : mEntries) {
        if (const int* i = std::get_if<int>(&value))
            entries[key] = {{"i", *i}};
        else if (const float* f = std::get_if<float>(&value))
            entries[key] = {{"f", WriteFloat(*f)}};
        else
            entries[key] = {{"s", std::get<std::string>(value)}};
    }
    nlohmann::json doc = mKeptFields;
    doc["version"] = FILE_VERSION;
    doc["entries"] = std::move(entries);
    // Invalid UTF-8 in a string would make dump() throw; write U+FFFD in its place instead.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string linkError;
    std::filesystem::path dir = ResolveLinks(mFile, linkError).parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "dotjump: could not save preferences: cannot create %s: %s\n", dir.c_str(),
                         ec.message().c_str());
            return false;
        }
    }
    // Private to the user: the store may hold a player name or an e-mail address.
    std::string error;
    if (!WriteFileAtomically(mFile, text, error, {.mode = 0600, .allowSpecial = false})) {
        std::fprintf(stderr, "dotjump: could not save preferences: %s\n", error.c_str());
        return false;
    }
    mDirty = false;
    return true;
}

}  // namespace engine
