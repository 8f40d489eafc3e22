/*
 * Keeps the listener lists of four application events and raises them. Adding a listener and
 * raising an event both look up the lists of the world current at that moment. A listener added
 * under one world is therefore not reached by an event raised under another.
 */
#include "services/EventHandler.h"

#include "engine/core/World.h"

namespace services {

namespace {
struct Events {
    EventHandler::OrientationListeners orientation;
    EventHandler::ResolutionListeners resolution;
    EventHandler::BannerListeners banner;
    EventHandler::ConnectionListeners connection;
};

// Outside any world (a tool without a scene) the events still work, on lists of their own.
Events& Current() {
    if (engine::World* w = engine::World::Current()) return w->Local<Events>();
    // One set per thread, so threads without a world do not share listeners and need no lock here.
    static thread_local Events standalone;
    return standalone;
}
}  // namespace

EventHandler::OrientationListeners& EventHandler::onScreenOrientationChanged() { return Current().orientation; }
EventHandler::ResolutionListeners& EventHandler::onScreenResolutionChanged() { return Current().resolution; }
EventHandler::BannerListeners& EventHandler::onAdBannerVisibilityChanged() { return Current().banner; }
EventHandler::ConnectionListeners& EventHandler::onInternetConnectionStatusChanged() { return Current().connection; }

// Raising goes through the same lookup as the accessors above, so both sides must run under the
// same world to meet.
void EventHandler::ScreenOrientationChanged(ui::ScreenUtil::Orientation o) { Current().orientation.Raise(o); }
void EventHandler::ScreenResolutionChanged(float w, float h) { Current().resolution.Raise(w, h); }
void EventHandler::OnAdBannerVisibilityChanged(bool v) { Current().banner.Raise(v); }
void EventHandler::InternetConnectionStatusChanged(bool c) { Current().connection.Raise(c); }

}  // namespace services
