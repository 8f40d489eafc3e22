#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace engine {

// Key-value store of the user's choices (ints, floats, strings), kept in one JSON file.
// A key holds one type at a time; setting a value of another type replaces it. Loading happens in
// the constructor, writing only in Save(). Not thread-safe: it belongs to the main thread of a World.
//
// Nothing in the file is lost: an entry this build cannot use (another type, a number out of
// range, a later version's tag) and any unknown top-level field are kept as found and written back
// unchanged. Only a regular file is ever read, moved aside or replaced; a symbolic link to it stays
// a link. A file that is valid but unreadable (permission) is left alone and not overwritten.
class PreferenceStore {
public:
    // An empty path gives a store that lives in memory only and is never written.
    explicit PreferenceStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/dotjump/prefs.json, else $HOME/.config/dotjump/prefs.json, else empty.
    static std::filesystem::path DefaultPath();

    // A key that is missing or holds another type reads as the default.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Also true for a kept entry this build cannot read.
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file atomically if anything changed since the last load or save. Returns false, with
    // a message on stderr, if the file could not be written; the previous file is then left intact.
    bool Save();
    bool IsDirty() const { return mDirty; }
    const std::filesystem::path& File() const { return mFile; }
    // Every key with its value, sorted by key (for automation dumps).
    const auto& Entries() const { return mEntries; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void Put(const std::string& key, Value value);

    std::filesystem::path mFile;
    std::map<std::string, Value> mEntries;
    // Entries and top-level fields kept as they were read, for a later build that knows them.
    std::map<std::string, nlohmann::json> mKeptEntries;
    nlohmann::json mKeptFields = nlohmann::json::object();
    bool mDirty = false;
    // Set when a file could not be read and stays where it is: overwriting it would lose it for good.
    bool mSaveBlocked = false;
};

}  // namespace engine
