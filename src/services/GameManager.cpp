/*
 * Watches the screen for changes, probes the internet connection and uploads feedback. Each of
 * these runs as a coroutine, so waiting does not block the caller. Start records the screen's
 * state before the watcher begins to compare against it. A finished probe is stored, raised as an
 * event and perhaps shown as a toast; a finished upload reports to the toast and the feedback
 * form. The counters of running probes and uploads go up before the wait and down after it.
 */
#include "services/GameManager.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "ads/Ads.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "ui/FeedbackUI.h"
#include "ui/Toast.h"

namespace services {

using ui::ScreenUtil;

GameManager* GameManager::Instance() { return engine::InstanceOf<GameManager>(); }

void GameManager::Awake() { GetWorld().SetInstance(this); }
void GameManager::OnDestroy() { GetWorld().ClearInstance(this); }

void GameManager::Start() {
    GetWorld().SleepTimeout().SetNeverSleep(true);
    // Recorded before the coroutine starts; otherwise its first pass would compare against unset
    // values and report a change that did not happen.
    mScreenWidth = ScreenUtil::width();
    mScreenHeight = ScreenUtil::height();
    mPrevScreenOrientation = ScreenUtil::screenOrientation();
    mCheckScreenOrientationChange = true;
    // The size check starts switched off, so the watcher reports only orientation until this flag
    // is set.
    mCheckScreenResolutionChange = false;
    StartCoroutine(CheckScreenChange());
    TestInternetConnection(false);
}

void GameManager::OnApplicationQuit() {
    // With both flags down the watcher's loop condition fails; stopping the coroutines also ends
    // probes and uploads that are still waiting.
    mCheckScreenOrientationChange = false;
    mCheckScreenResolutionChange = false;
    StopAllCoroutines();
}

engine::Routine GameManager::CheckScreenChange() {
    while (mCheckScreenOrientationChange || mCheckScreenResolutionChange) {
        if (mCheckScreenOrientationChange && ScreenUtil::screenOrientation() != mPrevScreenOrientation) {
            // Stored before anyone is told, so that one turn of the screen is reported once.
            mPrevScreenOrientation = ScreenUtil::screenOrientation();
            // A banner sized for the old orientation is replaced before anyone re-lays itself out.
            if (ads::Ads* ads = ads::Ads::Instance(); ads && (ads->IsBannerVisible() || ads->IsBannerLoading()))
                ads->ReloadBanner();
            ++mOrientationEvents;
            EventHandler::ScreenOrientationChanged(mPrevScreenOrientation);
        }
        int w = ScreenUtil::width(), h = ScreenUtil::height();
        bool changed = w != mScreenWidth || h != mScreenHeight;
        // A plain rotation, such as 1080 x 1920 to 1920 x 1080, is not a new size. The stored size
        // stays as it was, so turning back is no change either.
        bool swapped = w == mScreenHeight && h == mScreenWidth;
        if (mCheckScreenResolutionChange && changed && !swapped) {
            mScreenWidth = w;
            mScreenHeight = h;
            EventHandler::ScreenResolutionChanged(static_cast<float>(w), static_cast<float>(h));
        }
        co_await engine::Wait::Seconds(SCREEN_CHECK_INTERVAL);
    }
}

// Accepts a setting only if the whole text is a finite number above zero: "2.5" gives 2.5, while
// "5s", "0", "-1" and "inf" give the fallback.
double GameManager::Timeout(const char* key, double fallback) const {
    std::string text = GetWorld().Setting(key);
    if (text.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // A bad value must not turn into "wait for ever".
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0) return fallback;
    return v;
}

// Any status from 1 to 399 counts as success, so a 302 passes while a 404 or 500 does not.
bool GameManager::RequestSucceeded(const engine::WebRequest& request) {
    return request.IsDone() && request.Answered() && request.ResponseCode() > 0 && request.ResponseCode() < 400;
}

void GameManager::TestInternetConnection(bool showInfoIfNoConnection) {
    StartCoroutine(CheckInternetConnection(
        [this, showInfoIfNoConnection](bool isConnected) { OnProbeEnded(isConnected, showInfoIfNoConnection); }));
}

// The callback is taken by value because the coroutine outlives the call: a reference to the
// caller's temporary would dangle after the wait.
engine::Routine GameManager::CheckInternetConnection(std::function<void(bool)> action) {
    ++mProbesRunning;
    auto request = GetWorld().Http().Get(GetWorld().Setting("probe_url"),
                                         Timeout("http_total_timeout", DEFAULT_TOTAL_TIMEOUT),
                                         Timeout("http_connect_timeout", DEFAULT_CONNECT_TIMEOUT));
    co_await engine::Wait::Request(request);
    --mProbesRunning;
    // The request is still held here, so its result can be read after the wait. An empty callback
    // is allowed.
    if (action) action(RequestSucceeded(*request));
}

void GameManager::OnProbeEnded(bool isConnected, bool showInfoIfNoConnection) {
    // Set before the event is raised, so listeners that ask the manager already see the new state.
    // The event follows every finished probe, even if the state is the same as before.
    mIsInternetConnection = isConnected;
    mLastProbe = isConnected;
    EventHandler::InternetConnectionStatusChanged(isConnected);
    if (!isConnected && showInfoIfNoConnection)
        if (ui::Toast* toast = ui::Toast::Instance()) toast->Show(NO_CONNECTION_TEXT, ui::Toast::DURATION_SHORT, true);
}

void GameManager::SendFeedback(const std::string& email, const std::string& message) {
    const engine::ApplicationInfo& app = GetWorld().Application();
    const engine::SystemInfo& system = GetWorld().System();
    engine::FormFields form = {{"a", app.productName},        {"av", app.version},
                               {"e", email},                  {"m", message},
                               {"dm", system.deviceModel},    {"dt", system.deviceType},
                               {"os", system.operatingSystem}};
    StartCoroutine(UploadFeedback(std::move(form)));
}

// Owns its form for the same reason as the probe owns its callback: the caller has returned before
// the upload ends.
engine::Routine GameManager::UploadFeedback(engine::FormFields form) {
    ++mUploadsRunning;
    auto request = GetWorld().Http().PostForm(GetWorld().Setting("feedback_url"), form,
                                              Timeout("http_total_timeout", DEFAULT_TOTAL_TIMEOUT),
                                              Timeout("http_connect_timeout", DEFAULT_CONNECT_TIMEOUT));
    co_await engine::Wait::Request(request);
    --mUploadsRunning;
    // Looked up only after the wait, since either object may have come or gone in the meantime;
    // both may be null.
    ui::Toast* toast = ui::Toast::Instance();
    ui::FeedbackUI* feedbackForm = ui::FeedbackUI::Instance();
    if (RequestSucceeded(*request)) {
        if (toast) toast->Show(FEEDBACK_SENT_TEXT, ui::Toast::DURATION_LONG);
        if (feedbackForm) {
            feedbackForm->ClearFeedback();
            feedbackForm->Hide();
        }
    } else {
        if (toast) toast->Show(FEEDBACK_FAILED_TEXT, ui::Toast::DURATION_LONG);
        // After a failure the form is neither cleared nor hidden, and sending is enabled again so
        // the player can retry.
        if (feedbackForm) feedbackForm->EnableSend();
    }
}

// Joins the words with each first letter in upper case and the rest in lower case: "my BOARD game"
// becomes "MyBoardGame". Doubled spaces give empty words, which add nothing.
std::string GameManager::GetGameNameNoSpaceFormat(const std::string& productName) {
    std::string out;
    size_t start = 0;
    // `<=` lets an empty name or a trailing space end in one empty word; substr accepts a start
    // equal to the size. After the last word, start is size + 1 and the loop ends.
    while (start <= productName.size()) {
        size_t end = productName.find(' ', start);
        if (end == std::string::npos) end = productName.size();
        std::string word = productName.substr(start, end - start);
        for (size_t i = 0; i < word.size(); ++i) {
            // toupper and tolower are undefined for negative values, which a plain char can hold
            // for bytes above 127.
            unsigned char c = static_cast<unsigned char>(word[i]);
            out += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
        }
        start = end + 1;
    }
    return out;
}

std::string GameManager::GetGameNameNoSpaceFormat() const {
    return GetGameNameNoSpaceFormat(GetWorld().Application().productName);
}

void RegisterGameManagerOperations() {
    engine::OperationRegistry::Register("GameManager.TestInternetConnection",
                                        [](engine::GameObject&, const engine::OperationArgs& args) {
                                            // A missing argument reads as 0, which makes the probe
                                            // silent; any other number asks for the toast on
                                            // failure.
                                            if (GameManager* m = GameManager::Instance())
                                                m->TestInternetConnection(args.Int(0, 0) != 0);
                                        });
}

}  // namespace services
