#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "ui/ScreenUtil.h"

namespace services {

// Watches the screen and raises the screen events, keeps the display awake, holds the board
// camera's start values for the current game and starts the connectivity probe.
class GameManager : public engine::Component {
public:
    static constexpr float SCREEN_CHECK_INTERVAL = 0.2f;

    static GameManager* Instance();

    float cameraStartFieldOfView = 60;
    float cameraStartOrthographicSize = 50;
    engine::Vector3 cameraOffset{0, 0, -100};
    bool isInternetConnection() const { return mIsInternetConnection; }

    // The probe and the feedback upload arrive with the connectivity service.
    void TestInternetConnection(bool showInfoIfNoConnection);
    void SendFeedback(const std::string& email, const std::string& message);

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // For tests: whether the watches still run.
    bool Watching() const { return mCheckScreenOrientationChange || mCheckScreenResolutionChange; }
    void SetResolutionWatch(bool on) { mCheckScreenResolutionChange = on; }
    // How many orientation events the watch has raised, for automation.
    int OrientationEventCount() const { return mOrientationEvents; }
    ui::ScreenUtil::Orientation LastOrientation() const { return mPrevScreenOrientation; }

private:
    engine::Routine CheckScreenChange();

    bool mCheckScreenOrientationChange = false;
    ui::ScreenUtil::Orientation mPrevScreenOrientation = ui::ScreenUtil::Orientation::Portrait;
    bool mCheckScreenResolutionChange = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    bool mIsInternetConnection = false;
    int mOrientationEvents = 0;
};

}  // namespace services
