/*
 * Owns one banner and one interstitial made by the current world's ad SDK and tracks their state.
 * A load creates the ad object if there is none, attaches callbacks and starts loading; the
 * callbacks then update the flags and show or hide the banner. The wish to show a banner is kept
 * apart from its loaded state, so it can be given before the ad arrives. Failures are passed to
 * Ads, which does the waiting and retrying. The callbacks capture this object, so every teardown
 * path clears them before destroying the ad.
 */
#include "ads/GoogleAds.h"

#include "ads/Ads.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "ui/ScreenUtil.h"

namespace ads {

using ui::ScreenUtil;

// Must be called with a current world; each world keeps its own object.
GoogleAds& GoogleAds::Instance() {
    return engine::World::Current()->Local<GoogleAds>();
}

GoogleAds::~GoogleAds() {
    Release();
}

namespace {
// Null without a current world, in which case the request methods create nothing.
engine::IAdSdk* Sdk() {
    engine::World* w = engine::World::Current();
    return w ? &w->AdSdk() : nullptr;
}
std::string Setting(const char* key) {
    engine::World* w = engine::World::Current();
    return w ? w->Setting(key) : std::string();
}
}  // namespace

void GoogleAds::Initialize() {
    if (engine::IAdSdk* sdk = Sdk()) sdk->Initialize([] {});
}

void GoogleAds::RequestBanner() {
    engine::IAdSdk* sdk = Sdk();
    if (!sdk) return;
    mBannerView = sdk->CreateBanner(Setting("ad_banner_unit"), engine::AdSize::AnchoredAdaptiveFullWidth,
                                    engine::AdPosition::Bottom);
    if (!mBannerView) return;
    // Attached before any Load call, so no result can be missed.
    mBannerView->onAdLoaded = [this](const engine::AdLoadEvent& e) { HandleOnAdLoaded(e); };
    mBannerView->onAdFailedToLoad = [this](const engine::AdLoadEvent& e) { HandleOnAdFailedToLoad(e); };
}

void GoogleAds::LoadBanner() {
    if (!mBannerView) RequestBanner();
    // The flags are set before Load, so a callback arriving during that call is not overwritten
    // afterwards.
    mBannerLoaded = false;
    mIsBannerLoading = true;
    if (mBannerView) mBannerView->Load();
}

void GoogleAds::HandleOnAdLoaded(const engine::AdLoadEvent& args) {
    // A load event can itself carry a failure, which is treated just like the separate failure
    // callback.
    if (args.failure) {
        HandleOnAdFailedToLoad(args);
        return;
    }
    mBannerLoaded = true;
    mIsBannerLoading = false;
    // The wish may have changed while the ad was loading, so it is read only now.
    if (mShowBannerWhenReady)
        ShowBanner();
    else
        HideBanner();
}

// The view is kept, so the retry started by Ads loads into the same one. Listeners hear that the
// banner is gone before that retry is scheduled.
void GoogleAds::HandleOnAdFailedToLoad(const engine::AdLoadEvent&) {
    mIsBannerLoading = false;
    mBannerVisible = false;
    mBannerLoaded = false;
    services::EventHandler::OnAdBannerVisibilityChanged(false);
    if (Ads* a = Ads::Instance()) a->GoogleBannerFailedToLoad();
}

// Changes the flag and tells the listeners together, so the two agree. The event is sent even when
// the value stays the same.
void GoogleAds::SetBannerVisible(bool visible) {
    mBannerVisible = visible;
    services::EventHandler::OnAdBannerVisibilityChanged(visible);
}

void GoogleAds::ShowBanner() {
    // Recorded before the check, so a call made too early still takes effect when the banner
    // loads.
    mShowBannerWhenReady = true;
    if (mBannerView && mBannerLoaded) {
        if (Ads* a = Ads::Instance()) a->bannerAdProvider = Ads::AdProvider::Google;
        mBannerView->Show();
        SetBannerVisible(true);
    }
}

void GoogleAds::HideBanner() {
    mShowBannerWhenReady = false;
    if (mBannerView) {
        mBannerView->Hide();
        SetBannerVisible(false);
    }
}

// Leaves the wish to show as it was; callers that want the next banner shown set it themselves.
void GoogleAds::DestroyBanner() {
    SetBannerVisible(false);
    mBannerLoaded = false;
    mIsBannerLoading = false;
    if (mBannerView) {
        mBannerView->onAdLoaded = nullptr;
        mBannerView->onAdFailedToLoad = nullptr;
        mBannerView->Destroy();
        mBannerView.reset();
    }
}

void GoogleAds::ReloadBanner() {
    // With nothing loaded or loading there is no banner to replace.
    if (!mBannerLoaded && !mIsBannerLoading) return;
    DestroyBanner();
    mShowBannerWhenReady = true;
    LoadBanner();
}

// Estimates the banner height in density-independent points, where one point is dpi / 160 pixels.
// A landscape screen 1080 pixels high at 480 dpi has 360 points and, with a diagonal under 7, gets
// the lowest class; at 420 dpi it has about 411 points and gets the middle one. Small portrait
// screens get the middle class whatever their height.
float GoogleAds::BannerTypeHeight() {
    float diagonal = ScreenUtil::displaySize();
    float dpi = ScreenUtil::dpi();
    float height = static_cast<float>(ScreenUtil::height());
    bool portrait = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait;
    if (diagonal > 0 && dpi > 0) {
        float points = height / (dpi / 160.0f);
        if (portrait && diagonal < 7) return BANNER_HEIGHT_UNDER_720;
        if (points <= 400 && diagonal < 7) return BANNER_HEIGHT_UNDER_400;
        if (points <= 720) return BANNER_HEIGHT_UNDER_720;
        return BANNER_HEIGHT_OVER_720;
    }
    // Without a usable diagonal and density the limits apply to raw pixels. A height of 1080 then
    // gives the middle class in portrait but the tallest in landscape.
    if (portrait && height <= 1080) return BANNER_HEIGHT_UNDER_720;
    if (height <= 400) return BANNER_HEIGHT_UNDER_400;
    if (height <= 720) return BANNER_HEIGHT_UNDER_720;
    return BANNER_HEIGHT_OVER_720;
}

// Zero while hidden, so layouts reserve no space. The SDK's own measurement comes first; otherwise
// the estimate is turned into pixels, so 50 points at 320 dpi become 100. With no known density
// the estimate is returned unscaled.
float GoogleAds::BannerHeight() const {
    if (!mBannerVisible) return 0;
    if (mBannerView) {
        float measured = mBannerView->HeightInPixels();
        if (measured > 0) return measured;
    }
    float estimate = BannerTypeHeight();
    float dpi = ScreenUtil::dpi();
    return dpi > 0 ? estimate * dpi / 160.0f : estimate;
}

void GoogleAds::RequestInterstitial() {
    engine::IAdSdk* sdk = Sdk();
    if (!sdk) return;
    mInterstitial = sdk->CreateInterstitial(Setting("ad_interstitial_unit"));
    if (!mInterstitial) return;
    mInterstitial->onAdLoaded = [this](const engine::AdLoadEvent& e) { HandleInterstitialOnAdLoaded(e); };
    mInterstitial->onAdFailedToLoad = [this](const engine::AdLoadEvent& e) {
        HandleInterstitialOnAdFailedToLoad(e);
    };
}

void GoogleAds::LoadInterstitial() {
    // An existing object is loaded again, so its callbacks stay attached.
    if (!mInterstitial) RequestInterstitial();
    mIsInterstitialLoading = true;
    if (mInterstitial) mInterstitial->Load();
}

void GoogleAds::HandleInterstitialOnAdLoaded(const engine::AdLoadEvent& args) {
    mIsInterstitialLoading = false;
    if (args.failure) {
        if (Ads* a = Ads::Instance()) a->GoogleInterstitialFailedToLoad();
        return;
    }
    if (mShowInterstitialWhenReady) {
        // The wish is used up before showing, so a later load does not show an ad by itself.
        mShowInterstitialWhenReady = false;
        ShowInterstitial();
    }
}

void GoogleAds::HandleInterstitialOnAdFailedToLoad(const engine::AdLoadEvent&) {
    mIsInterstitialLoading = false;
    if (Ads* a = Ads::Instance()) a->GoogleInterstitialFailedToLoad();
}

bool GoogleAds::IsInterstitialLoaded() const {
    return mInterstitial && mInterstitial->IsLoaded();
}

bool GoogleAds::ShowInterstitial() {
    // Returns false and counts nothing when no ad is ready; it neither waits nor starts a load.
    if (!mInterstitial || !mInterstitial->IsLoaded()) return false;
    mInterstitial->Show();
    ++mInterstitialsShown;
    return true;
}

void GoogleAds::ShowInterstitialWhenReady() {
    if (mInterstitial) {
        if (mInterstitial->IsLoaded()) ShowInterstitial();
        return;
    }
    mShowInterstitialWhenReady = true;
    if (!mIsInterstitialLoading) LoadInterstitial();
}

void GoogleAds::DestroyInterstitial() {
    mIsInterstitialLoading = false;
    if (mInterstitial) {
        // Cleared first, so an event during or after Destroy cannot start a retry.
        mInterstitial->onAdLoaded = nullptr;
        mInterstitial->onAdFailedToLoad = nullptr;
        mInterstitial->Destroy();
        mInterstitial.reset();
    }
}

void GoogleAds::DestroyAds() {
    DestroyBanner();
    DestroyInterstitial();
}

// Frees both ads like DestroyAds but sends no visibility event. Ads::OnDestroy and the destructor
// both call it; the second call finds empty pointers and only resets the flags.
void GoogleAds::Release() {
    if (mBannerView) {
        mBannerView->onAdLoaded = nullptr;
        mBannerView->onAdFailedToLoad = nullptr;
        mBannerView->Destroy();
        mBannerView.reset();
    }
    if (mInterstitial) {
        mInterstitial->onAdLoaded = nullptr;
        mInterstitial->onAdFailedToLoad = nullptr;
        mInterstitial->Destroy();
        mInterstitial.reset();
    }
    mBannerVisible = mBannerLoaded = mIsBannerLoading = mIsInterstitialLoading = false;
}

}  // namespace ads
