/*
 * Shows the lines of a match's chat and moves typed text from the touch keyboard into the entry,
 * then to the panel and the other participants. Update() echoes the keyboard while it is open and
 * hands over to SendMessage() when typing is done, which adds the line here through AddMessage()
 * and sends the same text out. Whether the chat is open is read from the inner panel's active
 * state, and the component is enabled only between ShowChat() and HideChat(). mKeyboard records
 * that the shared keyboard is typing for this chat, so that it is not closed under another field.
 */
#include "multiplayer_ui/Chat.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ClickTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/core/Utf8.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/core/World.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer/MultiplayerMessage.h"

namespace multiplayer_ui {

namespace {
// Characters that fit on one line of the panel, to size each line before it is drawn.
constexpr size_t CHARS_PER_ROW = 50;

// Repairs the text first, so that the walk below sees well-formed UTF-8, then cuts it after
// MAX_LINE_CHARS code points and never in the middle of one.
std::string Bounded(const std::string& text) {
    std::string safe = engine::RepairUtf8(text);
    size_t chars = 0;
    for (size_t i = 0; i < safe.size(); ++i) {
        if ((static_cast<unsigned char>(safe[i]) & 0xC0) == 0x80) continue;
        // The count is compared before it grows: at the 501st character it is 500, and the cut
        // falls on that character's first byte, leaving 500 whole ones.
        if (chars++ == Chat::MAX_LINE_CHARS) return safe.substr(0, i);
    }
    return safe;
}

// Counts code points by skipping continuation bytes (10xxxxxx), so a two-byte letter such as "é"
// counts once.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

Chat* Chat::Instance() { return engine::InstanceOf<Chat>(); }

void Chat::Awake() {
    GetWorld().SetInstance(this);
    // Later lookups start from this pointer and give null without it, so a scene that lacks the
    // panel leaves the chat inert.
    if (engine::GameObject* canvas = Object().Child(0)) panel = canvas->Find(PANEL);
    if (engine::GameObject* b = Button())
        if (auto* button = b->GetComponent<engine::Button>())
            button->onClick.AddListener([this] { SwitchVisibility(); });
    if (engine::GameObject* inner = Inner()) {
        if (engine::GameObject* entry = inner->Find("Text")) {
            mText = entry->GetComponent<engine::Text>();
            if (!mText) mText = entry->GetComponentInChildren<engine::Text>(true);
            if (auto* trigger = entry->GetComponent<engine::ClickTrigger>())
                trigger->onPointerClick.AddListener([this] { ShowTouchKeyboard(); });
        }
        if (engine::GameObject* send = inner->Find("SendButton"))
            if (auto* button = send->GetComponent<engine::Button>()) button->onClick.AddListener([this] { SendMessage(); });
    }
    SetEntry(PLACEHOLDER);
    // The chat only needs its per-frame step while it is open.
    SetEnabled(false);
}

void Chat::OnDestroy() { GetWorld().ClearInstance(this); }

engine::GameObject* Chat::Inner() const { return panel ? panel->Find("Panel") : nullptr; }
engine::GameObject* Chat::Button() const { return panel ? panel->Find("ChatButton") : nullptr; }

engine::GameObject* Chat::LinesContainer() const {
    engine::GameObject* inner = Inner();
    engine::GameObject* view = inner ? inner->Find("ScrollView") : nullptr;
    engine::GameObject* first = view ? view->Child(0) : nullptr;
    return first ? first->Child(0) : nullptr;
}

bool Chat::opened() const {
    engine::GameObject* inner = Inner();
    return inner && inner->ActiveSelf();
}

void Chat::SetEntry(const std::string& text) {
    if (mText) mText->text = text;
}

std::string Chat::EntryText() const { return mText ? mText->text : std::string(); }

void Chat::SetPanelVisibility(bool v) {
    if (panel) panel->SetActive(v);
}

void Chat::SwitchVisibility() {
    if (opened())
        HideChat();
    else
        ShowChat();
}

// Opening and closing both pass through here, which is also what clears the unread tint.
void Chat::PlaceButton(engine::Vector2 at) {
    if (engine::GameObject* b = Button()) {
        if (auto* image = b->GetComponent<engine::Image>()) image->color = BUTTON_NORMAL;
        if (auto* rt = b->GetComponent<engine::RectTransform>()) rt->anchoredPosition = at;
    }
}

void Chat::ShowChat() {
    SetEnabled(true);
    if (engine::GameObject* inner = Inner()) inner->SetActive(true);
    PlaceButton(BUTTON_OPEN);
    ScrollToBottom();
}

void Chat::HideChat() {
    // Keys typed into a hidden entry would be lost or sent unseen.
    CloseKeyboard();
    if (engine::GameObject* inner = Inner()) inner->SetActive(false);
    PlaceButton(BUTTON_CLOSED);
    SetEnabled(false);
}

void Chat::ScrollToBottom() {
    engine::GameObject* inner = Inner();
    engine::GameObject* view = inner ? inner->Find("ScrollView") : nullptr;
    // The layout is applied before scrolling, so that a line added just now already counts in the
    // height of the content.
    if (engine::GameObject* lines = LinesContainer())
        if (auto* layout = lines->GetComponent<engine::VerticalLayoutGroup>()) layout->Apply();
    if (auto* scroll = view ? view->GetComponent<engine::ScrollRect>() : nullptr) scroll->SetVerticalNormalizedPosition(0);
}

void Chat::AddMessage(const std::string& message) {
    engine::GameObject* container = LinesContainer();
    if (!container) return;
    engine::GameObject* line = messageTemplate.Instantiate(GetWorld(), container);
    if (!line) return;
    // Bounded here as well as in SendMessage(), because the text may come from any caller and not
    // just from the local entry.
    std::string text = Bounded(message);
    engine::Text* t = line->GetComponent<engine::Text>();
    if (!t) t = line->GetComponentInChildren<engine::Text>(true);
    if (t) t->text = text;
    if (auto* rt = line->GetComponent<engine::RectTransform>()) {
        // Rounds up to whole rows: 50 characters give 99 / 50 = 1, 51 give 100 / 50 = 2, and an
        // empty line, which would give 0, still gets one row.
        size_t rows = std::max<size_t>(1, (CharCount(text) + CHARS_PER_ROW - 1) / CHARS_PER_ROW);
        // The template's own height is taken as the height of one row.
        rt->sizeDelta.y = rt->sizeDelta.y * static_cast<float>(rows);
    }
    line->SetActive(true);
    mLines.push_back(line);
    // Lines come one at a time, so dropping the oldest one is enough to stay within the limit. Its
    // pointer leaves mLines together with the object, since Lines() and Clear() follow every
    // pointer kept there.
    if (mLines.size() > MAX_LINES) {
        mLines.front()->Destroy();
        mLines.erase(mLines.begin());
    }
    if (opened()) {
        ScrollToBottom();
    } else if (engine::GameObject* b = Button()) {
        if (auto* image = b->GetComponent<engine::Image>()) image->color = BUTTON_UNREAD;
    }
}

std::vector<std::string> Chat::Lines() const {
    std::vector<std::string> out;
    for (engine::GameObject* line : mLines) {
        engine::Text* t = line->GetComponent<engine::Text>();
        if (!t) t = line->GetComponentInChildren<engine::Text>(true);
        out.push_back(t ? t->text : std::string());
    }
    return out;
}

bool Chat::Tinted() const {
    engine::GameObject* b = Button();
    auto* image = b ? b->GetComponent<engine::Image>() : nullptr;
    return image && image->color == BUTTON_UNREAD;
}

const char* Chat::State() const {
    // The outer panel is asked first, because the inner one keeps its own active state while the
    // outer is hidden.
    if (!panel || !panel->ActiveSelf()) return "hidden";
    return opened() ? "open" : "closed";
}

// Does nothing unless this chat opened the keyboard, so a keyboard in use by another field stays
// open.
void Chat::CloseKeyboard() {
    if (!mKeyboard) return;
    mKeyboard = false;
    GetWorld().TouchKeyboard().Close();
}

void Chat::SendMessage() {
    engine::ITouchKeyboard& keyboard = GetWorld().TouchKeyboard();
    // Keys typed in the frame that finished the typing are in the keyboard's text, not yet echoed.
    if (mKeyboard && keyboard.Done() && !keyboard.Canceled()) SetEntry(Bounded(keyboard.Text()));
    CloseKeyboard();
    std::string text = EntryText();
    // The hint is ordinary text in the entry, so comparing with it is how an untouched entry is
    // told from a typed one.
    if (text.empty() || text == PLACEHOLDER) return;
    multiplayer::Multiplayer* m = multiplayer::Multiplayer::Instance();
    std::string name = m && m->MyParticipant() ? m->MyParticipant()->name : std::string();
    // The name counts towards the limit: "[Ann]: " takes 7 of the 500 characters and leaves 493
    // for the text.
    std::string line = Bounded("[" + name + "]: " + text);
    SetEntry(PLACEHOLDER);
    // The sender sees the line even when there is no connection object, and the peers are sent
    // exactly the same bounded string.
    AddMessage(line);
    if (multiplayer::MultiplayerCommunication* c = multiplayer::MultiplayerCommunication::Instance()) {
        multiplayer::PairList pairs{{multiplayer::MultiplayerMessage::CHAT_MESSAGE, line}};
        c->SendMessageToAll(multiplayer::MultiplayerMessage::TYPE_CHAT_MESSAGE, &pairs);
    }
}

void Chat::ShowTouchKeyboard() {
    // The keyboard starts with what the entry holds, so an unfinished text can be continued; the
    // hint is taken out first, or it would become part of the message.
    std::string text = EntryText();
    if (text == PLACEHOLDER) text.clear();
    GetWorld().TouchKeyboard().Open(text, false);
    mKeyboard = true;
}

void Chat::Update() {
    if (!mKeyboard) return;
    engine::ITouchKeyboard& keyboard = GetWorld().TouchKeyboard();
    if (keyboard.Done() && !keyboard.Canceled()) {
        SendMessage();
    } else if (keyboard.Done() && keyboard.Canceled()) {
        // Nothing is sent after a cancel, and the entry keeps the text echoed last.
        mKeyboard = false;
    } else if (keyboard.IsVisible()) {
        std::string text = Bounded(keyboard.Text());
        // Text still being composed is shown behind the committed text. It is added after the
        // bound, so the entry may run over the limit for a while; SendMessage() bounds the line
        // again.
        if (auto* k = dynamic_cast<engine::TypingKeyboard*>(&keyboard); k && !k->Composition().empty())
            text += k->Composition();
        SetEntry(text);
    } else {
        // Someone else closed the keyboard (a text field took it): this chat no longer types.
        mKeyboard = false;
    }
}

void Chat::Clear() {
    CloseKeyboard();
    for (engine::GameObject* line : mLines) line->Destroy();
    mLines.clear();
    SetEntry(PLACEHOLDER);
    SetPanelVisibility(false);
    // Closes the inner panel too and clears the unread tint, so that making the outer panel
    // visible again shows just the button in its normal colour.
    HideChat();
}

}  // namespace multiplayer_ui
