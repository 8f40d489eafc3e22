#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// What an ad load notification carries. A "loaded" notification may still carry a failure record,
// which its receiver must treat as a failure.
struct AdLoadEvent {
    bool failure = false;
    std::string message;
};
using AdLoadHandler = std::function<void(const AdLoadEvent&)>;

enum class AdSize { AnchoredAdaptiveFullWidth };
enum class AdPosition { Bottom };

// A banner view of an advertising SDK. Each Load() ends in exactly one of the two notifications,
// delivered on the main thread (see IAdSdk::DispatchNotifications).
class IBannerAd {
public:
    virtual ~IBannerAd() = default;
    // A default request, without targeting data.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The banner's real height in pixels, or 0 or less while it has not been measured.
    virtual float HeightInPixels() const = 0;
    // Releases the view; clear the two handlers first so that nothing arrives afterwards.
    virtual void Destroy() = 0;

    AdLoadHandler onAdLoaded;
    AdLoadHandler onAdFailedToLoad;
};

// A full-screen ad of an advertising SDK.
class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    virtual void Load() = 0;
    // True while a loaded ad has not been shown.
    virtual bool IsLoaded() const = 0;
    // Shows the ad over the application; afterwards the object is no longer loaded.
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    AdLoadHandler onAdLoaded;
    AdLoadHandler onAdFailedToLoad;
};

// The operations the ad manager uses of an advertising SDK, and no others. A phone build puts its
// SDK under this; the desktop serves house ads; tests script the outcomes.
class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    // May complete later; banner loading does not wait for it.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<IBannerAd> CreateBanner(const std::string& adUnitId, AdSize size,
                                                    AdPosition position) = 0;
    virtual std::unique_ptr<IInterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // Called by the world once per frame on the main thread: notifications that an SDK received
    // elsewhere are handed to their handlers here.
    virtual void DispatchNotifications() {}
};

}  // namespace engine
