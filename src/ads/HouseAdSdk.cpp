/*
 * Builds a banner and an interstitial as ordinary canvases in the current world and reports their
 * loads later, from DispatchNotifications. Load only marks an ad as pending; the next dispatch
 * calls Deliver, which clears the mark and raises onAdLoaded. The caller owns each ad through a
 * unique_ptr, while the SDK keeps a raw pointer to it in a list that the ad joins on construction
 * and leaves in Destroy. The scene objects belong to the world, so a HouseAdFrame on each canvas
 * clears the ad's root pointer if the world destroys the canvas first.
 */
#include "ads/HouseAdSdk.h"

#include <algorithm>

#include "ads/GoogleAds.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "ui/ScreenUtil.h"

namespace ads {

namespace {

// Above every screen of the game, the interstitial above the banner.
constexpr int BANNER_SORTING_ORDER = 900;
constexpr int INTERSTITIAL_SORTING_ORDER = 950;
const engine::Color BANNER_COLOUR{0.98f, 0.80f, 0.25f, 1};
const engine::Color BANNER_INK{0.11f, 0.12f, 0.16f, 1};
const engine::Color SHADE{0.03f, 0.04f, 0.07f, 0.92f};
const engine::Color CARD{0.96f, 0.95f, 0.91f, 1};
const engine::Color CARD_INK{0.11f, 0.12f, 0.16f, 1};
const engine::Color RATE_COLOUR{0.18f, 0.52f, 0.32f, 1};
const engine::Color CLOSE_COLOUR{0.25f, 0.27f, 0.33f, 1};
const engine::Color WHITE{1, 1, 1, 1};

// Reuses a RectTransform that is already there, so a second call anchors the same object anew. It
// also resets pivot, position and size, so callers set those after the call. With a zero sizeDelta
// the rectangle exactly fills its anchors.
engine::RectTransform& Rect(engine::GameObject& o, engine::Vector2 min, engine::Vector2 max) {
    auto* r = o.GetComponent<engine::RectTransform>();
    if (!r) r = &o.AddComponent<engine::RectTransform>();
    r->SetAnchors(min, max);
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = {0, 0};
    return *r;
}

engine::Text& Label(engine::GameObject& parent, const char* name, const std::string& text, engine::Color ink,
                    int fontSize, engine::FontStyle style = engine::FontStyle::Normal) {
    engine::GameObject& o = parent.GetWorld().CreateObject(name, &parent);
    Rect(o, {0, 0}, {1, 1});
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.color = ink;
    t.fontSize = fontSize;
    t.fontStyle = style;
    t.alignment = engine::TextAnchor::MiddleCenter;
    // A press on the words must reach the button image behind them.
    t.raycastTarget = false;
    return t;
}

engine::GameObject& Canvas(engine::World& world, const char* name, int order) {
    engine::GameObject& root = world.CreateObject(name);
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = order;
    return root;
}

// With an empty store_url setting a click opens nothing.
void OpenStore(engine::World& world) {
    std::string url = world.Setting("store_url");
    if (!url.empty()) world.UrlOpener().OpenUrl(url);
}

}  // namespace

// Keeps an ad's scene objects in step with the screen, and tells its owner when the scene takes
// them away first.
class HouseAdFrame : public engine::Component {
public:
    std::function<void()> layOut;
    std::function<void()> gone;
    void LateUpdate() override {
        if (layOut) layOut();
    }
    // An ad that takes down its own canvas clears both callbacks first, so gone is heard only when
    // something else destroys the canvas.
    void OnDestroy() override {
        if (gone) gone();
    }
};

class HouseBannerAd : public engine::IBannerAd {
public:
    explicit HouseBannerAd(HouseAdSdk& sdk) : mSdk(&sdk) {
        sdk.mBanners.push_back(this);
        engine::World* world = engine::World::Current();
        // A banner made with no current world never gets a canvas: its loads are still delivered,
        // but Show and Hide do nothing and its height is 0.
        if (!world) return;
        mRoot = &Canvas(*world, "HouseAdBanner", BANNER_SORTING_ORDER);
        // One canvas unit per pixel: the banner's height is a pixel height.
        mRoot->AddComponent<engine::CanvasScaler>().scaleFactor = 1;
        engine::GameObject& banner = world->CreateObject("Banner", mRoot);
        // Anchored along the bottom edge at full width. With the pivot at the bottom too, the
        // height that LayOut sets grows upwards.
        mBanner = &Rect(banner, {0, 0}, {1, 0});
        mBanner->pivot = {0.5f, 0};
        banner.AddComponent<engine::Image>().color = BANNER_COLOUR;
        auto& button = banner.AddComponent<engine::Button>();
        button.onClick.AddListener([world] { OpenStore(*world); });
        mText = &Label(banner, "Text", HouseAdSdk::BANNER_TEXT, BANNER_INK, 20, engine::FontStyle::Bold);
        mText->wrap = false;
        auto& frame = mRoot->AddComponent<HouseAdFrame>();
        frame.layOut = [this] { LayOut(); };
        // Only mRoot is cleared. mBanner and mText then point at destroyed objects, so test mRoot
        // before using either.
        frame.gone = [this] { mRoot = nullptr; };
        mRoot->SetActive(false);
    }
    ~HouseBannerAd() override { Destroy(); }

    void Load() override { mPending = true; }
    void Show() override {
        if (!mRoot) return;
        // Sizes the strip before it becomes visible instead of leaving that to the first
        // LateUpdate.
        LayOut();
        mRoot->SetActive(true);
    }
    void Hide() override {
        if (mRoot) mRoot->SetActive(false);
    }
    // Converts the estimate from points to pixels with the banner's own world made current. 50
    // points at 320 dpi give 50 * 320 / 160 = 100 pixels; with no usable dpi the points count as
    // pixels. The value is the same whether the banner is shown or hidden.
    float HeightInPixels() const override {
        if (!mRoot) return 0;
        engine::World::Scope scope(mRoot->GetWorld());
        float dpi = ui::ScreenUtil::dpi();
        float points = GoogleAds::BannerTypeHeight();
        return dpi > 0 ? points * dpi / 160.0f : points;
    }
    // May run more than once, since the destructor calls it again: the first call clears mSdk and
    // mRoot, and later ones find nothing to do.
    void Destroy() override {
        if (mSdk) {
            auto& list = mSdk->mBanners;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            mSdk = nullptr;
        }
        if (mRoot) {
            // Both callbacks capture this ad, so they are cut before the canvas goes and cannot
            // reach the ad after its end.
            if (auto* frame = mRoot->GetComponent<HouseAdFrame>()) frame->gone = frame->layOut = nullptr;
            mRoot->Destroy();
            mRoot = nullptr;
        }
        mPending = false;
    }

    void Deliver() {
        if (!mPending) return;
        // Cleared before the callback, so a Load made inside the handler stays pending for the
        // next dispatch.
        mPending = false;
        if (onAdLoaded) onAdLoaded({});
    }

private:
    void LayOut() {
        if (!mRoot || !mBanner) return;
        float h = HeightInPixels();
        mBanner->sizeDelta = {0, h};
        float width = static_cast<float>(mRoot->GetWorld().Screen().width);
        // One line: a bold character takes about 0.62 em; at most 0.42 of the height.
        float chars = static_cast<float>(engine::InputField::CharacterCount(HouseAdSdk::BANNER_TEXT));
        // For 31 characters on a screen 400 pixels wide this gives 360 / 19.22 = 18.7. With a
        // height of 50 the other limit is 21, so the size becomes 18. The floor of 8 wins on very
        // narrow screens, even if the line then overruns.
        float byWidth = width * 0.9f / (chars * 0.62f);
        mText->fontSize = std::max(8, static_cast<int>(std::min(h * 0.42f, byWidth)));
    }

    HouseAdSdk* mSdk;
    engine::GameObject* mRoot = nullptr;
    engine::RectTransform* mBanner = nullptr;
    engine::Text* mText = nullptr;
    bool mPending = false;
};

// Unlike the banner, it has no scene objects until Show builds them, and closing the card destroys
// them again. The ad itself stays registered and can load and show once more.
class HouseInterstitialAd : public engine::IInterstitialAd {
public:
    explicit HouseInterstitialAd(HouseAdSdk& sdk) : mSdk(&sdk) { sdk.mInterstitials.push_back(this); }
    ~HouseInterstitialAd() override { Destroy(); }

    void Load() override { mPending = true; }
    bool IsLoaded() const override { return mLoaded; }
    void Show() override {
        if (!mLoaded) return;
        // One load pays for one showing. The flag is spent even if Build finds no world or a card
        // already open.
        mLoaded = false;
        Build();
    }
    void Destroy() override {
        if (mSdk) {
            auto& list = mSdk->mInterstitials;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
            mSdk = nullptr;
        }
        Close();
        mPending = mLoaded = false;
    }

    // Runs on each dispatch, pending load or not, because it also polls the back key for an open
    // card.
    void Deliver() {
        // As over a phone's full-screen ad, the back key closes the ad and goes no further.
        if (mRoot && mRoot->GetWorld().GetInput().GetEscapeDown()) {
            mRoot->GetWorld().GetInput().ConsumeEscape();
            Close();
        }
        if (!mPending) return;
        mPending = false;
        // Set before the callback, so the handler can call Show at once.
        mLoaded = true;
        if (onAdLoaded) onAdLoaded({});
    }

private:
    // Shared by the back key, both buttons and Destroy. It leaves mPending and mLoaded alone, so a
    // load requested while the card is up is still delivered.
    void Close() {
        if (!mRoot) return;
        if (auto* frame = mRoot->GetComponent<HouseAdFrame>()) frame->gone = frame->layOut = nullptr;
        mRoot->Destroy();
        mRoot = nullptr;
    }

    void Build() {
        engine::World* world = engine::World::Current();
        if (!world || mRoot) return;
        mRoot = &Canvas(*world, "HouseAdInterstitial", INTERSTITIAL_SORTING_ORDER);
        auto& scaler = mRoot->AddComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        // The sizes below are canvas units against this reference, with width and height weighing
        // equally.
        scaler.referenceResolution = {1080, 1080};
        scaler.matchWidthOrHeight = 0.5f;
        // The shade takes every press, so nothing under the ad reacts while it is up.
        engine::GameObject& shade = world->CreateObject("Shade", mRoot);
        Rect(shade, {0, 0}, {1, 1});
        shade.AddComponent<engine::Image>().color = SHADE;

        engine::GameObject& card = world->CreateObject("Card", mRoot);
        mCard = &Rect(card, {0.5f, 0.5f}, {0.5f, 0.5f});
        auto& cardImage = card.AddComponent<engine::Image>();
        cardImage.color = CARD;
        cardImage.cornerRadius = 36;

        engine::Text& titleText =
            Label(card, "Title", HouseAdSdk::INTERSTITIAL_TITLE, CARD_INK, 46, engine::FontStyle::Bold);
        // Rect has just reset pivot and position, so they follow it. The title covers 110 to 260
        // units below the card's top, clear of the close button, which ends at 24 + 76 = 100.
        Rect(titleText.Object(), {0, 1}, {1, 1}).sizeDelta = {-80, 150};
        titleText.GetRectTransform()->pivot = {0.5f, 1};
        titleText.GetRectTransform()->anchoredPosition = {0, -110};

        engine::Text& body = Label(card, "BodyText", HouseAdSdk::INTERSTITIAL_TEXT, CARD_INK, 38);
        auto& bodyRect = Rect(body.Object(), {0, 0}, {1, 1});
        // The body takes what is left, from 270 below the top to 240 above the bottom: 310 units
        // on a card 820 high. The rate button ends at 70 + 130 = 200.
        bodyRect.SetOffsetMin({60, 240});
        bodyRect.SetOffsetMax({-60, -270});

        engine::GameObject& rate = world->CreateObject("RateButton", &card);
        auto& rateRect = Rect(rate, {0.5f, 0}, {0.5f, 0});
        rateRect.pivot = {0.5f, 0};
        rateRect.anchoredPosition = {0, 70};
        rateRect.sizeDelta = {520, 130};
        auto& rateImage = rate.AddComponent<engine::Image>();
        rateImage.color = RATE_COLOUR;
        rateImage.cornerRadius = 40;
        // The store is opened first, because Close destroys the canvas that holds this button.
        rate.AddComponent<engine::Button>().onClick.AddListener([this, world] {
            OpenStore(*world);
            Close();
        });
        Label(rate, "Text", HouseAdSdk::RATE_TEXT, WHITE, 48, engine::FontStyle::Bold);

        engine::GameObject& close = world->CreateObject("CloseButton", &card);
        auto& closeRect = Rect(close, {1, 1}, {1, 1});
        closeRect.pivot = {1, 1};
        closeRect.anchoredPosition = {-24, -24};
        closeRect.sizeDelta = {190, 76};
        auto& closeImage = close.AddComponent<engine::Image>();
        closeImage.color = CLOSE_COLOUR;
        closeImage.cornerRadius = 38;
        close.AddComponent<engine::Button>().onClick.AddListener([this] { Close(); });
        Label(close, "Text", std::string("\u2715 ") + HouseAdSdk::CLOSE_TEXT, WHITE, 34,
              engine::FontStyle::Bold);

        auto& frame = mRoot->AddComponent<HouseAdFrame>();
        frame.layOut = [this] { LayOut(); };
        frame.gone = [this] { mRoot = nullptr; };
        // The card has no size until this call, as its anchors meet in one point and Rect set
        // sizeDelta to zero.
        LayOut();
    }

    void LayOut() {
        if (!mRoot || !mCard) return;
        auto* canvas = mRoot->GetComponent<engine::Canvas>();
        engine::Rect area = canvas->RootRect();
        // Leaves at least 30 units free on each side of the centred card. An area of 800 by 1200
        // gives a card of 740 by 820.
        mCard->sizeDelta = {std::min(900.0f, area.width - 60), std::min(820.0f, area.height - 60)};
    }

    HouseAdSdk* mSdk;
    engine::GameObject* mRoot = nullptr;
    engine::RectTransform* mCard = nullptr;
    bool mPending = false;
    bool mLoaded = false;
};

// Destroy erases the ad from the list being walked, hence the copies. It also clears the ad's
// mSdk, so an ad that outlives the SDK does not reach back into it.
HouseAdSdk::~HouseAdSdk() {
    for (HouseBannerAd* b : std::vector<HouseBannerAd*>(mBanners)) b->Destroy();
    for (HouseInterstitialAd* i : std::vector<HouseInterstitialAd*>(mInterstitials)) i->Destroy();
}

// There is nothing to set up, so onComplete runs before this call returns.
void HouseAdSdk::Initialize(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

// The unit id, size and position are ignored: the strip is always at the bottom of the screen.
std::unique_ptr<engine::IBannerAd> HouseAdSdk::CreateBanner(const std::string&, engine::AdSize,
                                                            engine::AdPosition) {
    return std::make_unique<HouseBannerAd>(*this);
}

std::unique_ptr<engine::IInterstitialAd> HouseAdSdk::CreateInterstitial(const std::string&) {
    return std::make_unique<HouseInterstitialAd>(*this);
}

// Handlers may create or destroy ads, so each loop walks a copy and checks that the ad is still
// listed before touching it. A banner created by a banner's handler waits for the next dispatch.
void HouseAdSdk::DispatchNotifications() {
    for (HouseBannerAd* b : std::vector<HouseBannerAd*>(mBanners))
        if (std::find(mBanners.begin(), mBanners.end(), b) != mBanners.end()) b->Deliver();
    for (HouseInterstitialAd* i : std::vector<HouseInterstitialAd*>(mInterstitials))
        if (std::find(mInterstitials.begin(), mInterstitials.end(), i) != mInterstitials.end()) i->Deliver();
}

}  // namespace ads
