#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ads {

// The ad manager the rest of the game talks to: a bottom banner from start-up on and an
// interstitial requested at each game start and shown at most once per request when a game or a
// match is left. The deployment setting `ads` = `off` turns all of it off.
class Ads : public engine::Component {
public:
    enum class AdProvider { Google = 0, Facebook = 1 };

    static constexpr float AD_LOAD_TRY_DELAY = 30.0f;
    // The moment of the last interstitial load request, in the file-time form.
    static constexpr const char* INTERSTITIAL_TIME_KEY = "a_iallt";
    // How long an unshown interstitial may wait, and how long the application must have run, before
    // a return from the background asks for a fresh one.
    static constexpr double INTERSTITIAL_MAX_AGE_MINUTES = 30;
    static constexpr double RESUME_RELOAD_MIN_RUN_SECONDS = 1800;

    static Ads* Instance();

    AdProvider bannerAdProvider = AdProvider::Google;
    AdProvider interstitialAdProvider = AdProvider::Google;

    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void ReloadBanner();
    void LoadInterstitial();
    void ShowInterstitial();
    void DestroyAds();
    void DestroyInterstitial();
    void GoogleBannerFailedToLoad();
    void GoogleInterstitialFailedToLoad();

    bool IsBannerVisible() const;
    bool IsBannerLoading() const;
    bool IsGoogleBannerVisible() const;
    bool IsFacebookBannerVisible() const { return false; }
    float BannerHeight() const;
    bool ShowBannerWhenReady() const;
    void SetShowBannerWhenReady(bool value);
    bool IsInterstitialLoaded() const;
    bool InterstitialRequested() const { return mInterstitialRequested; }
    // False when the deployment turned advertising off.
    bool Enabled() const { return !mOff; }

    // How many banner reloads were asked for, for tests of their callers.
    int ReloadCount() const { return mReloads; }
    // Stands in for the SDK in tests of the screens: the banner reads as given until the next real
    // banner notification.
    void SetBannerState(bool visible, bool loading, float heightPixels);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine RetryBanner();
    engine::Routine RetryInterstitial();
    void CheckInterstitialAge();

    bool mInterstitialRequested = false;
    bool mOff = false;
    int mReloads = 0;
    engine::RoutineHandle mBannerRetry;
    engine::RoutineHandle mInterstitialRetry;
    struct StandIn {
        bool visible;
        bool loading;
        float height;
    };
    std::optional<StandIn> mStandIn;
};

// Binds the ad manager's operations by name ("Ads.ShowInterstitial", …) for the screens that call it.
void RegisterAdsOperations();

}  // namespace ads
