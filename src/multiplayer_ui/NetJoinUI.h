#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "multiplayer/net/LanDiscovery.h"
#include "multiplayer/net/NetSession.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

namespace multiplayer_ui {

// Joining a match: on this network the games that discovery finds (a list to click) and an
// address typed by hand, online the code the creator gave; then connecting, joined and waiting
// for the host to start, or why it failed, in words a player understands.
class NetJoinUI : public engine::Component {
public:
    using Medium = multiplayer::NetSession::Medium;
    static constexpr const char* PANEL = "NetJoinPanel";
    static constexpr size_t FOUND_ROWS = 4;
    // The deployment setting of where discovery asks (the broadcast address by default; empty: nowhere).
    static constexpr const char* DISCOVERY_SETTING = "lan_discovery_address";

    static NetJoinUI* Instance();

    engine::GameObject* panel = nullptr;

    // Shows the screen; with a `target` (an address, a code) it is typed in and joined at once.
    void Show(Medium medium, const std::string& target = "");
    // The join button (and Return in the field): joins what the field holds.
    void JoinClicked();
    // A row of the games found: joins that game.
    void JoinFound(size_t row);

    Medium medium() const { return mMedium; }
    // What the screen shows, for automation.
    std::vector<std::string> FoundGames() const;
    std::string FieldText() const;
    std::string StatusText() const;
    bool JoinUsable() const;
    bool Discovering() const { return mDiscovery.Running(); }

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The texts, once the session has taken in this frame's news.
    void LateUpdate() override;

private:
    void Refresh();
    void LayOut();
    void StartDiscovery();
    bool Busy() const;

    Medium mMedium = Medium::Lan;
    engine::InputField* mField = nullptr;
    multiplayer::LanDiscovery mDiscovery;
    std::vector<std::string> mFoundTargets;
    // Set by a join that could not begin (an empty field); cleared by the next try.
    std::string mNote;
};

}  // namespace multiplayer_ui
