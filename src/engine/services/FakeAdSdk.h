#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/services/AdSdk.h"

namespace engine {

class FakeBannerAd;
class FakeInterstitialAd;

// An advertising SDK for tests and scripted runs: every load waits until the world's next frame and
// then ends as scripted (the next queued outcome, else the standing one); Hold keeps it waiting.
// It records every call so that tests can check what the ad manager asked for.
class FakeAdSdk : public IAdSdk {
public:
    enum class Outcome { Hold, Load, Fail, FailAsLoaded };

    FakeAdSdk() = default;
    ~FakeAdSdk() override;
    FakeAdSdk(const FakeAdSdk&) = delete;
    FakeAdSdk& operator=(const FakeAdSdk&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<IBannerAd> CreateBanner(const std::string& adUnitId, AdSize size,
                                            AdPosition position) override;
    std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    void DispatchNotifications() override;

    Outcome bannerOutcome = Outcome::Hold;
    Outcome interstitialOutcome = Outcome::Hold;
    std::deque<Outcome> bannerQueue;
    std::deque<Outcome> interstitialQueue;
    // What the banner reports as its measured height; 0 means "not measured yet".
    float bannerHeightPixels = 0;

    int initializeCalls = 0;
    int bannersCreated = 0, bannerLoads = 0, bannerShows = 0, bannerHides = 0, bannersDestroyed = 0;
    int interstitialsCreated = 0, interstitialLoads = 0, interstitialShows = 0, interstitialsDestroyed = 0;
    std::string bannerUnit, interstitialUnit;
    // Every call in order, as "banner.load", "interstitial.show" and so on.
    std::vector<std::string> log;

    bool HasBanner() const { return !mBanners.empty(); }
    bool BannerOnScreen() const;
    int PendingBannerLoads() const;
    int PendingInterstitialLoads() const;

private:
    friend class FakeBannerAd;
    friend class FakeInterstitialAd;
    Outcome Next(std::deque<Outcome>& queue, Outcome standing);

    std::vector<FakeBannerAd*> mBanners;
    std::vector<FakeInterstitialAd*> mInterstitials;
};

}  // namespace engine
