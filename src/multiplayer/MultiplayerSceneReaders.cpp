/*
 * Connects the scene loader to the multiplayer classes in two ways. Component readers build a
 * component on a game object from its YAML node, once the node's field names have been checked.
 * Operations tie a name used in the scene to a method call on the one live instance of a class.
 * That instance is looked up when the operation runs, not when it is registered, so registration
 * can come before any of these objects exist, and an operation without its instance does nothing.
 */
#include "multiplayer/MultiplayerSceneReaders.h"

#include "engine/io/SceneLoader.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer_ui/Chat.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"

namespace multiplayer {

namespace {
using engine::GameObject;
using engine::OperationArgs;
using engine::OperationRegistry;
using engine::SceneLoader;
using multiplayer_ui::MultiplayerGameSetupUI;

// Wraps f in an operation that first asks for the current match. The reference given to f is
// therefore valid for that call, and f needs no null check of its own. OnChat and OnSetup below
// follow the same pattern for their classes.
template <class F>
void OnMatch(const char* name, F f) {
    // Captured by value because the stored operation outlives this call; a reference to f would
    // dangle once OnMatch returns.
    OperationRegistry::Register(name, [f](GameObject&, const OperationArgs& a) {
        if (Multiplayer* m = Multiplayer::Instance()) f(*m, a);
    });
}
template <class F>
void OnChat(const char* name, F f) {
    // The game object that triggered the operation is ignored: the chat is found through
    // Instance(), so a button anywhere in the scene can drive it.
    OperationRegistry::Register(name, [f](GameObject&, const OperationArgs& a) {
        if (multiplayer_ui::Chat* c = multiplayer_ui::Chat::Instance()) f(*c, a);
    });
}
template <class F>
void OnSetup(const char* name, F f) {
    // The setup screen is looked up anew on each run, so a screen that was replaced since
    // registration is not called through an old pointer.
    OperationRegistry::Register(name, [f](GameObject&, const OperationArgs& a) {
        if (MultiplayerGameSetupUI* ui = MultiplayerGameSetupUI::Instance()) f(*ui, a);
    });
}
}  // namespace

// Must run before a scene that uses these names is loaded. The strings are the link to the scene
// data: renaming one here without changing the scenes breaks that binding.
void RegisterMultiplayerSceneReaders() {
    SceneLoader::RegisterComponent("MultiplayerCommunication", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        // An empty list means the component takes no fields. When the check fails the reader
        // returns before AddComponent, so the object stays without the component.
        if (!l.CheckFields(n, std::vector<std::string_view>{})) return;
        o.AddComponent<MultiplayerCommunication>();
    });
    SceneLoader::RegisterComponent("Multiplayer", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        if (!l.CheckFields(n, std::vector<std::string_view>{"connectionProblemPanel", "hostConnectionInfoPanel", "differentAppVersionPanel"}))
            return;
        // The panels are kept as paths, not as objects, and a field left out gives an empty path.
        // A new field has to be added both to the list above and to the reads below.
        auto& m = o.AddComponent<Multiplayer>();
        m.connectionProblemPanelPath = l.GetString(n, "connectionProblemPanel", "");
        m.hostConnectionInfoPanelPath = l.GetString(n, "hostConnectionInfoPanel", "");
        m.differentAppVersionPanelPath = l.GetString(n, "differentAppVersionPanel", "");
    });
    SceneLoader::RegisterComponent("MultiplayerGameSetupUI", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        if (!l.CheckFields(n, std::vector<std::string_view>{})) return;
        o.AddComponent<MultiplayerGameSetupUI>();
    });
    SceneLoader::RegisterComponent("Chat", [](GameObject& o, const YAML::Node& n, SceneLoader& l) {
        if (!l.CheckFields(n, std::vector<std::string_view>{"messageTemplate"})) return;
        auto& c = o.AddComponent<multiplayer_ui::Chat>();
        // The template is optional. The component has already been added at this point, so a
        // template that cannot be read is reported against its own node while the chat itself
        // stays on the object.
        if (const YAML::Node t = n["messageTemplate"]) {
            std::string error;
            if (!c.messageTemplate.Read(t, error)) l.Fail(t, "messageTemplate: " + error);
        }
    });
    using multiplayer_ui::Chat;
    // Without an argument the panel is shown. With one, the text must be exactly "true" to show
    // it, so "false", "True" and "1" each hide it.
    OnChat("Chat.SetPanelVisibility", [](Chat& c, const OperationArgs& a) { c.SetPanelVisibility(a.values.empty() || a.values[0] == "true"); });
    OnChat("Chat.SwitchVisibility", [](Chat& c, const OperationArgs&) { c.SwitchVisibility(); });
    OnChat("Chat.ShowChat", [](Chat& c, const OperationArgs&) { c.ShowChat(); });
    OnChat("Chat.HideChat", [](Chat& c, const OperationArgs&) { c.HideChat(); });
    // A missing argument becomes an empty message, which keeps values[0] from being read on an
    // empty list.
    OnChat("Chat.AddMessage", [](Chat& c, const OperationArgs& a) { c.AddMessage(a.values.empty() ? std::string() : a.values[0]); });
    OnChat("Chat.SendMessage", [](Chat& c, const OperationArgs&) { c.SendMessage(); });
    OnChat("Chat.ShowTouchKeyboard", [](Chat& c, const OperationArgs&) { c.ShowTouchKeyboard(); });
    OnChat("Chat.Clear", [](Chat& c, const OperationArgs&) { c.Clear(); });

    OnMatch("Multiplayer.LeaveMatch", [](Multiplayer& m, const OperationArgs&) { m.LeaveMatch(); });
    OnMatch("Multiplayer.ChangeGameVariant", [](Multiplayer& m, const OperationArgs&) { m.ChangeGameVariant(); });
    OnMatch("Multiplayer.ChangeGameRules", [](Multiplayer& m, const OperationArgs&) { m.ChangeGameRules(); });
    // Separate from Multiplayer.ChangeGameVariant above, which takes nothing from the scene; this
    // one hands the scene's argument to a different method.
    OnMatch("Multiplayer.OnChangeGameVariant", [](Multiplayer& m, const OperationArgs& a) { m.OnChangeGameVariant(a.Int(0, 1)); });
    OnMatch("Multiplayer.OnGameRulesChanged", [](Multiplayer& m, const OperationArgs&) { m.OnGameRulesChanged(); });
    OnMatch("Multiplayer.RematchRequest", [](Multiplayer& m, const OperationArgs&) { m.RematchRequest(); });
    OnMatch("Multiplayer.SetMyParticipantReadyToPlay", [](Multiplayer& m, const OperationArgs&) { m.SetMyParticipantReadyToPlay(); });
    OnMatch("Multiplayer.DifferentAppVersionNegativeButtonClicked",
            [](Multiplayer& m, const OperationArgs&) { m.DifferentAppVersionNegativeButtonClicked(); });
    OnMatch("Multiplayer.DifferentAppVersionPositiveButtonClicked",
            [](Multiplayer& m, const OperationArgs&) { m.DifferentAppVersionPositiveButtonClicked(); });
    // The quit-to-menu dialog says goodbye to everyone before it leaves the match.
    OperationRegistry::Register("MultiplayerCommunication.SendMessageToAll", [](GameObject&, const OperationArgs& a) {
        // None of the three helpers looks up MultiplayerCommunication, so the instance check is
        // written out here. The scene's argument is passed on as the first parameter.
        if (MultiplayerCommunication* c = MultiplayerCommunication::Instance()) c->SendMessageToAll(a.Int(0), nullptr);
    });
    OnSetup("MultiplayerGameSetupUI.Show", [](MultiplayerGameSetupUI& u, const OperationArgs&) { u.Show(); });
    OnSetup("MultiplayerGameSetupUI.StartGame", [](MultiplayerGameSetupUI& u, const OperationArgs&) { u.StartGame(); });
    OnSetup("MultiplayerGameSetupUI.ResetPlayer", [](MultiplayerGameSetupUI& u, const OperationArgs& a) { u.ResetPlayer(a.Int(0)); });
    OnSetup("MultiplayerGameSetupUI.SetPlayerReady", [](MultiplayerGameSetupUI& u, const OperationArgs& a) { u.SetPlayerReady(a.Int(0)); });
    OnSetup("MultiplayerGameSetupUI.PlayButtonClick", [](MultiplayerGameSetupUI& u, const OperationArgs&) { u.PlayButtonClick(); });
    OnSetup("MultiplayerGameSetupUI.PlayToggleClicked", [](MultiplayerGameSetupUI& u, const OperationArgs& a) { u.PlayToggleClicked(a.Int(0)); });
    OnSetup("MultiplayerGameSetupUI.PlayerNameOnEndEdit",
            [](MultiplayerGameSetupUI& u, const OperationArgs& a) { u.PlayerNameOnEndEdit(a.Int(0)); });
    OnSetup("MultiplayerGameSetupUI.ChangeMyParticipantColor",
            [](MultiplayerGameSetupUI& u, const OperationArgs&) { u.ChangeMyParticipantColor(); });
    OnSetup("MultiplayerGameSetupUI.OnColorPicked", [](MultiplayerGameSetupUI& u, const OperationArgs& a) { u.OnColorPicked(a.Int(0)); });
}

}  // namespace multiplayer
