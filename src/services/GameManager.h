#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Http.h"
#include "engine/core/Math.h"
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

    static constexpr const char* NO_CONNECTION_TEXT = "No internet connection";
    static constexpr const char* FEEDBACK_SENT_TEXT = "Thank you for your feedback";
    static constexpr const char* FEEDBACK_FAILED_TEXT = "Feedback failed to send, check internet connection";
    // Used when the deployment sets no time-out of its own (or a bad one), in seconds.
    static constexpr double DEFAULT_CONNECT_TIMEOUT = 10;
    static constexpr double DEFAULT_TOTAL_TIMEOUT = 30;

    // Starts a connectivity probe and returns at once.
    void TestInternetConnection(bool showInfoIfNoConnection);
    // The probe's routine: fetches the probe page and calls `action` once, when the request ends.
    engine::Routine CheckInternetConnection(std::function<void(bool)> action);
    // Posts the feedback form with the application's and the device's description; returns at once.
    void SendFeedback(const std::string& email, const std::string& message);
    // The product name's words run together, each capitalised: "big board GAME" gives "BigBoardGame".
    static std::string GetGameNameNoSpaceFormat(const std::string& productName);
    std::string GetGameNameNoSpaceFormat() const;
    // A request that finished with an answer whose status is below 400.
    static bool RequestSucceeded(const engine::WebRequest& request);

    // For automation: probes still waiting, and the outcome of the last one to end (none yet: empty).
    int ProbesRunning() const { return mProbesRunning; }
    std::optional<bool> LastProbeResult() const { return mLastProbe; }
    int UploadsRunning() const { return mUploadsRunning; }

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
    engine::Routine UploadFeedback(engine::FormFields form);
    void OnProbeEnded(bool isConnected, bool showInfoIfNoConnection);
    // The deployment's time-outs (http_connect_timeout, http_total_timeout), in seconds.
    double Timeout(const char* key, double fallback) const;

    bool mCheckScreenOrientationChange = false;
    ui::ScreenUtil::Orientation mPrevScreenOrientation = ui::ScreenUtil::Orientation::Portrait;
    bool mCheckScreenResolutionChange = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    bool mIsInternetConnection = false;
    int mOrientationEvents = 0;
    int mProbesRunning = 0;
    int mUploadsRunning = 0;
    std::optional<bool> mLastProbe;
};

// Binds "GameManager.TestInternetConnection(showInfo)" for the dialogs that probe again.
void RegisterGameManagerOperations();

}  // namespace services
