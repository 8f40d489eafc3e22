/*
 * Builds a ready-to-step world from the command-line options and connects the game to the scene
 * loader and the state dump. CreateAppWorld calls RegisterAll first, because the loader can build
 * just the component types registered by then. It next fills in missing services, creates the
 * world, sets screen and seed, loads the scene, and last attaches the keeper of saved games. The
 * registered dump sections are small functions that run later, when a dump is asked for, and look
 * up the live objects at that moment. The operation that continues a saved game also lives here,
 * since it joins the save, the setup and the running controller.
 */
#include "app/AppWorld.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "app/AdsNet.h"
#include "app/Dump.h"
#include "app/MenuDump.h"
#include "app/MpCommands.h"
#include "app/NetPlayCommands.h"
#include "engine/io/AssetDir.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/BoardKeyboard.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "game/SaveKeeper.h"
#include "game/Palette.h"
#include "platform/sdl/PictureDecoder.h"
#include "engine/render/Camera.h"
#include "engine/io/PreferenceStore.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/UiSceneReaders.h"
#include "engine/io/WorldSceneReaders.h"
#include "multiplayer/MultiplayerSceneReaders.h"
#include "multiplayer_ui/NetPlayUI.h"
#include "scene/GameSceneReaders.h"
#include "services/GameManager.h"
#include "ui/Toast.h"
#include "ui/UIController.h"
#include "ui/MenuScreens.h"

namespace app {

namespace {
// Collects the rules state of the running game. Without a game controller the whole section is
// null; with a controller but no board, "seats" is an empty object.
nlohmann::ordered_json DumpGame() {
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return nullptr;
    static const char* STATES[] = {"Menu", "Running", "Ended"};
    nlohmann::ordered_json seats = nlohmann::ordered_json::object();
    game::Board* board = game::Board::Instance();
    // Seats count from 1, and the test of `board` inside the condition makes the loop end at once
    // when there is no board.
    for (int s = 1; board && s <= board->PlayersCount(); ++s) {
        game::Player* p = board->GetPlayer(s);
        if (!p) continue;
        nlohmann::ordered_json pieces = nlohmann::ordered_json::array();
        // A missing or inactive piece is written as -1 rather than skipped, so the index in the
        // array still matches the index in the player's piece list.
        for (const game::Piece* piece : p->pieces) pieces.push_back(piece && piece->active ? piece->position : -1);
        seats[std::to_string(s)] = {{"playing", p->isPlaying()}, {"ai", p->isAI},          {"name", p->playerName},
                                    {"colorIndex", p->colorIndex}, {"finished", p->hasFinished}, {"pieces", pieces}};
    }
    // Four decimals are enough for colours and keep dumps comparable as text: 0.123456 becomes
    // 1234.56, then 1235, then 0.1235.
    auto round = [](float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; };
    const engine::Color& h = gc->highlightColor;
    // The state name is found by using the enum value as an index into STATES. The names must
    // follow the order of the enum, and a new state needs its name there, or the lookup reads past
    // the array.
    return {{"gameState", STATES[static_cast<int>(gc->gameState)]},
            {"gameType", gc->gameType == game::GameType::Singleplayer ? "Singleplayer" : "Multiplayer"},
            {"variant", gc->GameVariant},
            {"currentPlayerId", gc->currentPlayerId},
            {"playersTurnAlternation", gc->PlayersTurnAlternation},
            {"multiplePieceCaptureAllowed", gc->MultiplePieceCaptureAllowed},
            {"passingPiecesCaptureForfeiture", gc->PassingPiecesCaptureForfeiture},
            {"seats", seats},
            {"selected", gc->currentPiece ? nlohmann::ordered_json{gc->currentPiece->playerId, gc->currentPiece->id}
                                          : nlohmann::ordered_json(nullptr)},
            {"highlighted", gc->currentDotsPositions},
            {"highlightColor", {round(h.r), round(h.g), round(h.b), round(h.a)}},
            {"result", gc->ResultText().empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(gc->ResultText())}};
}
// The board camera as the player sees it: projection, zoom, place, roll and the seat-based roll.
nlohmann::ordered_json DumpCamera(engine::World& world) {
    // A scene may have no main camera; the section is then null instead of an object of made-up
    // values.
    engine::Camera* cam = world.MainCamera();
    if (!cam) return nullptr;
    // Adding 0 turns a rounded -0 into 0, so that dumps compare as text.
    auto round = [](float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0 + 0.0; };
    // Indexed by the value of BoardRotation, so the order here must stay that of the enum.
    static const char* ROTATIONS[] = {"None", "Clockwise", "Anticlockwise", "UpsideDown"};
    // The camera can exist without a game, for example in a scene that has no controller;
    // "boardRotation" is null then and the other values are still written.
    game::GameController* gc = game::GameController::Instance();
    engine::Vector3 p = cam->Object().Position();
    const engine::Color& b = cam->backgroundColor;
    return {{"orthographic", cam->orthographic},
            {"orthographicSize", round(cam->orthographicSize)},
            {"fieldOfView", round(cam->fieldOfView)},
            {"position", {round(p.x), round(p.y), round(p.z)}},
            {"roll", round(cam->Object().Roll() * engine::DEG2RAD)},
            {"background", {round(b.r), round(b.g), round(b.b), round(b.a)}},
            {"boardRotation", gc ? nlohmann::ordered_json(ROTATIONS[static_cast<int>(gc->BoardRotation)])
                                 : nlohmann::ordered_json(nullptr)}};
}
}  // namespace

// The once_flag makes the registration happen a single time per process, however many worlds are
// created. The order of the calls matters: sections are written to the dump in the order of their
// registration, so moving a call moves its keys in the output.
void RegisterAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterWorldSceneReaders();
        engine::RegisterUiSceneReaders();
        scene::RegisterGameSceneReaders();
        platform::sdl::RegisterPictureDecoder();
        // The section keeps its shape without a toast: no toast and an empty text both give a null
        // text, and the queue counts as 0.
        RegisterDumpSection("toast", [](engine::World&) {
            ui::Toast* t = ui::Toast::Instance();
            std::string text = t ? t->CurrentText() : "";
            return nlohmann::ordered_json{{"text", text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text)},
                                  {"queued", t ? t->Queued() : 0}};
        });
        // Reports the orientation last recorded by the game manager and how many orientation
        // events it has counted, so a script can tell a repeated event from a real change.
        RegisterDumpSection("screenWatch", [](engine::World&) {
            services::GameManager* m = services::GameManager::Instance();
            if (!m) return nlohmann::ordered_json(nullptr);
            bool landscape = m->LastOrientation() == ui::ScreenUtil::Orientation::Landscape;
            return nlohmann::ordered_json{{"orientation", landscape ? "Landscape" : "Portrait"},
                                          {"orientationEvents", m->OrientationEventCount()}};
        });
        // The sections find their objects through Instance(). DumpWorld and DumpSection open a
        // World::Scope on the dumped world before they run a section.
        RegisterDumpSection("game", [](engine::World&) { return DumpGame(); });
        RegisterDumpSection("mainPanel", [](engine::World&) {
            // Two steps can come up empty, the controller and its active panel; either one gives
            // null.
            ui::UIController* c = ui::UIController::Instance();
            engine::GameObject* p = c ? c->ActivePanel() : nullptr;
            return p ? nlohmann::ordered_json(p->Name()) : nlohmann::ordered_json(nullptr);
        });
        RegisterDumpSection("camera", [](engine::World& w) { return DumpCamera(w); });
        RegisterAdsAndNet();
        ui::RegisterMenuScreens();
        RegisterMenuDumpSections();
        // Writes the computer level for a seat whether or not the computer plays it. The "game"
        // section tells which seats are computer seats.
        RegisterDumpSection("computer", [](engine::World&) {
            game::AIController* ai = game::AIController::Instance();
            game::Board* board = game::Board::Instance();
            if (!ai) return nlohmann::ordered_json(nullptr);
            nlohmann::ordered_json levels = nlohmann::ordered_json::object();
            // Before a board is set up there is no player count, so the levels of the full
            // MAX_SEATS are written. The loop is also capped at MAX_SEATS, whatever count the
            // board reports.
            int seats = board && board->PlayersCount() > 0 ? board->PlayersCount() : rules::MAX_SEATS;
            for (int s = 1; s <= seats && s <= rules::MAX_SEATS; ++s)
                levels[std::to_string(s)] = game::AIController::LevelName(ai->SeatLevel(s));
            return nlohmann::ordered_json{{"levels", levels}, {"thinking", ai->IsThinking()}};
        });
        // The multiplayer layer: its components, the "mp" command, and the "errors" and "multiplayer" sections.
        multiplayer::RegisterMultiplayerSceneReaders();
        multiplayer_ui::RegisterNetPlayScreens();
        RegisterMpCommands();
        // The variant screen's "Continue": the saved game at the same turn.
        engine::OperationRegistry::Register("SaveKeeper.Continue", [](engine::GameObject& o, const engine::OperationArgs&) {
            engine::World& world = o.GetWorld();
            engine::World::Scope scope(world);
            game::SaveKeeper* keeper = world.GetInstance<game::SaveKeeper>();
            game::GameController* gc = world.GetInstance<game::GameController>();
            // TakeSave fills both: `save` holds the setup and history as stored, `replayed` the
            // rules state that ResumeAt continues from.
            game::SavedGame save;
            rules::Game replayed;
            if (!keeper || !gc || !keeper->TakeSave(save, replayed)) {
                // Nothing can be continued, so the button that offers it is hidden. The variants
                // panel stays open and the player can still start a new game.
                if (engine::GameObject* b = world.Find("UI/Canvas/GameVariantsPanel/LoadGameButton")) b->SetActive(false);
                return;
            }
            // Translates the save into the same GameSetup that a new game uses, so a continued
            // game starts through the same path as any other.
            GameSetup setup;
            setup.variant = save.variant;
            setup.alternation = save.options.alternation;
            setup.multipleCapture = save.options.multipleCapture;
            setup.forfeiture = save.options.forfeiture;
            for (size_t i = 0; i < save.seats.size(); ++i) {
                // The save lists seats from index 0 while the game counts them from 1, so the
                // entry at index 2 is seat 3.
                int s = static_cast<int>(i) + 1;
                if (save.seats[i].playing) setup.seats.push_back(s);
                if (save.seats[i].ai) setup.aiSeats.push_back(s);
                // Names are added for idle seats too, which keeps the name at index i with seat i
                // + 1. The two seat lists hold seat numbers instead and may have gaps.
                setup.names.push_back(save.seats[i].name);
                // The saved list may be longer than the table of levels; entries past its end
                // carry no level over.
                if (i < setup.levels.size()) setup.levels[i] = static_cast<rules::AiLevel>(save.seats[i].level);
            }
            std::string error;
            if (engine::GameObject* panel = world.Find("UI/Canvas/GameVariantsPanel")) panel->SetActive(false);
            if (!StartSetupGame(world, setup, error)) {
                std::fprintf(stderr, "dotjump: cannot continue the saved game: %s\n", error.c_str());
                return;
            }
            // Colours are restored after the start, on the players of the new game. A colour index
            // below 1 means that the save names no colour, and the seat keeps what the start gave
            // it.
            for (size_t i = 0; i < save.seats.size(); ++i)
                if (save.seats[i].colorIndex >= 1)
                    gc->SetPlayerColor(static_cast<int>(i) + 1, save.seats[i].colorIndex, game::PaletteColor(save.seats[i].colorIndex));
            // Runs after the loop above, once the seats have their saved colours.
            gc->SetHighlightColor();
            // The second argument is the number of history entries: a save with 12 entries resumes
            // with 12.
            gc->ResumeAt(replayed, static_cast<int>(save.history.size()));
            // Last, when the game stands at the saved turn, the keeper gets the save back to go on
            // from it.
            keeper->Continue(save);
        });
        // The keyboard on the board: whether it takes the keys now, the cursor, the selection.
        RegisterDumpSection("keyboard", [](engine::World&) {
            game::BoardKeyboard* k = game::BoardKeyboard::Instance();
            game::GameController* gc = game::GameController::Instance();
            if (!k || !gc) return nlohmann::ordered_json(nullptr);
            // A negative number means "no position" and becomes null. Point 0 is a real point and
            // stays 0.
            auto orNull = [](int v) { return v >= 0 ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr); };
            return nlohmann::ordered_json{
                {"takesKeys", k->TakesKeys()},
                {"cursor", orNull(k->Cursor())},
                {"shown", k->CursorShown()},
                {"selected", gc->currentPiece ? nlohmann::ordered_json{gc->currentPiece->playerId, gc->currentPiece->id}
                                              : nlohmann::ordered_json(nullptr)}};
        });
        // Network play: `net host|join|online|start`, `until`, and the "transport" section, after the others.
        RegisterNetPlayCommands();
        RegisterNetPlayDumpSection();
    });
}

// Applies the layers from weakest to strongest, so a later one wins over an earlier one. Faults in
// the two files are reported and the run goes on; a bad override ends the load, because the user
// typed it for this run.
std::shared_ptr<engine::DeploymentSettings> LoadDeploymentSettings(const AppOptions& options, std::string& error) {
    auto settings = std::make_shared<engine::DeploymentSettings>();
    std::string fault;
    // The built-in file ships with the game: without it the build is broken, but the game still runs.
    if (!settings->LoadFile(engine::AssetDir() / "settings.conf", true, fault))
        std::fprintf(stderr, "dotjump: settings: %s\n", fault.c_str());
    if (options.userSettings) {
        std::filesystem::path user = engine::DeploymentSettings::UserFile();
        // Clears what a failed load of the built-in file left behind, so the message below speaks
        // of the user's file alone.
        fault.clear();
        // UserFile() may be empty, and then there is nothing to load. The `false` marks the file
        // as one that, unlike the built-in settings, is not part of the game.
        if (!user.empty() && !settings->LoadFile(user, false, fault))
            std::fprintf(stderr, "dotjump: settings: %s (the file is left out)\n", fault.c_str());
    }
    // Overrides are applied in the order given, and the first one refused stops the loop with its
    // reason in `error`.
    for (const std::string& o : options.settingOverrides)
        if (!settings->Override(o, error)) return nullptr;
    return settings;
}

// Services that the caller passes are kept as they are; here just the preferences and the settings
// are filled in when missing. On failure the half-built world is freed by its unique_ptr and the
// caller gets null.
std::unique_ptr<engine::World> CreateAppWorld(const AppOptions& options, engine::WorldServices services,
                                              std::string& error) {
    RegisterAll();
    if (!services.prefs) {
        std::filesystem::path file = options.prefsFile;
        // Three cases: a given file is used, a windowed run without one takes the default path,
        // and a headless run without one keeps the path empty, so it neither reads nor changes the
        // user's preferences.
        if (file.empty() && !options.headless) file = engine::PreferenceStore::DefaultPath();
        services.prefs = std::make_shared<engine::PreferenceStore>(file);
    }
    if (!services.settings) {
        // A null here comes from a refused override, and `error` already holds the reason.
        auto settings = LoadDeploymentSettings(options, error);
        if (!settings) return nullptr;
        services.settings = std::move(settings);
    }
    // `services` is moved from here on and must not be read again; take what you need from the
    // world instead.
    auto world = std::make_unique<engine::World>(std::move(services));
    // Screen and seed are set before the scene is loaded, so components that ask for the screen
    // size or a random number while loading already get those of this run.
    world->SetScreen({options.screenWidth, options.screenHeight, options.dpi});
    if (options.seeded) world->Rng().Seed(options.seed);

    // A given scene path is used as it stands, while the default one is looked up under the asset
    // folder.
    std::filesystem::path scene = options.sceneFile.empty() ? engine::AssetDir() / "scenes" / "main.yaml" : options.sceneFile;
    engine::SceneLoader loader(*world);
    if (!loader.LoadFile(scene)) {
        error = loader.Error();
        return nullptr;
    }
    // The quick game is scheduled rather than started here, and only after the scene has loaded,
    // since it needs the scene's objects.
    if (options.quickGame) ScheduleSetupGame(*world, *options.quickGame);
    // The keeper is added in code and sits on the controller's object, so it lives as long as the
    // controller. A scene without a controller gets none, and the continue operation then finds
    // nothing to take.
    if (game::GameController* gc = world->GetInstance<game::GameController>()) {
        auto& keeper = gc->Object().AddComponent<game::SaveKeeper>();
        // Follows the same three cases as the preferences: the given file, the default path for a
        // windowed run, or an empty path for a headless run, where nothing is kept.
        keeper.path = options.saveFile.empty() && !options.headless ? game::DefaultSavePath() : options.saveFile;
    }
    return world;
}

}  // namespace app
