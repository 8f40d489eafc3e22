/*
 * Gives scripts a view of the match setup panel and the chat, and a way to type a chat line. The
 * two dump functions read the live UI objects into JSON, and a null result means there is no panel
 * or chat to report. RunChat works the other way: it queues its text as input on the world instead
 * of handing it to the chat.
 */
#include "app/MpCommands.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "multiplayer_ui/Chat.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"

namespace app {

using Json = nlohmann::ordered_json;
using multiplayer_ui::Chat;
using multiplayer_ui::MultiplayerGameSetupUI;

namespace {
// Three answers: null when the object is missing or has no Selectable, otherwise true or false. A
// script can thus tell a disabled control from an absent one.
Json Usable(engine::GameObject* o) {
    auto* s = o ? o->GetComponent<engine::Selectable>() : nullptr;
    if (!s) return nullptr;
    return s->IsInteractable();
}
}  // namespace

Json DumpMultiplayerSetup() {
    MultiplayerGameSetupUI* ui = MultiplayerGameSetupUI::Instance();
    if (!ui || !ui->panel || !ui->panel->ActiveInHierarchy() || !ui->Rows()) return nullptr;
    Json rows = Json::array();
    // A seat without a row is skipped, so the place in the array need not match the seat: with no
    // row for seat 2, seat 3 is at index 1. Go by the "seat" field.
    for (int seat = 1; seat <= 4; ++seat) {
        engine::GameObject* row = ui->Row(seat);
        if (!row) continue;
        Json r;
        r["seat"] = seat;
        engine::GameObject* caption = row->Find("Text");
        auto* t = caption ? caption->GetComponent<engine::Text>() : nullptr;
        r["caption"] = t ? t->text : std::string();
        engine::GameObject* toggleObject = row->Find("PlayToggle");
        auto* toggle = toggleObject ? toggleObject->GetComponent<engine::Toggle>() : nullptr;
        r["toggleOn"] = toggle ? Json(toggle->IsOn()) : Json(nullptr);
        r["toggleUsable"] = toggle ? Json(toggle->IsInteractable()) : Json(nullptr);
        engine::GameObject* field = row->Find("NameInputField");
        auto* f = field ? field->GetComponent<engine::InputField>() : nullptr;
        r["name"] = f ? f->Text() : std::string();
        r["nameUsable"] = Usable(field);
        r["colorIndex"] = ui->RowColorIndex(seat);
        r["colorUsable"] = Usable(row->Find("Color"));
        engine::GameObject* control = row->ChildCount() > 1 ? row->Child(1) : nullptr;
        r["controlsShown"] = control && control->ActiveSelf();
        rows.push_back(std::move(r));
    }
    Json j;
    j["rows"] = std::move(rows);
    j["playUsable"] = Usable(ui->panel->Find("PlayButton"));
    engine::GameObject* info = ui->panel->Find("InfoText");
    j["infoShown"] = info && info->ActiveSelf();
    engine::GameObject* rules = ui->panel->Find("RulesButton");
    j["rulesShown"] = rules && rules->ActiveSelf();
    return j;
}

Json DumpChat() {
    Chat* c = Chat::Instance();
    if (!c) return nullptr;
    Json j;
    j["state"] = c->State();
    j["lines"] = c->Lines();
    j["entry"] = c->EntryText();
    j["tinted"] = c->Tinted();
    return j;
}

void RunChat(engine::World& world, const std::string& text) {
    Chat* c = Chat::Instance();
    if (!c) return;
    // An open chat is not shown again, but the keyboard is asked for on each call, before the text
    // and Return are queued.
    if (!c->opened()) c->ShowChat();
    c->ShowTouchKeyboard();
    world.GetInput().QueueText(text);
    world.GetInput().QueueReturn();
}

}  // namespace app
