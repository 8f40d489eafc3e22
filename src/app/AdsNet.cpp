/*
 * Picks the advertising SDK, fills in a world's services, and registers the script verbs "ads",
 * "net" and "feedback" with the dump sections "ads" and "net". AddProgramServices reads the
 * settings first, because the choice made by MakeAdSdk depends on them. Each verb has a check,
 * which returns an empty string or an error message from the arguments alone, and a run, which
 * acts on the world. The run functions index and parse arguments without testing them again, so
 * they rely on the argument limits and the check having passed.
 */
#include "app/AdsNet.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "ads/Ads.h"
#include "ads/GoogleAds.h"
#include "ads/HouseAdSdk.h"
#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "app/NetPlayCommands.h"
#include "engine/services/FakeAdSdk.h"
#include "engine/services/HostInfo.h"
#include "engine/io/Http.h"
#include "services/GameManager.h"
#include "ui/FeedbackUI.h"

namespace app {

std::shared_ptr<engine::IAdSdk> MakeAdSdk(const std::string& mode, std::string& warning) {
    if (mode == ADS_FAKE) return std::make_shared<engine::FakeAdSdk>();
    if (mode == ADS_OFF) return nullptr;
    // An empty mode gets house ads without a warning. The warning is written only here, so the
    // caller passes in an empty string.
    if (!mode.empty() && mode != ADS_HOUSE)
        warning = "ads = \"" + mode + "\" is not one of house, fake, off; serving house ads";
    return std::make_shared<ads::HouseAdSdk>();
}

// Settings and an SDK that the caller has already put in services are kept; the system description
// is always replaced. On failure the function returns before the later services are filled in.
bool AddProgramServices(const AppOptions& options, engine::WorldServices& services, std::string& error) {
    if (!services.settings) {
        auto settings = LoadDeploymentSettings(options, error);
        if (!settings) return false;
        services.settings = std::move(settings);
    }
    if (!services.ads) {
        std::string warning;
        // In "off" mode this stays null, which is not an error. An unknown mode is only reported
        // on stderr.
        services.ads = MakeAdSdk(services.settings->Get("ads", ADS_HOUSE), warning);
        if (!warning.empty()) std::fprintf(stderr, "dotjump: settings: %s\n", warning.c_str());
    }
    services.system = engine::ReadHostSystemInfo();
    return true;
}

namespace {

engine::FakeAdSdk::Outcome ParseOutcome(const std::string& word) {
    using O = engine::FakeAdSdk::Outcome;
    // Every other word means hold; the check of the ads verb lets only load, fail and hold
    // through.
    return word == "load" ? O::Load : word == "fail" ? O::Fail : O::Hold;
}

// The whole string must be a number from 100 to 599: "200" passes, "200x" fails on the leftover
// character and "99" on the range. A rejected number may still have been written to status.
bool ParseStatus(const std::string& s, long& status) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), status);
    return ec == std::errc() && p == s.data() + s.size() && status >= 100 && status <= 599;
}

// Gives null when there is no ad manager. A loaded banner counts only while ads are enabled, and
// the height is rounded to two decimals, so 52.346 becomes 52.35.
nlohmann::ordered_json DumpAds(engine::World& world) {
    ads::Ads* a = ads::Ads::Instance();
    if (!a) return nullptr;
    ads::GoogleAds& g = world.Local<ads::GoogleAds>();
    double height = std::round(static_cast<double>(a->BannerHeight()) * 100.0) / 100.0;
    return {{"banner",
             {{"loaded", a->Enabled() && g.IsBannerLoaded()},
              {"shown", a->IsBannerVisible()},
              {"height", height}}},
            {"interstitial",
             {{"requested", a->InterstitialRequested()},
              {"loaded", a->IsInterstitialLoaded()},
              {"shown", g.InterstitialsShown()}}}};
}

nlohmann::ordered_json DumpNet(engine::World&) {
    services::GameManager* m = services::GameManager::Instance();
    if (!m) return nullptr;
    // Empty when there is no result to report, which the dump shows as null, distinct from any
    // real result.
    auto last = m->LastProbeResult();
    return {{"probeRunning", m->ProbesRunning() > 0},
            {"lastResult", last ? nlohmann::ordered_json(*last) : nlohmann::ordered_json(nullptr)}};
}

}  // namespace

void RegisterAdsAndNet() {
    ui::RegisterFeedbackUI();
    ads::RegisterAdsOperations();
    services::RegisterGameManagerOperations();

    ScriptVerb adsVerb;
    adsVerb.minArgs = 1;
    adsVerb.maxArgs = 2;
    adsVerb.check = [](const ScriptCommand& c) -> std::string {
        const std::string& what = c.args[0];
        if (what == "leave") return c.args.size() == 1 ? "" : "ads leave takes nothing";
        if (c.args.size() != 2)
            return "ads takes banner|interstitial load|fail|hold, height PIXELS, or leave";
        const std::string& how = c.args[1];
        if (what == "banner" || what == "interstitial") {
            if (how != "load" && how != "fail" && how != "hold")
                return "ads " + what + " takes load, fail or hold";
            return {};
        }
        if (what == "height") {
            float v = 0;
            auto [p, ec] = std::from_chars(how.data(), how.data() + how.size(), v);
            // from_chars also accepts "inf" and "nan", so the finite test is needed besides the
            // range. The pointer test rejects trailing text such as "50px".
            if (ec != std::errc() || p != how.data() + how.size() || !std::isfinite(v) || v < 0 || v > 16384)
                return "ads height takes a pixel height from 0 to 16384";
            return {};
        }
        return "ads takes banner|interstitial load|fail|hold, height PIXELS, or leave";
    };
    adsVerb.run = [](HeadlessRunner& runner, engine::World& world, const ScriptCommand& c,
                     std::string& reason) {
        // Handled before the SDK is looked at, so it works with house ads or none as well as with
        // the fake. Without an ad manager it still runs the frame and succeeds.
        if (c.args[0] == "leave") {
            // What leaving a game for the main menu, or leaving a match, asks of the ad manager.
            {
                engine::World::Scope scope(world);
                if (ads::Ads* a = ads::Ads::Instance()) a->ShowInterstitial();
            }
            runner.RunFrames(1);
            return true;
        }
        // The cast gives null for any SDK but the scripted one, and the commands below can steer
        // only that.
        auto* sdk = dynamic_cast<engine::FakeAdSdk*>(&world.AdSdk());
        if (!sdk) {
            reason = "ads: the scripted SDK is not in use (run with --ads fake)";
            return false;
        }
        if (c.args[0] == "height") {
            float v = 0;
            std::from_chars(c.args[1].data(), c.args[1].data() + c.args[1].size(), v);
            // Takes effect without running a frame, unlike the outcomes below.
            sdk->bannerHeightPixels = v;
            return true;
        }
        // The outcome holds for the load under way and every later one.
        (c.args[0] == "banner" ? sdk->bannerOutcome : sdk->interstitialOutcome) = ParseOutcome(c.args[1]);
        // Gives a load already under way a frame to meet the new outcome before the next command.
        runner.RunFrames(1);
        return true;
    };
    RegisterScriptVerb("ads", adsVerb);

    ScriptVerb netVerb;
    netVerb.minArgs = 1;
    netVerb.maxArgs = -1;  // `net name` takes free text
    netVerb.check = [](const ScriptCommand& c) -> std::string {
        // Tested first here and in run, so the limit of two arguments below does not apply to the
        // play commands.
        if (IsNetPlayCommand(c)) return CheckNetPlayCommand(c);
        if (c.args.size() > 2) return "net takes answer STATUS|fail|hold|release, or probe [info]";
        if (c.args[0] == "probe") {
            if (c.args.size() == 2 && c.args[1] != "info") return "net probe takes nothing or \"info\"";
            return {};
        }
        // Needed only to call ParseStatus; run parses the number again.
        long status = 0;
        if (c.args[0] == "answer" && c.args.size() == 2 &&
            (c.args[1] == "fail" || c.args[1] == "hold" || c.args[1] == "release" ||
             ParseStatus(c.args[1], status)))
            return {};
        return "net takes answer STATUS|fail|hold|release, or probe [info]";
    };
    netVerb.run = [](HeadlessRunner& runner, engine::World& world, const ScriptCommand& c,
                     std::string& reason) {
        if (IsNetPlayCommand(c)) return RunNetPlayCommand(runner, world, c, reason);
        if (c.args[0] == "probe") {
            engine::World::Scope scope(world);
            services::GameManager* m = services::GameManager::Instance();
            if (!m) {
                reason = "net probe: the scene has no GameManager";
                return false;
            }
            // The argument is true for "probe info". No frame is run here, so a dump right after
            // it can still show the probe running.
            m->TestInternetConnection(c.args.size() == 2);
            return true;
        }
        // Only answers need the fake client; a probe has already returned above and works on the
        // real network too.
        auto* http = dynamic_cast<engine::FakeHttpClient*>(&world.Http());
        if (!http) {
            reason = "net answer: this run uses the real network";
            return false;
        }
        const std::string& how = c.args[1];
        long status = 0;
        // The words hold and release only switch the hold and set no answer. A failure or a status
        // sets the default answer and makes no call to lift a hold.
        if (how == "hold") {
            http->SetHold(true);
        } else if (how == "release") {
            http->SetHold(false);
        } else if (how == "fail") {
            http->SetDefaultFail("connection refused");
        } else if (ParseStatus(how, status)) {
            http->SetDefault(status);
        }
        runner.RunFrames(1);
        return true;
    };
    RegisterScriptVerb("net", netVerb);

    // Opens the feedback form as the main menu's button does (scripts of screens without that menu).
    ScriptVerb feedbackVerb;
    feedbackVerb.minArgs = 1;
    feedbackVerb.maxArgs = 1;
    feedbackVerb.check = [](const ScriptCommand& c) -> std::string {
        return c.args[0] == "show" || c.args[0] == "hide" ? "" : "feedback takes show or hide";
    };
    feedbackVerb.run = [](HeadlessRunner& runner, engine::World& world, const ScriptCommand& c,
                          std::string& reason) {
        {
            engine::World::Scope scope(world);
            ui::FeedbackUI* f = ui::FeedbackUI::Instance();
            if (!f) {
                reason = "feedback: the scene has no feedback form";
                // Fails before any frame is run, so the script stops at the missing form with the
                // world unchanged.
                return false;
            }
            if (c.args[0] == "show")
                f->Show();
            else
                f->Hide();
        }
        // Runs after the block above has closed its world scope, and gives the form a frame to
        // react before the next command.
        runner.RunFrames(1);
        return true;
    };
    RegisterScriptVerb("feedback", feedbackVerb);

    RegisterDumpSection("ads", DumpAds);
    RegisterDumpSection("net", DumpNet);
}

}  // namespace app
