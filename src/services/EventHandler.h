#pragma once

#include "services/ListenerList.h"
#include "ui/ScreenUtil.h"

namespace services {

// Application-wide happenings, raised without knowing who listens. The lists belong to the current
// world, so several worlds in one process keep their own listeners.
class EventHandler {
public:
    using OrientationListeners = ListenerList<ui::ScreenUtil::Orientation>;
    using ResolutionListeners = ListenerList<float, float>;
    using BannerListeners = ListenerList<bool>;
    using ConnectionListeners = ListenerList<bool>;

    static OrientationListeners& onScreenOrientationChanged();
    static ResolutionListeners& onScreenResolutionChanged();
    static BannerListeners& onAdBannerVisibilityChanged();
    static ConnectionListeners& onInternetConnectionStatusChanged();

    static void ScreenOrientationChanged(ui::ScreenUtil::Orientation orientation);
    static void ScreenResolutionChanged(float width, float height);
    static void OnAdBannerVisibilityChanged(bool visible);
    static void InternetConnectionStatusChanged(bool isConnected);
};

}  // namespace services
