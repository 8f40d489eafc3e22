#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The values a deployment sets and the code never hard-codes: web addresses, store pages, ad unit
// identifiers, broker and ports. Read from a "key = value" file, overridden key by key by later
// files and by single "KEY=VALUE" overrides.
class DeploymentSettings {
public:
    // Lines are "key = value"; blank lines and lines starting with '#' are ignored. Keys are
    // lower-case letters, digits and '_'. On the first malformed line nothing of the text is
    // applied and `error` reads "SOURCE:LINE: fault".
    bool LoadText(std::string_view text, const std::string& source, std::string& error);
    // A missing file is no error unless `mustExist`; an unreadable or oversized one is.
    bool LoadFile(const std::filesystem::path& file, bool mustExist, std::string& error);
    // One "KEY=VALUE" override, as given on a command line.
    bool Override(std::string_view keyEqualsValue, std::string& error);

    bool Has(std::string_view key) const;
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    void Set(const std::string& key, const std::string& value) { mValues[key] = value; }
    const std::map<std::string, std::string, std::less<>>& All() const { return mValues; }

    // $XDG_CONFIG_HOME/dotjump/settings.conf, or ~/.config/dotjump/settings.conf; empty if neither is known.
    static std::filesystem::path UserFile();

private:
    std::map<std::string, std::string, std::less<>> mValues;
};

}  // namespace engine
