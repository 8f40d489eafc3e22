#pragma once

#include "engine/core/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace ui {

// Says that the network cannot be reached, with a retry; on only while its dialog shows. Opened
// when the player asks for something that needs the network while the last probe failed.
class NoInternetConnectionUI : public engine::Component {
public:
    // One turn of the busy indicator, in seconds.
    static constexpr float BUSY_PERIOD = 1.2f;

    static NoInternetConnectionUI* Instance();
    engine::GameObject* panel = nullptr;

    void Show();
    void Hide();
    void RetryConnection();
    // The probe's answer while the dialog shows: success closes it, failure offers Retry again.
    void OnConnectionChecked(bool isConnected);

    bool Busy() const;
    bool RetryUsable() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetBusy(bool busy);

    engine::Button* mRetryButton = nullptr;
    engine::GameObject* mBusyImage = nullptr;
};

}  // namespace ui
