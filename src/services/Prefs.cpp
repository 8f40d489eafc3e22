/*
 * Passes typed reads and writes to one key-value store, which Store() picks anew on every call:
 * the current world's, or one private to the thread when no world is current. SaveToDisk asks the
 * store chosen in that way to write itself out, so it must run under the same world as the saves.
 */
#include "services/Prefs.h"

#include "engine/io/PreferenceStore.h"
#include "engine/core/World.h"

namespace services {

namespace {
// Without a world (tools, some tests) the values live in a store of their own for the thread.
engine::PreferenceStore& Store() {
    if (engine::World* w = engine::World::Current()) return w->Prefs();
    static thread_local engine::PreferenceStore memory{std::filesystem::path{}};
    return memory;
}
}  // namespace

void Prefs::Save(const std::string& key, int value) { Store().SetInt(key, value); }
void Prefs::Save(const std::string& key, float value) { Store().SetFloat(key, value); }
void Prefs::Save(const std::string& key, const std::string& value) { Store().SetString(key, value); }
void Prefs::Save(const std::string& key, bool value) { Store().SetInt(key, value ? 1 : 0); }

int Prefs::Load(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::Load(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::Load(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
// Compares with 1 instead of testing for non-zero, so a stored 2 reads as false.
bool Prefs::Load(const std::string& key, bool defaultValue) { return Store().GetInt(key, defaultValue ? 1 : 0) == 1; }

void Prefs::SaveToDisk() { Store().Save(); }

}  // namespace services
