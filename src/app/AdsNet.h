#pragma once

#include <memory>
#include <string>

#include "app/AppWorld.h"
#include "engine/services/AdSdk.h"

namespace app {

// The advertising modes of the deployment setting `ads` (and of `dotjump --ads`).
inline constexpr const char* ADS_HOUSE = "house";
inline constexpr const char* ADS_FAKE = "fake";
inline constexpr const char* ADS_OFF = "off";

// The SDK for a mode: the house ads, the scripted fake, or none for "off" (the ad manager then
// stays idle). An unknown mode serves house ads and says so in `warning`.
std::shared_ptr<engine::IAdSdk> MakeAdSdk(const std::string& mode, std::string& warning);

// What the programs add to a world's services: the deployment settings (read once here, so the
// SDK can follow `ads`), the advertising SDK and this machine's description. False with `error`
// set when the settings cannot be read.
bool AddProgramServices(const AppOptions& options, engine::WorldServices& services, std::string& error);

// The "ads" and "net" script commands and dump sections, the feedback form's scene type and the
// operations of the ad manager, the probe and the form; called by RegisterAll.
void RegisterAdsAndNet();

}  // namespace app
