#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/net/NetSession.h"

namespace engine {
class GameObject;
}

namespace multiplayer_ui {

// The way into network play from the main menu's Wi-Fi and Online buttons: the player's name,
// asked once and kept under the match's name preference; the choice of hosting or joining; and
// the session that the host and join screens open and leave.
class NetPlayUI : public engine::Component {
public:
    using Medium = multiplayer::NetSession::Medium;
    static constexpr const char* NAME_PANEL = "NetNamePanel";
    static constexpr const char* CHOICE_PANEL = "NetChoicePanel";

    static NetPlayUI* Instance();

    engine::GameObject* namePanel = nullptr;
    engine::GameObject* choicePanel = nullptr;

    // Makes the transport of a medium; null when this build lacks it. Tests put a fake network here.
    std::function<std::shared_ptr<multiplayer::NetTransport>(Medium)> makeTransport;

    // A screen the command line opens straight away (after the first frame, the name asked first
    // when none is kept).
    struct Opening {
        enum class Kind { None, LanHost, LanJoin, OnlineCreate, OnlineJoin };
        Kind kind = Kind::None;
        std::string target;  // the address or the code to join
    };
    void OpenAtStart(Opening opening) { mOpening = std::move(opening); }

    // The main menu's buttons.
    void ShowWifi() { Enter(Medium::Lan); }
    void ShowOnline() { Enter(Medium::Online); }
    void ShowChoice(Medium medium);
    Medium medium() const { return mMedium; }

    // The name panel; `then` runs once a name is kept. `changing`: opened to change a kept name.
    void AskName(std::function<void()> then, bool changing = false);
    void ConfirmName();
    // What the name panel says is wrong with what was typed; empty when nothing is.
    std::string NameNote() const;

    // The choice panel's buttons.
    void Host();
    void Join();
    // The back action on one of the network screens; false when none of them is shown.
    bool Back();
    // The network screen shown now (one of the four panels), or null.
    engine::GameObject* ShownPanel() const;

    // The session, opened with the player's name, and left.
    void StartHosting(Medium medium);
    void StartJoining(Medium medium, const std::string& target);
    void LeaveSession();
    static std::string KeptName();

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Enter(Medium medium);
    void Open(const Opening& opening);
    void LayOut();
    void SetText(engine::GameObject* under, const char* path, const std::string& text);
    std::shared_ptr<multiplayer::NetTransport> MakeTransport(Medium medium);
    bool IsOwnPanel(const engine::GameObject* panel) const;

    Medium mMedium = Medium::Lan;
    Opening mOpening;
    std::function<void()> mAfterName;
    bool mChangingName = false;
    std::string mNameNote;
    // What the last frame showed, so that the clearing of a match left here does not take the
    // player to the main menu.
    engine::GameObject* mLastPanel = nullptr;
    multiplayer::Multiplayer::State mLastState = multiplayer::Multiplayer::State::StandBy;
};

// Registers the scene readers of the three connection screens and their bound operations
// ("NetPlayUI.ShowWifi", "NetPlayUI.ShowOnline", "NetPlayUI.Back"); safe to call more than once.
void RegisterNetPlayScreens();

}  // namespace multiplayer_ui
