// A choice saved to disk survives the process being killed right afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/PreferenceStore.h"
#include "engine/core/World.h"
#include "services/Prefs.h"

namespace {

// Forks a child that writes two preferences, flushes them to a file and kills itself with SIGKILL,
// so nothing but the explicit flush can have put them on disk. The parent waits, checks that the
// signal really ended the child, then reads the same file through a new store. The process id in
// the directory name keeps parallel runs apart.
TEST(PrefsDurability, ValueSavedToDiskSurvivesSigkill) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("dotjump-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "prefs.json";

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::WorldServices s;
        s.prefs = std::make_shared<engine::PreferenceStore>(file);
        engine::World world(s);
        engine::World::Scope scope(world);
        services::Prefs::Save("pref_sound", false);
        services::Prefs::Save("game_setup_human_name", "Ada");
        services::Prefs::SaveToDisk();
        ::raise(SIGKILL);  // no destructor, no exit handler runs after this
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    engine::WorldServices s;
    s.prefs = std::make_shared<engine::PreferenceStore>(file);
    engine::World world(s);
    engine::World::Scope scope(world);
    // Each default differs from the value saved, so a lost file or key would give true or an empty
    // name and fail.
    EXPECT_FALSE(services::Prefs::Load("pref_sound", true));
    EXPECT_EQ(services::Prefs::Load("game_setup_human_name", ""), "Ada");
    fs::remove_all(dir);
}

}  // namespace
