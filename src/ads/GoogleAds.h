#pragma once

#include <memory>

#include "engine/services/AdSdk.h"

namespace ads {

// The adapter that drives the advertising SDK and holds the ad state: one per world, made when it
// is first used. Every notification of the SDK arrives on the main thread.
class GoogleAds {
public:
    static constexpr float BANNER_HEIGHT_UNDER_400 = 32;
    static constexpr float BANNER_HEIGHT_UNDER_720 = 50;
    static constexpr float BANNER_HEIGHT_OVER_720 = 90;

    static GoogleAds& Instance();

    GoogleAds() = default;
    ~GoogleAds();
    GoogleAds(const GoogleAds&) = delete;
    GoogleAds& operator=(const GoogleAds&) = delete;

    void Initialize();
    void LoadBanner();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void ReloadBanner();
    void DestroyBanner();
    void LoadInterstitial();
    void RequestInterstitial();
    bool ShowInterstitial();
    void ShowInterstitialWhenReady();
    void DestroyInterstitial();
    void DestroyAds();
    // Lets go of the SDK's objects without telling anyone: the scene is being unloaded.
    void Release();

    void HandleOnAdLoaded(const engine::AdLoadEvent& args);
    void HandleOnAdFailedToLoad(const engine::AdLoadEvent& args);
    void HandleInterstitialOnAdLoaded(const engine::AdLoadEvent& args);
    void HandleInterstitialOnAdFailedToLoad(const engine::AdLoadEvent& args);

    bool BannerVisible() const { return mBannerVisible; }
    // Sets the flag and raises the banner event with the value.
    void SetBannerVisible(bool visible);
    bool ShowBannerWhenReady() const { return mShowBannerWhenReady; }
    void SetShowBannerWhenReady(bool v) { mShowBannerWhenReady = v; }
    // The banner height estimate for this screen, in density-independent points.
    static float BannerTypeHeight();
    // Pixels: 0 while not shown, else the SDK's measure, else the estimate.
    float BannerHeight() const;
    bool IsBannerLoaded() const { return mBannerLoaded; }
    bool IsBannerLoading() const { return mIsBannerLoading; }
    bool HasBanner() const { return mBannerView != nullptr; }
    bool HasInterstitial() const { return mInterstitial != nullptr; }
    bool IsInterstitialLoaded() const;
    bool IsInterstitialLoading() const { return mIsInterstitialLoading; }
    // Interstitials this world has put on screen, for automation.
    int InterstitialsShown() const { return mInterstitialsShown; }

private:
    std::unique_ptr<engine::IBannerAd> mBannerView;
    bool mBannerVisible = false;
    bool mBannerLoaded = false;
    bool mIsBannerLoading = false;
    bool mShowBannerWhenReady = true;
    std::unique_ptr<engine::IInterstitialAd> mInterstitial;
    bool mIsInterstitialLoading = false;
    bool mShowInterstitialWhenReady = false;
    int mInterstitialsShown = 0;
};

}  // namespace ads
