#pragma once

#include "ads/Ads.h"
#include "ui/UIController.h"

namespace ui {

// The height of the visible banner in canvas units; 0 while no banner shows.
inline float BannerInset() {
    ads::Ads* ads = ads::Ads::Instance();
    UIController* ui = UIController::Instance();
    if (!ads || !ui || !ads->IsBannerVisible()) return 0;
    float s = ui->canvasScaler();
    return s > 0 ? ads->BannerHeight() / s : 0;
}

}  // namespace ui
