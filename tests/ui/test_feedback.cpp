// The feedback form in the game's scene (with the scripted HTTP client), and the e-mail check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppWorld.h"
#include "engine/ui/Button.h"
#include "engine/services/FakeAdSdk.h"
#include "engine/services/HostInfo.h"
#include "engine/io/Http.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "services/GameManager.h"
#include "ui/EmailAddress.h"
#include "ui/FeedbackUI.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace {

// Checks the address validator against a table, then drives the feedback form inside the complete
// application world. The form tests share a fake HTTP client that holds back its replies, so a
// test can look at the form while an upload is under way and then let it succeed or fail. The last
// tests stand apart: they cover the web timeouts, the joined game name and the description of the
// host machine.
TEST(EmailAddress, AcceptsAndRefusesAsTheRulesSay) {
    struct Case {
        const char* address;
        bool valid;
        const char* rule;
    };
    // Many rows sit on either side of a limit: a last label may have 2 to 24 characters, so 1 and
    // 25 are refused, and a bracketed group may have three digits but not four. Groups are not
    // held to 255, as 333 passes. Some literals are split because a hex escape takes in every hex
    // digit that follows: unsplit, \xFF and the e after it would be read as one number.
    const Case cases[] = {
        {"ada@example.com", true, "plain"},
        {"Ada.Lovelace@Example.COM", true, "case is ignored"},
        {"a@b.co", true, "one-character local part, two-character last label"},
        {"first.last+tag@sub.example.org", true, "single dots and + in the local part, several labels"},
        {"x!#$%&'*+/=?^`{}|~-y@example.com", true, "every special character of the local part"},
        {"under_score@example.com", true, "underscore"},
        {"m\xC3\xBC"
         "ller@example.de",
         true, "a Unicode letter inside the local part"},
        {"x\xE7\x94\xA8\xE6\x88\xB7x@example.com", true, "Unicode word characters between basic letters"},
        {"user@ex\xC3\xA4"
         "mple.com",
         true, "a Unicode letter inside a domain label"},
        {"user@mail-server_1.example.com", true, "hyphens and underscores inside labels"},
        {"a@x1.c-d", true, "a hyphen inside the last label"},
        {"a@b.abcdefghijklmnopqrstuvwx", true, "a last label of 24 characters"},
        {"\"john doe\"@example.com", true, "a quoted local part"},
        {"\"a\\\"b\"@example.com", true, "an escaped quote inside the quotes"},
        {"user@[192.168.0.1]", true, "four bracketed groups of digits"},
        {"user@[1.22.333.4]", true, "groups of one to three digits"},
        {"", false, "empty"},
        {"plainaddress", false, "no at sign"},
        {"user@localhost", false, "a domain without a dot"},
        {"user..name@example.com", false, "two dots in a row"},
        {".user@example.com", false, "starts with a dot"},
        {"user.@example.com", false, "ends with a dot"},
        {"-user@example.com", false, "starts with a special character"},
        {"\xC3\xA9"
         "mile@example.com",
         false, "starts with a letter that is not basic Latin"},
        {"\xE2\x84\xAA"
         "evin@example.com",
         false, "the Kelvin sign is no basic Latin K"},
        {"user name@example.com", false, "a space"},
        {"user@@example.com", false, "two at signs"},
        {"user@example.c", false, "a last label of one character"},
        {"a@b.abcdefghijklmnopqrstuvwxy", false, "a last label of 25 characters"},
        {"user@example.-com", false, "the last label starts with a hyphen"},
        {"user@example.com-", false, "the last label ends with a hyphen"},
        {"user@example.c_m", false, "an underscore in the last label"},
        {"user@-example.com", false, "a label starting with a hyphen"},
        {"user@[1234.1.1.1]", false, "a group of four digits"},
        {"user@[1.1.1]", false, "three groups"},
        {"user@[1.1.1.1", false, "an open bracket"},
        {"\"\"@example.com", false, "an empty quoted string"},
        {"\"abc\\\"@example.com", false, "the closing quote escaped"},
        {"\"unterminated@example.com", false, "no closing quote"},
        {"user@example.com\n", false, "a line break after the address"},
        {"us\xFF"
         "er@example.com",
         false, "not UTF-8"},
    };
    // The rule text goes into the failure message, since the address alone seldom shows what a row
    // is about.
    for (const Case& c : cases)
        EXPECT_EQ(ui::IsValidEmailAddress(c.address), c.valid) << c.rule << ": " << c.address;
}

TEST(EmailAddress, ALongHostileTextIsRefusedQuickly) {
    std::string text = "a@";
    // Adds 200 well-formed labels, so only the final exclamation mark makes the text invalid. A
    // matcher that backtracks could try a huge number of ways to split the labels before giving
    // up.
    for (int i = 0; i < 200; ++i) text += "a-a_a.";
    text += "!";
    EXPECT_FALSE(ui::IsValidEmailAddress(text));
}

struct FeedbackForm : ::testing::Test {
    std::unique_ptr<engine::World> world;
    std::shared_ptr<engine::FakeHttpClient> http = std::make_shared<engine::FakeHttpClient>();
    // Owned by the world, so each call of Make has to fetch it again.
    ui::FeedbackUI* form = nullptr;

    // SetUp calls this with the defaults; a test may call it again for another screen size or ad
    // SDK, which replaces the world but keeps the HTTP client.
    void Make(int w = 1080, int h = 1920, std::shared_ptr<engine::IAdSdk> sdk = nullptr) {
        app::AppOptions options;
        options.headless = true;
        options.screenWidth = w;
        options.screenHeight = h;
        engine::WorldServices s;
        s.http = http;
        s.ads = std::move(sdk);
        std::string error;
        world = app::CreateAppWorld(options, s, error);
        ASSERT_TRUE(world) << error;
        // Lets the start-up finish, including its probe request, before replies are held and the
        // call list is emptied. Otherwise the probe would be held as well and would show up among
        // the test's calls.
        Frames(2);
        http->SetHold(true);
        http->ClearCalls();
        form = world->GetInstance<ui::FeedbackUI>();
        ASSERT_NE(form, nullptr);
        engine::World::Scope scope(*world);
        form->Show();
    }
    void SetUp() override { Make(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
    }
    void Type(const std::string& email, const std::string& message) {
        engine::World::Scope scope(*world);
        form->EmailField()->SetText(email);
        form->MessageField()->SetText(message);
    }
    // Calls the form directly and not through the button, so a greyed button would not stop it.
    void Send() {
        engine::World::Scope scope(*world);
        form->SendFeedback();
    }
    std::string Toast() { return world->GetInstance<ui::Toast>()->CurrentText(); }
    engine::Color EmailInk() { return form->EmailField()->TextComponent()->color; }
    int Posts() {
        int n = 0;
        // The comparison adds 1 for each POST, which leaves out GET requests such as the start-up
        // probe.
        for (const auto& c : http->Calls()) n += c.method == "POST";
        return n;
    }
};

TEST_F(FeedbackForm, AnEmptyAddressIsSentAndTheButtonGreysUntilTheResult) {
    EXPECT_TRUE(form->panel->ActiveSelf());
    EXPECT_TRUE(form->SendButton()->IsInteractable());
    Type("", "Nice game");
    Send();
    ASSERT_EQ(Posts(), 1);
    const auto& call = http->Calls().back();
    EXPECT_EQ(call.url, world->Setting("feedback_url"));
    ASSERT_EQ(call.fields.size(), 7u);
    const char* keys[] = {"a", "av", "e", "m", "dm", "dt", "os"};
    // The order of the fields is checked along with their names, and the checks below rely on it:
    // index 2 is e, 3 is m and 5 is dt.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(call.fields[i].first, keys[i]);
    EXPECT_EQ(call.fields[2].second, "");
    EXPECT_EQ(call.fields[3].second, "Nice game");
    EXPECT_EQ(call.fields[5].second, "Desktop");
    EXPECT_DOUBLE_EQ(call.timeoutSeconds, 30);
    EXPECT_DOUBLE_EQ(call.connectTimeoutSeconds, 10);
    // The reply is still held during these frames, so the upload is unfinished when the button is
    // checked.
    Frames(5);
    EXPECT_FALSE(form->SendButton()->IsInteractable()) << "no second send while the upload runs";
    // The reply is chosen before the hold is lifted, so the waiting request ends with status 200.
    http->SetDefault(200);
    http->SetHold(false);
    Frames(3);
    EXPECT_EQ(Toast(), services::GameManager::FEEDBACK_SENT_TEXT);
    EXPECT_FALSE(form->panel->ActiveSelf());
    // Closing the form switches off the component as well as its panel.
    EXPECT_FALSE(form->Enabled());
}

TEST_F(FeedbackForm, AnInvalidAddressIsRefusedBeforeTheMessageIsLookedAtAndStaysRed) {
    // Both inputs are wrong here, so the toast shows which check comes first.
    Type("someone@localhost", "");
    Send();
    EXPECT_EQ(Toast(), ui::FeedbackUI::INVALID_EMAIL_TEXT);
    EXPECT_EQ(EmailInk(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Posts(), 0);
    EXPECT_TRUE(form->SendButton()->IsInteractable());
    // Correcting the address does not repaint it; only a successful upload clears the form.
    Type("someone@example.com", "Hello");
    EXPECT_EQ(EmailInk(), (engine::Color{1, 0, 0, 1}));
    http->SetDefault(200);
    // With the hold lifted before sending, the upload can finish within the three frames below.
    http->SetHold(false);
    Send();
    Frames(3);
    // Success turns the ink black again and empties the field, ready for the next message.
    EXPECT_EQ(EmailInk(), (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(form->EmailField()->Text(), "");
}

TEST_F(FeedbackForm, AValidAddressWithAnEmptyMessageSendsNothing) {
    // The address passes its check, so it must be the empty message that stops the upload.
    Type("ada@example.com", "");
    Send();
    Frames(1);
    EXPECT_EQ(Toast(), ui::FeedbackUI::EMPTY_FEEDBACK_TEXT);
    EXPECT_EQ(Posts(), 0);
}

TEST_F(FeedbackForm, AFailedUploadKeepsTheTextsAndTheButtonUsable) {
    Type("ada@example.com", "Line one\nLine two");
    // Stands for a connection that fails outright, not for a server that answers with an error
    // status.
    http->SetDefaultFail("connection refused");
    http->SetHold(false);
    Send();
    Frames(3);
    EXPECT_EQ(Toast(), services::GameManager::FEEDBACK_FAILED_TEXT);
    EXPECT_TRUE(form->panel->ActiveSelf());
    EXPECT_TRUE(form->SendButton()->IsInteractable());
    // Nothing typed may be lost after a failure, line break included, so the player can simply
    // send again.
    EXPECT_EQ(form->MessageField()->Text(), "Line one\nLine two");
    EXPECT_EQ(form->MessageField()->lineType, engine::InputField::LineType::MultiLineNewline);
    EXPECT_EQ(form->EmailField()->lineType, engine::InputField::LineType::SingleLine);
}

TEST_F(FeedbackForm, TheBackActionAndTheNegativeButtonCloseIt) {
    // Goes through the input queue and therefore needs a frame to take effect, unlike the direct
    // button click further down.
    world->GetInput().QueueEscape();
    Frames(1);
    EXPECT_FALSE(form->panel->ActiveSelf());
    {
        engine::World::Scope scope(*world);
        // The scene refers to this operation by its text name, so renaming it in the code alone
        // would break the menu button.
        const engine::Operation* show = engine::OperationRegistry::Find("FeedbackUI.Show");
        ASSERT_NE(show, nullptr) << "the main menu's button reaches the form by name";
        (*show)(*form->panel, {});
    }
    EXPECT_TRUE(form->panel->ActiveSelf());
    form->panel->FindPath("Window/Buttons/NegativeButton")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(form->panel->ActiveSelf());
}

TEST_F(FeedbackForm, TheFormFitsAboveTheBannerInBothOrientations) {
    // Portrait, landscape and a small screen each get a world of their own, which replaces the one
    // from SetUp.
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{360, 640}}) {
        auto sdk = std::make_shared<engine::FakeAdSdk>();
        sdk->bannerOutcome = engine::FakeAdSdk::Outcome::Load;
        // The banner takes a tenth of the screen height, which is 192 pixels at 1080x1920.
        sdk->bannerHeightPixels = h / 10.0f;
        Make(w, h, sdk);
        Frames(1);
        engine::Rect window = form->panel->Child(0)->GetComponent<engine::RectTransform>()->ScreenRect();
        // The y axis points up and the banner lies at the bottom. At 1080x1920 the window must
        // therefore stay between 192 and 1920, with 0.01 allowed for float rounding.
        EXPECT_GE(window.y, h / 10.0f - 0.01f) << w << "x" << h << ": above the banner";
        EXPECT_LE(window.y + window.height, h + 0.01f) << w << "x" << h;
        EXPECT_GE(window.x, 0) << w << "x" << h;
        EXPECT_LE(window.x + window.width, w + 0.01f) << w << "x" << h;
        engine::Rect send = form->SendButton()->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        engine::Rect message =
            form->MessageField()->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GT(message.height, 0) << w << "x" << h;
        // The lower edge of the message field may touch the upper edge of the button but not go
        // below it.
        EXPECT_GE(message.y, send.y + send.height)
            << w << "x" << h << ": the message field clears the buttons";
    }
}

TEST(WebTimeouts, TheDeploymentSetsThemAndABadValueFallsBackRatherThanWaitingForEver) {
    struct Case {
        const char* connect;
        const char* total;
        double connectSeconds, totalSeconds;
    };
    // Only the first row holds usable numbers. Text, a negative number, zero, infinity and an
    // empty value each fall back to 10 seconds for connecting and 30 in total.
    const Case cases[] = {
        {"2.5", "7", 2.5, 7}, {"abc", "-1", 10, 30}, {"0", "inf", 10, 30}, {"", "", 10, 30}};
    for (const Case& c : cases) {
        app::AppOptions options;
        options.headless = true;
        options.settingOverrides = {std::string("http_connect_timeout=") + c.connect,
                                    std::string("http_total_timeout=") + c.total};
        engine::WorldServices s;
        // A new client for each row keeps the count of calls at exactly one.
        auto http = std::make_shared<engine::FakeHttpClient>();
        s.http = http;
        std::string error;
        auto world = app::CreateAppWorld(options, s, error);
        ASSERT_TRUE(world) << error;
        // One frame is enough for the probe to go out, and its request carries both timeouts.
        world->Step(1.0f / 60);  // the start-up probe
        ASSERT_EQ(http->Calls().size(), 1u);
        EXPECT_EQ(http->Calls()[0].method, "GET");
        EXPECT_EQ(http->Calls()[0].url, world->Setting("probe_url"));
        EXPECT_DOUBLE_EQ(http->Calls()[0].connectTimeoutSeconds, c.connectSeconds) << c.connect;
        EXPECT_DOUBLE_EQ(http->Calls()[0].timeoutSeconds, c.totalSeconds) << c.total;
    }
}

TEST(GameName, WordsRunTogetherEachCapitalised) {
    using services::GameManager;
    // Letters after the first are made small, so GAME becomes Game.
    EXPECT_EQ(GameManager::GetGameNameNoSpaceFormat("big board GAME"), "BigBoardGame");
    EXPECT_EQ(GameManager::GetGameNameNoSpaceFormat("dotjump"), "Dotjump");
    // Leading, doubled and trailing spaces leave no trace in the result.
    EXPECT_EQ(GameManager::GetGameNameNoSpaceFormat("  dot  jump "), "DotJump");
    EXPECT_EQ(GameManager::GetGameNameNoSpaceFormat(""), "");
}

TEST(HostInfo, DescribesTheMachineInCleanBoundedText) {
    // A made-up directory tree takes the place of the real system files, so the expected texts do
    // not depend on the machine that runs the test.
    auto root = std::filesystem::temp_directory_path() / ("dotjump-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sys/class/dmi/id");
    std::filesystem::create_directories(root / "etc");
    // The tab has to come out as a space and the line break has to go, which gives ACME Labs.
    std::ofstream(root / "sys/class/dmi/id/sys_vendor") << "ACME\tLabs\n";
    // At 300 characters the name is meant to run into the length limit checked below.
    std::ofstream(root / "sys/class/dmi/id/product_name") << std::string(300, 'X') << "\n";
    std::ofstream(root / "etc/os-release")
        << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    engine::SystemInfo info = engine::ReadHostSystemInfo(root);
    EXPECT_EQ(info.deviceType, "Desktop");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It leaves open where the long name is cut.
    EXPECT_EQ(info.deviceModel.rfind("ACME Labs XXX", 0), 0u) << info.deviceModel;
    EXPECT_LE(info.deviceModel.size(), engine::HOST_INFO_MAX_LENGTH);
    // PRETTY_NAME is preferred to NAME when both are there. Only the text up to the opening
    // bracket is compared, so what follows may vary.
    EXPECT_EQ(info.operatingSystem.rfind("Debian GNU/Linux 12 (bookworm) (", 0), 0u) << info.operatingSystem;
    // Without a PRETTY_NAME line the plain NAME is used, here without quotes.
    EXPECT_EQ(engine::OsReleaseName("NAME=Arch\n"), "Arch");
    EXPECT_EQ(engine::OsReleaseName(""), "");
    std::filesystem::remove_all(root);
}

}  // namespace
