/*
 * Connects the menu screens to the scene loader by name: component types that scenes can place,
 * and operations that can be run by a string such as "SettingsUI.Show". The operations hold no
 * screen pointer; each looks up the instance when it runs.
 */
#include "ui/MenuScreens.h"

#include <mutex>

#include "engine/io/SceneLoader.h"
#include "game/AutoMove.h"
#include "ui/InfoUI.h"
#include "ui/MainMenuUI.h"
#include "ui/NoInternetConnectionUI.h"
#include "ui/QuitGameUI.h"
#include "ui/QuitToMainMenuUI.h"
#include "ui/SettingsUI.h"

namespace ui {

namespace {
// Reader for a component that takes no settings from the scene. The empty list is what CheckFields
// compares the node with, and the component is added only if that check passes.
template <class T>
void Plain(const char* type) {
    engine::SceneLoader::RegisterComponent(type, [](engine::GameObject& o, const YAML::Node& n, engine::SceneLoader& l) {
        if (l.CheckFields(n, std::vector<std::string_view>{})) o.AddComponent<T>();
    });
}

// "Screen.Operation" runs `op` on the screen's instance, when there is one.
template <class T, class F>
void Op(const std::string& name, F op) {
    // `op` is captured by value because the registered function outlives this call. Looking up the
    // instance on each run lets registration come before the scene is loaded; without an instance
    // the operation does nothing.
    engine::OperationRegistry::Register(name, [op](engine::GameObject&, const engine::OperationArgs& args) {
        if (T* t = T::Instance()) op(*t, args);
    });
}
}  // namespace

void RegisterMenuScreens() {
    static std::once_flag once;
    // Repeated calls, also from several threads, register everything a single time.
    std::call_once(once, [] {
        Plain<MainMenuUI>("MainMenuUI");
        Plain<SettingsUI>("SettingsUI");
        Plain<InfoUI>("InfoUI");
        Plain<QuitGameUI>("QuitGameUI");
        Plain<QuitToMainMenuUI>("QuitToMainMenuUI");
        Plain<NoInternetConnectionUI>("NoInternetConnectionUI");
        Plain<game::AutoMove>("AutoMove");
        using Args = engine::OperationArgs;
        Op<MainMenuUI>("MainMenuUI.Show", [](MainMenuUI& m, const Args&) { m.Show(); });
        // Argument 0 is the flag as an integer, argument 1 the toast text. The text may be left
        // out and is then passed as an empty string; the count is checked before it is read.
        Op<MainMenuUI>("MainMenuUI.ShowWithToast", [](MainMenuUI& m, const Args& a) {
            m.Show(a.Int(0) != 0, a.Count() > 1 ? a.String(1) : std::string());
        });
        Op<MainMenuUI>("MainMenuUI.Singleplayer", [](MainMenuUI& m, const Args&) { m.Singleplayer(); });
        Op<MainMenuUI>("MainMenuUI.Settings", [](MainMenuUI& m, const Args&) { m.Settings(); });
        Op<SettingsUI>("SettingsUI.Show", [](SettingsUI& s, const Args&) { s.Show(); });
        Op<InfoUI>("InfoUI.Show", [](InfoUI& i, const Args&) { i.Show(); });
        Op<QuitGameUI>("QuitGameUI.Show", [](QuitGameUI& q, const Args&) { q.Show(); });
        Op<QuitGameUI>("QuitGameUI.Hide", [](QuitGameUI& q, const Args&) { q.Hide(); });
        Op<QuitGameUI>("QuitGameUI.QuitGame", [](QuitGameUI& q, const Args&) { q.QuitGame(); });
        Op<QuitToMainMenuUI>("QuitToMainMenuUI.Show", [](QuitToMainMenuUI& q, const Args&) { q.Show(); });
        Op<QuitToMainMenuUI>("QuitToMainMenuUI.Hide", [](QuitToMainMenuUI& q, const Args&) { q.Hide(); });
        Op<QuitToMainMenuUI>("QuitToMainMenuUI.QuitToMainMenu", [](QuitToMainMenuUI& q, const Args&) { q.QuitToMainMenu(); });
        Op<NoInternetConnectionUI>("NoInternetConnectionUI.Show", [](NoInternetConnectionUI& n, const Args&) { n.Show(); });
        Op<NoInternetConnectionUI>("NoInternetConnectionUI.Hide", [](NoInternetConnectionUI& n, const Args&) { n.Hide(); });
        Op<NoInternetConnectionUI>("NoInternetConnectionUI.RetryConnection",
                                   [](NoInternetConnectionUI& n, const Args&) { n.RetryConnection(); });
    });
}

}  // namespace ui
