/*
 * Teaches the scene loader to build the game's components from YAML and binds named operations to
 * the code they run. Nothing is created here: the registered lambdas run later, when a scene uses
 * a type or an operation is fired. Types with settings have a reader that adds the component and
 * then fills it from its node, while the others share one template. The presentation and menu
 * registrations are called from here too, so one call covers them all.
 */
#include "scene/GameSceneReaders.h"

#include "ads/Ads.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/BoardKeyboard.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "game/PositionsSettings.h"
#include "ui/GameUI.h"
#include "engine/io/SceneLoader.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"
#include "services/Behaviourless.h"
#include "services/GameManager.h"
#include "ui/Toast.h"
#include "ui/UIController.h"
#include "ui/UndoButton.h"
#include "presentation/PresentationSceneReaders.h"
#include "scene/MenuSceneReaders.h"

namespace scene {

namespace {
// Registers a reader for a component without settings: it adds a `T` and does not look at the YAML
// node.
template <class T>
void Plain(const char* type) {
    engine::SceneLoader::RegisterComponent(type, [](engine::GameObject& o, const YAML::Node&, engine::SceneLoader&) {
        o.AddComponent<T>();
    });
}
}  // namespace

void RegisterGameSceneReaders() {
    using engine::GameObject;
    using engine::SceneLoader;
    Plain<ui::Toast>("Toast");
    Plain<ui::GameUI>("GameUI");
    Plain<game::Board>("Board");
    Plain<game::Piece>("Piece");
    Plain<game::PositionsSettings>("PositionsSettings");
    Plain<game::AIController>("AIController");
    Plain<game::BoardKeyboard>("BoardKeyboard");
    Plain<ui::UndoButton>("UndoButton");
    engine::OperationRegistry::Register("UndoButton.Press", [](GameObject&, const engine::OperationArgs&) { ui::UndoButton::Press(); });
    SceneLoader::RegisterComponent("Player", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        auto& p = o.AddComponent<game::Player>();
        p.id = l.GetInt(n, "id", 0);
        // A missing id reads as 0, so it is reported in the same way as an id of 5.
        if (p.id < 1 || p.id > 4) l.Fail(n, "a Player needs an id from 1 to 4");
    });
    SceneLoader::RegisterComponent("GameController", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        auto& g = o.AddComponent<game::GameController>();
        // The clips behind the sound indices, by name, in index order (move 1, move 2, capture, …).
        if (const YAML::Node clips = n["audioClips"]) {
            // The list is optional; without it the controller gets no clips from the scene.
            if (!clips.IsSequence()) {
                l.Fail(clips, "audioClips must be a list of sound names");
                return;
            }
            for (const auto& c : clips) {
                // Converting a list or map to a string would throw, so such an entry goes through
                // the lookup with an empty name instead.
                std::string name = c.IsScalar() ? c.as<std::string>() : "";
                auto clip = engine::SoundBank::Get(name);
                // Reading stops at the first unknown name. Skipping it would shift the clips after
                // it, so the clip meant for index 2 would answer to index 1.
                if (!clip) {
                    l.Fail(c, "unknown sound \"" + name + "\"");
                    return;
                }
                g.mAudioClips.push_back(clip);
            }
        }
        // Read last, so a failure in the clip list leaves the path unset.
        g.gamePanelPath = l.GetString(n, "gamePanel", "");
    });
    Plain<ui::UIController>("UIController");
    Plain<ads::Ads>("Ads");
    Plain<services::DebugLog>("DebugLog");
    Plain<services::Analytics>("Analytics");
    SceneLoader::RegisterComponent("GameManager", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        auto& m = o.AddComponent<services::GameManager>();
        // The component's own initial values serve as defaults, so a scene needs to name only the
        // settings it changes.
        m.cameraStartFieldOfView = l.GetFloat(n, "cameraStartFieldOfView", m.cameraStartFieldOfView);
        m.cameraStartOrthographicSize = l.GetFloat(n, "cameraStartOrthographicSize", m.cameraStartOrthographicSize);
        m.cameraOffset = l.GetVector3(n, "cameraOffset", m.cameraOffset);
    });
    SceneLoader::RegisterComponent("Achievements", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        auto& a = o.AddComponent<services::Achievements>();
        // Fields and keys are paired by position: both arrays must keep the same order, and the
        // loop bound must match their length.
        std::string* ids[] = {&a.ACHIEVEMENT_1, &a.ACHIEVEMENT_2, &a.ACHIEVEMENT_3, &a.ACHIEVEMENT_4, &a.ACHIEVEMENT_5};
        const char* keys[] = {"ACHIEVEMENT_1", "ACHIEVEMENT_2", "ACHIEVEMENT_3", "ACHIEVEMENT_4", "ACHIEVEMENT_5"};
        for (int i = 0; i < 5; ++i) *ids[i] = l.GetString(n, keys[i], "");
    });
    SceneLoader::RegisterComponent("Leaderboard", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        auto& b = o.AddComponent<services::Leaderboard>();
        b.LEADERBOARD_SINGLEPLAYER = l.GetString(n, "LEADERBOARD_SINGLEPLAYER", "");
        b.LEADERBOARD_MULTIPLAYER = l.GetString(n, "LEADERBOARD_MULTIPLAYER", "");
    });

    // The back buttons of the panels all lead to the same chain.
    engine::OperationRegistry::Register("UIController.OnBackButtonClicked", [](GameObject&, const engine::OperationArgs&) {
        // The controller is looked up at each press, not at registration, so the operation can be
        // bound before one exists and does nothing while there is none.
        if (auto* c = ui::UIController::Instance()) c->OnBackButtonClicked();
    });

    // The camera controller, the fireworks and the small animators; the in-game overlay's rematch.
    presentation::RegisterPresentationSceneReaders();
    // Looks its target up at call time in the same way, so a rematch without an in-game overlay is
    // ignored.
    engine::OperationRegistry::Register("GameUI.Rematch", [](GameObject&, const engine::OperationArgs&) {
        if (auto* g = ui::GameUI::Instance()) g->Rematch();
    });

    // From the main menu to a game.
    RegisterMenuSceneReaders();
}

}  // namespace scene
