#pragma once

#include <vector>

#include "engine/services/AdSdk.h"

namespace ads {

class HouseBannerAd;
class HouseInterstitialAd;

// The desktop's advertising SDK: our own house ads, drawn in the scene and never fetched. The
// banner invites the player to rate the game and opens the store page when clicked; the
// interstitial is a full-screen card with a close button. Loads always succeed, on the next frame.
class HouseAdSdk : public engine::IAdSdk {
public:
    HouseAdSdk() = default;
    ~HouseAdSdk() override;
    HouseAdSdk(const HouseAdSdk&) = delete;
    HouseAdSdk& operator=(const HouseAdSdk&) = delete;

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<engine::IBannerAd> CreateBanner(const std::string& adUnitId, engine::AdSize size,
                                                    engine::AdPosition position) override;
    std::unique_ptr<engine::IInterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    void DispatchNotifications() override;

    static constexpr const char* BANNER_TEXT = "Enjoying dotjump? Rate it \u2605\u2605\u2605\u2605\u2605";
    static constexpr const char* INTERSTITIAL_TITLE = "Thanks for playing dotjump!";
    static constexpr const char* INTERSTITIAL_TEXT =
        "If you enjoy the game, a rating in the store helps us a lot and keeps new boards coming.";
    static constexpr const char* RATE_TEXT = "Rate dotjump";
    static constexpr const char* CLOSE_TEXT = "Close";

private:
    friend class HouseBannerAd;
    friend class HouseInterstitialAd;
    std::vector<HouseBannerAd*> mBanners;
    std::vector<HouseInterstitialAd*> mInterstitials;
};

}  // namespace ads
