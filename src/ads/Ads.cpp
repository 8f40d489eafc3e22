#include "ads/Ads.h"

#include <chrono>

#include "ads/FileTime.h"
#include "ads/GoogleAds.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "services/Error.h"
#include "services/Prefs.h"

namespace ads {

Ads* Ads::Instance() {
    return engine::InstanceOf<Ads>();
}

void Ads::Awake() {
    GetWorld().SetInstance(this);
    mInterstitialRequested = false;
    bannerAdProvider = AdProvider::Google;
    interstitialAdProvider = AdProvider::Google;
    // Read here because Start and the load, show and hide methods test it before touching the SDK.
    // Only the exact text "off" disables ads; an empty or different value leaves them on.
    mOff = GetWorld().Setting("ads") == "off";
}

void Ads::Start() {
    if (mOff) return;
    GoogleAds& g = GoogleAds::Instance();
    g.Initialize();
    // Set before the load, so that the loaded callback shows the banner as soon as it arrives.
    g.SetShowBannerWhenReady(true);
    LoadBanner();
}

void Ads::OnApplicationQuit() {
    DestroyAds();
    // A retry still waiting would otherwise load an ad again after the ads were destroyed.
    StopAllCoroutines();
}

void Ads::OnDestroy() {
    // Uses this component's own world rather than the current one. Release, unlike DestroyAds,
    // sends no banner visibility event, and it runs even when ads are off.
    GetWorld().Local<GoogleAds>().Release();
    GetWorld().ClearInstance(this);
}

void Ads::LoadBanner() {
    if (mOff) return;
    mStandIn.reset();
    bannerAdProvider = AdProvider::Google;
    GoogleAds::Instance().LoadBanner();
}

void Ads::ShowBanner() {
    if (mOff) return;
    GoogleAds& g = GoogleAds::Instance();
    if (g.HasBanner() && g.IsBannerLoaded()) {
        g.ShowBanner();
        return;
    }
    // No banner is ready yet, so the wish is recorded and the loaded callback does the showing. A
    // load already under way is left alone. After a failure the view still exists but is no longer
    // loading, so a new load starts at once.
    g.SetShowBannerWhenReady(true);
    if (!(g.IsBannerLoading() && g.HasBanner())) g.LoadBanner();
}

void Ads::HideBanner() {
    if (mOff) return;
    GoogleAds& g = GoogleAds::Instance();
    // Cleared even when no banner is visible, so that a load still in progress ends with the
    // banner hidden.
    g.SetShowBannerWhenReady(false);
    if (g.BannerVisible()) g.HideBanner();
}

void Ads::ReloadBanner() {
    ++mReloads;
    if (mOff || mStandIn) return;
    GoogleAds& g = GoogleAds::Instance();
    // Destroying the view makes LoadBanner create a new one instead of loading into the old one.
    g.DestroyBanner();
    g.SetShowBannerWhenReady(true);
    LoadBanner();
}

void Ads::LoadInterstitial() {
    if (mOff) return;
    mInterstitialRequested = true;
    interstitialAdProvider = AdProvider::Google;
    GoogleAds::Instance().LoadInterstitial();
    // The stamp marks the request, not the arrival of the ad. Retries and reloads on resume pass
    // through here as well, so each renews it.
    services::Prefs::Save(INTERSTITIAL_TIME_KEY, FileTime::Format(std::chrono::system_clock::now()));
}

void Ads::ShowInterstitial() {
    if (mOff || !mInterstitialRequested) return;
    // Spent even when nothing could be shown: a second leave without a new game shows nothing.
    mInterstitialRequested = false;
    GoogleAds::Instance().ShowInterstitial();
}

void Ads::DestroyAds() {
    if (mOff) return;
    GoogleAds::Instance().DestroyAds();
}

void Ads::DestroyInterstitial() {
    if (mOff) return;
    GoogleAds::Instance().DestroyInterstitial();
}

// A failure while a retry already waits restarts that wait, so failures never pile up into
// several retry chains loading side by side.
void Ads::GoogleBannerFailedToLoad() {
    mStandIn.reset();
    StopCoroutine(mBannerRetry);
    mBannerRetry = StartCoroutine(RetryBanner());
}

void Ads::GoogleInterstitialFailedToLoad() {
    StopCoroutine(mInterstitialRetry);
    mInterstitialRetry = StartCoroutine(RetryInterstitial());
}

engine::Routine Ads::RetryBanner() {
    // A load that fails again leads back to GoogleBannerFailedToLoad, so attempts repeat with this
    // 30-second pause until one succeeds.
    co_await engine::Wait::RealSeconds(AD_LOAD_TRY_DELAY);
    LoadBanner();
}

engine::Routine Ads::RetryInterstitial() {
    co_await engine::Wait::RealSeconds(AD_LOAD_TRY_DELAY);
    LoadInterstitial();
}

bool Ads::IsBannerVisible() const {
    if (mStandIn) return mStandIn->visible;
    return !mOff && bannerAdProvider == AdProvider::Google && GetWorld().Local<GoogleAds>().BannerVisible();
}

bool Ads::IsBannerLoading() const {
    if (mStandIn) return mStandIn->loading;
    if (mOff || bannerAdProvider != AdProvider::Google) return false;
    const GoogleAds& g = GetWorld().Local<GoogleAds>();
    // GoogleAds sets its loading flag even when the SDK gave it no banner, so the flag counts only
    // together with an existing view.
    return g.HasBanner() && g.IsBannerLoading();
}

bool Ads::IsGoogleBannerVisible() const {
    return !mOff && GetWorld().Local<GoogleAds>().BannerVisible();
}

float Ads::BannerHeight() const {
    if (mStandIn) return mStandIn->visible ? mStandIn->height : 0;
    if (mOff || bannerAdProvider != AdProvider::Google) return 0;
    // The height may be estimated through static ScreenUtil calls, which are handed no world, so
    // this component's world is made current for the call.
    engine::World::Scope scope(GetWorld());
    return GetWorld().Local<GoogleAds>().BannerHeight();
}

bool Ads::ShowBannerWhenReady() const {
    return !mOff && bannerAdProvider == AdProvider::Google &&
           GetWorld().Local<GoogleAds>().ShowBannerWhenReady();
}

void Ads::SetShowBannerWhenReady(bool value) {
    GetWorld().Local<GoogleAds>().SetShowBannerWhenReady(value);
}

bool Ads::IsInterstitialLoaded() const {
    if (mOff || interstitialAdProvider != AdProvider::Google) return false;
    const GoogleAds& g = GetWorld().Local<GoogleAds>();
    return g.HasInterstitial() && g.IsInterstitialLoaded();
}

void Ads::SetBannerState(bool visible, bool loading, float heightPixels) {
    mStandIn = StandIn{visible, loading, heightPixels};
}

void Ads::OnApplicationPause(bool paused) {
    // Only a return to the foreground with a loaded interstitial goes on; one still loading is not
    // requested again.
    if (paused || mOff || !IsInterstitialLoaded()) return;
    CheckInterstitialAge();
}

// Replaces an interstitial that has waited too long. If it was requested 45 minutes ago and the
// application has run for 2400 seconds, both limits are passed and a new one is loaded; at 20
// minutes it is kept. A missing, unreadable or future stamp leaves it as it is.
void Ads::CheckInterstitialAge() {
    std::string stamp = services::Prefs::Load(INTERSTITIAL_TIME_KEY, "");
    if (stamp.empty()) return;
    auto then = FileTime::Parse(stamp);
    if (!then) {
        services::Error("Ads", "OnApplicationPause", "fileTime-parse-error", false);
        return;
    }
    auto age = std::chrono::system_clock::now() - *then;
    // The system clock can be set back between the request and now, which puts the stamp in the
    // future.
    if (age < std::chrono::system_clock::duration::zero()) {
        services::Error("Ads", "OnApplicationPause", "time-span-is-negative", false);
        return;
    }
    double minutes = std::chrono::duration<double, std::ratio<60>>(age).count();
    if (minutes >= INTERSTITIAL_MAX_AGE_MINUTES &&
        GetWorld().Time().RealtimeSinceStartup() > RESUME_RELOAD_MIN_RUN_SECONDS)
        LoadInterstitial();
}

void RegisterAdsOperations() {
    using engine::GameObject;
    using engine::OperationArgs;
    // The component is looked up at each call, not at registration, so an operation acts on the
    // instance present at that moment and does nothing if there is none.
    auto bind = [](const char* name, void (Ads::*op)()) {
        engine::OperationRegistry::Register(name, [op](GameObject&, const OperationArgs&) {
            if (Ads* a = Ads::Instance()) (a->*op)();
        });
    };
    bind("Ads.LoadBanner", &Ads::LoadBanner);
    bind("Ads.ShowBanner", &Ads::ShowBanner);
    bind("Ads.HideBanner", &Ads::HideBanner);
    bind("Ads.ReloadBanner", &Ads::ReloadBanner);
    bind("Ads.LoadInterstitial", &Ads::LoadInterstitial);
    bind("Ads.ShowInterstitial", &Ads::ShowInterstitial);
    bind("Ads.DestroyAds", &Ads::DestroyAds);
}

}  // namespace ads
