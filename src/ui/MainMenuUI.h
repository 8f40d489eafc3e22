#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "ui/ScreenUtil.h"

namespace engine {
class GameObject;
struct Texture;
}  // namespace engine

namespace ui {

// The first screen: starts a game on this device, opens network play, settings, help and
// feedback, switches the sound, shares the store link and opens the store pages.
class MainMenuUI : public engine::Component {
public:
    static MainMenuUI* Instance();

    engine::GameObject* panel = nullptr;
    // The sound button's icons: 0 sound on, 1 sound off.
    std::array<std::shared_ptr<engine::Texture>, 2> mSoundSprite;

    void Show();
    // Shows the menu a frame later with `toastText` as a long toast; the flag has no effect.
    void Show(bool, const std::string& toastText);
    void Singleplayer();
    // The Wi-Fi and Online buttons: the connection screens of network play, by their operation.
    void NetworkPlay(const char* operation);
    void SwitchSound();
    void AndroidShare();
    void Rate();
    void MoreGames();
    void Settings();
    // The feedback button: the form, or the no-connection dialog while the last probe failed.
    void Feedback();

    // Places "Menu" and "Bottom" for the orientation and the banner, and the menu's buttons within.
    void PlaceGroups();
    // Which icon the sound button shows now (0 on, 1 off); -1 when it has none.
    int SoundIconIndex() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine ShowLater(std::string toastText);
    void SetSoundIcon(int index);
    void LayOutMenu(ScreenUtil::Orientation orientation, float inset);
    bool OpenPage(const char* settingKey, const char* operation);
};

}  // namespace ui
