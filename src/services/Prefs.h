#pragma once

#include <string>

namespace services {

// Typed front over the current world's preference store. Booleans are kept as the integers 1 and 0.
class Prefs {
public:
    static void Save(const std::string& key, int value);
    static void Save(const std::string& key, float value);
    static void Save(const std::string& key, const std::string& value);
    static void Save(const std::string& key, const char* value) { Save(key, std::string(value)); }
    static void Save(const std::string& key, bool value);

    static int Load(const std::string& key, int defaultValue);
    static float Load(const std::string& key, float defaultValue);
    static std::string Load(const std::string& key, const std::string& defaultValue);
    static std::string Load(const std::string& key, const char* defaultValue) { return Load(key, std::string(defaultValue)); }
    // True exactly when the stored integer is 1 (the default stands in for a missing key).
    static bool Load(const std::string& key, bool defaultValue);

    // Writes every pending value to the preference file now.
    static void SaveToDisk();
};

}  // namespace services
