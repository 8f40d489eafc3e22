#pragma once

#include "engine/Component.h"

namespace ads {

// The ad manager as the rest of the game sees it: whether a bottom banner is on screen or loading,
// its height in screen pixels, and a reload for a new orientation. Without an advertising provider
// no banner ever shows.
class Ads : public engine::Component {
public:
    static Ads* Instance();

    bool IsBannerVisible() const { return mBannerVisible; }
    bool IsBannerLoading() const { return mBannerLoading; }
    float BannerHeight() const { return mBannerHeight; }
    void ReloadBanner();
    int ReloadCount() const { return mReloads; }

    // What a provider reports; also how tests stand in for one.
    void SetBannerState(bool visible, bool loading, float heightPixels);

    void Awake() override;
    void OnDestroy() override;

private:
    bool mBannerVisible = false;
    bool mBannerLoading = false;
    float mBannerHeight = 0;
    int mReloads = 0;
};

}  // namespace ads
