/*
 * Connects the menu screens to the scene system: component readers by type name, operations by
 * "Screen.Operation" name, and sources for the pictures the screens show. An operation holds only
 * a member pointer and finds the screen's instance when it is fired. Registration therefore does
 * not depend on the screens existing yet. The texture source keeps its results in a cache of its
 * own behind a mutex.
 */
#include "scene/MenuSceneReaders.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/ui/Image.h"
#include "engine/io/SceneLoader.h"
#include "scene/BoardPictures.h"
#include "ui/ColorPicker.h"
#include "ui/GameRulesUI.h"
#include "ui/GameSetupUI.h"
#include "ui/GameVariantUI.h"
#include "ui/MultiplayerColorPicker.h"

namespace scene {

namespace {
using engine::GameObject;
using engine::OperationArgs;

// Passes an empty list of allowed fields to the check, and adds the component only if the node
// gets through it.
template <class T>
void Plain(const char* type) {
    engine::SceneLoader::RegisterComponent(type, [](GameObject& o, const YAML::Node& n, engine::SceneLoader& l) {
        if (l.CheckFields(n, std::vector<std::string_view>{})) o.AddComponent<T>();
    });
}

// Binds "Screen.Operation" to a member of the screen's single instance, with no argument or one int.
template <class T>
void Op(const std::string& name, void (T::*f)()) {
    // `f` is copied into the lambda, as the parameter is gone by the time the operation fires.
    // Without an instance of the screen the call is dropped.
    engine::OperationRegistry::Register(name, [f](GameObject&, const OperationArgs&) {
        if (T* t = T::Instance()) (t->*f)();
    });
}
// The member's signature picks between the two overloads, so the bindings below look alike. This
// one hands on the operation's first argument: fired with 3, it calls the member with 3.
template <class T>
void Op(const std::string& name, void (T::*f)(int)) {
    engine::OperationRegistry::Register(name, [f](GameObject&, const OperationArgs& a) {
        if (T* t = T::Instance()) (t->*f)(a.Int(0));
    });
}
}  // namespace

void RegisterMenuSceneReaders() {
    // The string is the type name under which a scene asks for the component, so renaming one
    // means changing the scenes that use it.
    Plain<ui::GameVariantUI>("GameVariantUI");
    Plain<ui::GameSetupUI>("GameSetupUI");
    Plain<ui::GameRulesUI>("GameRulesUI");
    Plain<ui::ColorPicker>("ColorPicker");
    Plain<ui::MultiplayerColorPicker>("MultiplayerColorPicker");

    Op<ui::GameVariantUI>("GameVariantUI.Show", &ui::GameVariantUI::Show);
    Op<ui::GameVariantUI>("GameVariantUI.OnVariantSelected", &ui::GameVariantUI::OnVariantSelected);
    Op<ui::GameSetupUI>("GameSetupUI.Show", &ui::GameSetupUI::Show);
    Op<ui::GameSetupUI>("GameSetupUI.StartGame", &ui::GameSetupUI::StartGame);
    Op<ui::GameSetupUI>("GameSetupUI.AIToggleChanged", &ui::GameSetupUI::AIToggleChanged);
    Op<ui::GameSetupUI>("GameSetupUI.ChangePlayerColor", &ui::GameSetupUI::ChangePlayerColor);
    Op<ui::GameSetupUI>("GameSetupUI.CycleLevel", &ui::GameSetupUI::CycleLevel);
    Op<ui::GameRulesUI>("GameRulesUI.Show", &ui::GameRulesUI::Show);
    Op<ui::GameRulesUI>("GameRulesUI.Hide", &ui::GameRulesUI::Hide);
    Op<ui::GameRulesUI>("GameRulesUI.LoadPrefs", &ui::GameRulesUI::LoadPrefs);
    Op<ui::GameRulesUI>("GameRulesUI.LoadColors", &ui::GameRulesUI::LoadColors);
    Op<ui::GameRulesUI>("GameRulesUI.SetRules", &ui::GameRulesUI::SetRules);
    Op<ui::GameRulesUI>("GameRulesUI.PlayersTurnAlternationChange", &ui::GameRulesUI::PlayersTurnAlternationChange);
    Op<ui::GameRulesUI>("GameRulesUI.ChangeBackgroundColor", &ui::GameRulesUI::ChangeBackgroundColor);
    Op<ui::GameRulesUI>("GameRulesUI.ChangeLineColor", &ui::GameRulesUI::ChangeLineColor);
    // Run by every camera set-up, also before the rule panel exists.
    engine::OperationRegistry::Register("GameRulesUI.ApplyStoredColors",
                                        [](GameObject&, const OperationArgs&) { ui::GameRulesUI::ApplyStoredColors(); });
    Op<ui::ColorPicker>("ColorPicker.Cancel", &ui::ColorPicker::Cancel);
    Op<ui::ColorPicker>("ColorPicker.Confirm", &ui::ColorPicker::Confirm);
    Op<ui::MultiplayerColorPicker>("MultiplayerColorPicker.Cancel", &ui::MultiplayerColorPicker::Cancel);
    Op<ui::MultiplayerColorPicker>("MultiplayerColorPicker.Confirm", &ui::MultiplayerColorPicker::Confirm);

    engine::Image::RegisterTextureSource("hsv", [](int w, int h) {
        // One per size, shared by every world: the picker only reads it.
        static std::mutex lock;
        // Width and height are keyed in order, so 64 x 32 and 32 x 64 are two separate textures.
        // Entries are not removed, which keeps each texture alive after its users let go of it.
        static std::map<std::pair<int, int>, std::shared_ptr<engine::Texture>> cache;
        // Held while the texture is made as well, so two threads asking for one size cannot both
        // make it.
        std::lock_guard<std::mutex> g(lock);
        auto& slot = cache[{w, h}];
        if (!slot) slot = ui::ColorPicker::MakeHsvTexture(w, h);
        return slot;
    });
    RegisterBoardPictures();
}

}  // namespace scene
