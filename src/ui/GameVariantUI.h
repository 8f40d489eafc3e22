#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace ui {

// The choice of the board variant: a main panel between the main menu and the seat setup, or an
// overlay over the multiplayer setup that reports the choice to the match.
class GameVariantUI : public engine::Component {
public:
    static GameVariantUI* Instance();

    engine::GameObject* panel = nullptr;

    // Set by the multiplayer layer when it wakes: this device is in an online match and is not its
    // server, so its choice of variant is not sent.
    std::function<bool()> onlineNotServer;
    // Set by a connection screen while its host picks the board of the match it starts: the screen
    // takes the choice itself (it starts the match once every newcomer is greeted); true if taken.
    std::function<bool(int)> takeMatchVariant;

    void Show();
    void OnVariantSelected(int variant);
    // The display name of one of the eight variants; empty for any other number.
    std::string GetVariantName(int variant) const;
    const std::vector<std::pair<int, std::string>>& Variants() const { return mVariants; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LayOutGrid();
    void SetScrollInset();

    std::vector<std::pair<int, std::string>> mVariants;
};

}  // namespace ui
