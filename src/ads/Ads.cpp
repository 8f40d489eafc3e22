/*
 * Holds the banner state reported to it for the game to read, and is its world's registered
 * instance from Awake until OnDestroy.
 */
#include "ads/Ads.h"

#include "engine/World.h"

namespace ads {

Ads* Ads::Instance() { return engine::InstanceOf<Ads>(); }

void Ads::Awake() { GetWorld().SetInstance(this); }
void Ads::OnDestroy() { GetWorld().ClearInstance(this); }

void Ads::ReloadBanner() { ++mReloads; }

void Ads::SetBannerState(bool visible, bool loading, float heightPixels) {
    mBannerVisible = visible;
    mBannerLoading = loading;
    mBannerHeight = heightPixels;
}

}  // namespace ads
