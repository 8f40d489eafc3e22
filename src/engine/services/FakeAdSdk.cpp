/*
 * An in-memory ad SDK that plays back scripted load outcomes and records the calls made to it in
 * counters and a log. Load only marks a request as pending; DispatchNotifications later settles it
 * with an outcome from a queue, or the standing one, and calls the ad's handler. The SDK keeps raw
 * pointers to its ads, which enter its lists on construction and leave them in Detach, so either
 * side may be destroyed first.
 */
#include "engine/services/FakeAdSdk.h"

#include <algorithm>

namespace engine {

// A null mSdk means detached: from then on calls change nothing and the height reads 0. Detach may
// run repeatedly, as it does when Destroy is followed by the destructor.
class FakeBannerAd : public IBannerAd {
public:
    explicit FakeBannerAd(FakeAdSdk& sdk) : mSdk(&sdk) { sdk.mBanners.push_back(this); }
    ~FakeBannerAd() override { Detach(); }

    void Load() override {
        if (!mSdk) return;
        ++mSdk->bannerLoads;
        mSdk->log.push_back("banner.load");
        // A count, not a flag: two loads before a dispatch yield two notifications, one per
        // dispatch.
        ++pending;
    }
    void Show() override {
        if (!mSdk) return;
        ++mSdk->bannerShows;
        mSdk->log.push_back("banner.show");
        shown = true;
    }
    void Hide() override {
        if (!mSdk) return;
        ++mSdk->bannerHides;
        mSdk->log.push_back("banner.hide");
        shown = false;
    }
    float HeightInPixels() const override { return mSdk ? mSdk->bannerHeightPixels : 0; }
    void Destroy() override {
        // Counted only while attached, so a second Destroy adds nothing, and neither does deletion
        // without Destroy.
        if (mSdk) {
            ++mSdk->bannersDestroyed;
            mSdk->log.push_back("banner.destroy");
        }
        Detach();
    }
    void Detach() {
        if (!mSdk) return;
        auto& list = mSdk->mBanners;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        mSdk = nullptr;
        pending = 0;
        shown = false;
    }

    int pending = 0;
    bool shown = false;

private:
    FakeAdSdk* mSdk;
};

class FakeInterstitialAd : public IInterstitialAd {
public:
    explicit FakeInterstitialAd(FakeAdSdk& sdk) : mSdk(&sdk) { sdk.mInterstitials.push_back(this); }
    ~FakeInterstitialAd() override { Detach(); }

    void Load() override {
        if (!mSdk) return;
        ++mSdk->interstitialLoads;
        mSdk->log.push_back("interstitial.load");
        ++pending;
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (!mSdk) return;
        mSdk->log.push_back("interstitial.show");
        // The attempt is logged above even with nothing loaded, but only a real showing is
        // counted. Clearing `loaded` allows one showing per load.
        if (!loaded) return;
        ++mSdk->interstitialShows;
        loaded = false;
    }
    void Destroy() override {
        if (mSdk) {
            ++mSdk->interstitialsDestroyed;
            mSdk->log.push_back("interstitial.destroy");
        }
        Detach();
    }
    void Detach() {
        if (!mSdk) return;
        auto& list = mSdk->mInterstitials;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        mSdk = nullptr;
        pending = 0;
        loaded = false;
    }

    int pending = 0;
    bool loaded = false;

private:
    FakeAdSdk* mSdk;
};

// Detach erases the ad from the SDK's list, so each loop walks a copy.
FakeAdSdk::~FakeAdSdk() {
    // Objects may outlive their SDK; they go quiet.
    for (FakeBannerAd* b : std::vector<FakeBannerAd*>(mBanners)) b->Detach();
    for (FakeInterstitialAd* i : std::vector<FakeInterstitialAd*>(mInterstitials)) i->Detach();
}

void FakeAdSdk::Initialize(std::function<void()> onComplete) {
    ++initializeCalls;
    log.push_back("initialize");
    // Completion is reported before Initialize returns.
    if (onComplete) onComplete();
}

std::unique_ptr<IBannerAd> FakeAdSdk::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
    ++bannersCreated;
    bannerUnit = adUnitId;
    log.push_back("banner.create");
    return std::make_unique<FakeBannerAd>(*this);
}

std::unique_ptr<IInterstitialAd> FakeAdSdk::CreateInterstitial(const std::string& adUnitId) {
    ++interstitialsCreated;
    interstitialUnit = adUnitId;
    log.push_back("interstitial.create");
    return std::make_unique<FakeInterstitialAd>(*this);
}

FakeAdSdk::Outcome FakeAdSdk::Next(std::deque<Outcome>& queue, Outcome standing) {
    if (queue.empty()) return standing;
    Outcome o = queue.front();
    // Hold stays at the front, so it keeps every later request of that kind waiting until the
    // queue itself is changed. With {Fail, Load} and two waiting banners, the first fails and the
    // second loads in the same dispatch.
    if (o != Outcome::Hold) queue.pop_front();
    return o;
}

bool FakeAdSdk::BannerOnScreen() const {
    return std::any_of(mBanners.begin(), mBanners.end(), [](const FakeBannerAd* b) { return b->shown; });
}

int FakeAdSdk::PendingBannerLoads() const {
    int n = 0;
    for (const FakeBannerAd* b : mBanners) n += b->pending;
    return n;
}

int FakeAdSdk::PendingInterstitialLoads() const {
    int n = 0;
    for (const FakeInterstitialAd* i : mInterstitials) n += i->pending;
    return n;
}

void FakeAdSdk::DispatchNotifications() {
    // A handler may destroy or create objects: work on a copy and skip those gone meanwhile.
    for (FakeBannerAd* b : std::vector<FakeBannerAd*>(mBanners)) {
        // The search compares addresses only and must come before reading `pending`, since the ad
        // may already be deleted. Ads created by a handler are not in the copy and wait for the
        // next dispatch.
        if (std::find(mBanners.begin(), mBanners.end(), b) == mBanners.end() || b->pending == 0) continue;
        Outcome o = Next(bannerQueue, bannerOutcome);
        if (o == Outcome::Hold) continue;
        // Lowered before the handler runs, so a Load called from inside it counts as a new
        // request.
        --b->pending;
        log.push_back(o == Outcome::Load ? "banner.loaded" : "banner.failed");
        // The handler is copied because it may destroy the ad that owns it; `b` is not touched
        // after the call. An outcome that is neither Load nor Fail reaches onAdLoaded with the
        // failure flag set.
        AdLoadHandler h = o == Outcome::Fail ? b->onAdFailedToLoad : b->onAdLoaded;
        if (h) h({o != Outcome::Load, o == Outcome::Load ? "" : "no fill"});
    }
    for (FakeInterstitialAd* i : std::vector<FakeInterstitialAd*>(mInterstitials)) {
        if (std::find(mInterstitials.begin(), mInterstitials.end(), i) == mInterstitials.end() ||
            i->pending == 0)
            continue;
        Outcome o = Next(interstitialQueue, interstitialOutcome);
        if (o == Outcome::Hold) continue;
        --i->pending;
        // Set before the handler, which can therefore call Show at once. A failed reload also
        // clears an ad loaded earlier.
        i->loaded = o == Outcome::Load;
        log.push_back(o == Outcome::Load ? "interstitial.loaded" : "interstitial.failed");
        AdLoadHandler h = o == Outcome::Fail ? i->onAdFailedToLoad : i->onAdLoaded;
        if (h) h({o != Outcome::Load, o == Outcome::Load ? "" : "no fill"});
    }
}

}  // namespace engine
