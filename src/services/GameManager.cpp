/*
 * Polls the screen and turns changes into events. Start records the current size and orientation
 * as the baseline and launches the CheckScreenChange coroutine, which compares against it at every
 * interval. The two check flags select what is watched and also keep the loop alive.
 */
#include "services/GameManager.h"

#include "ads/Ads.h"
#include "engine/World.h"
#include "services/EventHandler.h"

namespace services {

using ui::ScreenUtil;

GameManager* GameManager::Instance() { return engine::InstanceOf<GameManager>(); }

void GameManager::Awake() { GetWorld().SetInstance(this); }
void GameManager::OnDestroy() { GetWorld().ClearInstance(this); }

void GameManager::Start() {
    GetWorld().SleepTimeout().SetNeverSleep(true);
    mScreenWidth = ScreenUtil::width();
    mScreenHeight = ScreenUtil::height();
    mPrevScreenOrientation = ScreenUtil::screenOrientation();
    // Set before the coroutine starts, because its loop ends as soon as it finds both flags false.
    mCheckScreenOrientationChange = true;
    mCheckScreenResolutionChange = false;
    StartCoroutine(CheckScreenChange());
    TestInternetConnection(false);
}

void GameManager::OnApplicationQuit() {
    mCheckScreenOrientationChange = false;
    mCheckScreenResolutionChange = false;
    StopAllCoroutines();
}

engine::Routine GameManager::CheckScreenChange() {
    while (mCheckScreenOrientationChange || mCheckScreenResolutionChange) {
        if (mCheckScreenOrientationChange && ScreenUtil::screenOrientation() != mPrevScreenOrientation) {
            // Stored before the event is raised, so the next pass does not report the same turn
            // again.
            mPrevScreenOrientation = ScreenUtil::screenOrientation();
            // A banner sized for the old orientation is replaced before anyone re-lays itself out.
            if (ads::Ads* ads = ads::Ads::Instance(); ads && (ads->IsBannerVisible() || ads->IsBannerLoading()))
                ads->ReloadBanner();
            ++mOrientationEvents;
            EventHandler::ScreenOrientationChanged(mPrevScreenOrientation);
        }
        int w = ScreenUtil::width(), h = ScreenUtil::height();
        bool changed = w != mScreenWidth || h != mScreenHeight;
        // A plain turn is not a new resolution: 1080 x 1920 becoming 1920 x 1080 counts as
        // swapped, while 1080 x 1800 would pass the test below if that check is on.
        bool swapped = w == mScreenHeight && h == mScreenWidth;
        if (mCheckScreenResolutionChange && changed && !swapped) {
            mScreenWidth = w;
            mScreenHeight = h;
            EventHandler::ScreenResolutionChanged(static_cast<float>(w), static_cast<float>(h));
        }
        co_await engine::Wait::Seconds(SCREEN_CHECK_INTERVAL);
    }
}

void GameManager::TestInternetConnection(bool) {}

void GameManager::SendFeedback(const std::string&, const std::string&) {}

}  // namespace services
