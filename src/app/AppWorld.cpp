#include "app/AppWorld.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "app/Dump.h"
#include "engine/PreferenceStore.h"
#include "engine/SceneLoader.h"
#include "engine/UiSceneReaders.h"
#include "engine/WorldSceneReaders.h"
#include "scene/GameSceneReaders.h"
#include "services/GameManager.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace app {

std::filesystem::path AssetDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("DOTJUMP_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "dotjump" / "assets";
        if (fs::exists(installed / "scenes", ec)) return installed;
    }
    return DOTJUMP_ASSET_DIR;
}

void RegisterAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterWorldSceneReaders();
        engine::RegisterUiSceneReaders();
        scene::RegisterGameSceneReaders();
        RegisterDumpSection("toast", [](engine::World&) {
            ui::Toast* t = ui::Toast::Instance();
            std::string text = t ? t->CurrentText() : "";
            return nlohmann::ordered_json{{"text", text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text)},
                                  {"queued", t ? t->Queued() : 0}};
        });
        RegisterDumpSection("screenWatch", [](engine::World&) {
            services::GameManager* m = services::GameManager::Instance();
            if (!m) return nlohmann::ordered_json(nullptr);
            bool landscape = m->LastOrientation() == ui::ScreenUtil::Orientation::Landscape;
            return nlohmann::ordered_json{{"orientation", landscape ? "Landscape" : "Portrait"},
                                          {"orientationEvents", m->OrientationEventCount()}};
        });
        RegisterDumpSection("mainPanel", [](engine::World&) {
            ui::UIController* c = ui::UIController::Instance();
            engine::GameObject* p = c ? c->ActivePanel() : nullptr;
            return p ? nlohmann::ordered_json(p->Name()) : nlohmann::ordered_json(nullptr);
        });
    });
}

std::unique_ptr<engine::World> CreateAppWorld(const AppOptions& options, engine::WorldServices services,
                                              std::string& error) {
    RegisterAll();
    if (!services.prefs) {
        std::filesystem::path file = options.prefsFile;
        if (file.empty() && !options.headless) file = engine::PreferenceStore::DefaultPath();
        services.prefs = std::make_shared<engine::PreferenceStore>(file);
    }
    auto world = std::make_unique<engine::World>(std::move(services));
    world->SetScreen({options.screenWidth, options.screenHeight, options.dpi});
    if (options.seeded) world->Rng().Seed(options.seed);

    std::filesystem::path scene = options.sceneFile.empty() ? AssetDir() / "scenes" / "main.yaml" : options.sceneFile;
    engine::SceneLoader loader(*world);
    if (!loader.LoadFile(scene)) {
        error = loader.Error();
        return nullptr;
    }
    return world;
}

}  // namespace app
