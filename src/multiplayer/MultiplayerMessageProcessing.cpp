/*
 * Turns the text of a received message into changes of the match, the game or the set-up screen.
 * The text is parsed, the sender is checked against the type, and a switch then reads the keys
 * that type needs, checks their ranges and calls Multiplayer, GameController, Board or the set-up
 * UI. Seat choices, colours and app versions go through helper methods of their own. No state is
 * kept here between messages: the singletons are fetched anew on each call. Most bad values are
 * reported and the message dropped, but a bad variant or rule also ends the match.
 */
#include "multiplayer/MultiplayerMessageProcessing.h"

#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "services/Error.h"
#include "services/Prefs.h"
#include "ui/Toast.h"

namespace multiplayer {

using MM = MultiplayerMessage;
using Tech = Multiplayer::Technology;

namespace {
// The helper methods report under this name too, so an error raised in ColorStep's callers or
// AppVersion still reads as ProcessMessage.
const char* METHOD = "ProcessMessage";
void ReportMp(const std::string& text, bool toast = true) { services::Error("Multiplayer", METHOD, text, toast); }
void ReportMmp(const std::string& text, bool toast = true) { services::Error("MultiplayerMessageProcessing", METHOD, text, toast); }
// Without a Toast instance the text is dropped and the message handling goes on.
void ToastShort(const std::string& text) {
    if (ui::Toast* t = ui::Toast::Instance()) t->Show(text, ui::Toast::DURATION_SHORT);
}
// Colour indexes 1 to 36 form rows of six: 1 to 6 give row 0, 7 to 12 give row 1, 36 gives row 5.
// Integer division truncates towards zero, so 0 and -1 would also land in row 0; an unset colour
// must be ruled out before calling this.
int Row(int index) { return (index - 1) / 6; }
// Two separate ranges: 1 to 5 and 11 to 13, so 6 to 10 are refused.
bool ValidVariant(int v) { return (v >= 1 && v <= 5) || (v >= 11 && v <= 13); }

// An integer key of the message: absent, unparsable and out of range all count as a parse error.
bool ReadInt(const MessageReader& r, const char* key, int lo, int hi, int& out) {
    auto text = r.Get(key);
    int v = 0;
    if (!text || !ParseInt(*text, v) || v < lo || v > hi) return false;
    // Written only after every check has passed, so on failure the caller's variable keeps its
    // value.
    out = v;
    return true;
}

// The technology check of several types: true to handle the message.
bool TechnologyAllows(Multiplayer& m, const char* unknownText, bool reportUnknown = true) {
    // Online is refused without a report because it is a known technology that just doesn't use
    // these messages here. Any other value is reported, unless the caller turned that off.
    if (m.technology == Tech::Bluetooth || m.technology == Tech::Wifi) return true;
    if (m.technology != Tech::Online && reportUnknown) services::Error("Multiplayer", METHOD, unknownText);
    return false;
}

// Reaches an operation by its registered name, so this code needs no header of the target. If
// nothing is registered under the name, the call does nothing.
void CallOperation(engine::World& w, const char* name, std::vector<std::string> args) {
    if (const engine::Operation* f = engine::OperationRegistry::Find(name)) {
        engine::OperationArgs a;
        a.values = std::move(args);
        (*f)(w.Root(), a);
    }
}
}  // namespace

// The instance belongs to the current world, so the result is null when there is none and should
// not be kept across a change of world.
MultiplayerMessageProcessing* MultiplayerMessageProcessing::Instance() {
    engine::World* w = engine::World::Current();
    return w ? &w->Local<MultiplayerMessageProcessing>() : nullptr;
}

// Switches on the type twice: first to decide whether this author may send it, then to carry it
// out. The author comes from the caller, while the participant id inside the text is only what the
// message says of itself.
void MultiplayerMessageProcessing::ProcessMessage(const std::string& message, const std::string& author) {
    Multiplayer* m = Multiplayer::Instance();
    game::GameController* gc = game::GameController::Instance();
    if (!m || !gc) return;
    MessageReader r;
    std::string error;
    if (!r.Load(message, error)) return;
    int type = -1;
    if (auto t = r.Get(MM::MESSAGE_TYPE); !t || !ParseInt(*t, type)) return;
    // Can be null, which is why the cases below test it before use.
    MultiplayerParticipant* me = m->MyParticipant();
    auto pi = r.Get(MM::PARTICIPANT_ID);

    // Types about the sender itself must come from it; the match's set-up comes from its host.
    switch (type) {
        case MM::TYPE_PARTICIPANT_READY:
        case MM::TYPE_PARTICIPANT_SELECTED_PLAYER_ID:
        case MM::TYPE_PARTICIPANT_NAME:
        case MM::TYPE_PARTICIPANT_COLOR:
        case MM::TYPE_REMATCH_REQUEST:
            // A message without a participant id passes this test; the cases for these types then
            // drop it themselves. With an id, it must match: "B" sent by author "A" is reported
            // and goes no further.
            if (pi && *pi != author) {
                ReportMmp("participant-not-author;\r\nparticipantId-" + *pi + ";author-" + author, false);
                return;
            }
            break;
        case MM::TYPE_PARTICIPANT_CONNECTED:
        case MM::TYPE_PARTICIPANT_DISCONNECTED:
        case MM::TYPE_PARTICIPANTS_INFO:
        case MM::TYPE_HOST_STARTS_MATCH:
        case MM::TYPE_HOST_STARTS_GAME:
        case MM::TYPE_GAME_VARIANT:
        case MM::TYPE_GAME_RULES:
            // The host rule applies to the client-server architecture only. There, a host that is
            // not known yet refuses the message just as a wrong author does.
            if (m->communicationArchitecture == Multiplayer::CommunicationArchitecture::ClientServer) {
                auto host = m->HostId();
                if (!host || *host != author) {
                    ReportMmp("not-from-host;\r\nauthor-" + author + ";type-" + std::to_string(type), false);
                    return;
                }
            }
            break;
        // The two conflict types must not be added to the sender check above: their participant id
        // names the one who has to give way, not the one who writes.
        default: break;
    }

    switch (type) {
        case MM::TYPE_PARTICIPANT_CONNECTED: {
            if (!TechnologyAllows(*m, "ParticipantConnected-unknown-game-type")) return;
            int plmi = 0;
            auto plmiText = r.Get(MM::PARTICIPANT_LAST_MESSAGE_ID);
            // A bad last message id does not keep the participant out. It is reported and replaced
            // by 0, whatever ParseInt left in the variable.
            if (!plmiText || !ParseInt(*plmiText, plmi)) {
                ReportMmp("ParticipantConnected-last-message-id-parse-error");
                plmi = 0;
            }
            // Without an own participant the newcomer can't be told apart from this device, so the
            // match is given up.
            if (!me) {
                ReportMmp("ParticipantConnected-my-participant-null;\r\nmessage-" + message);
                m->LeaveMatch();
                return;
            }
            auto pn = r.Get(MM::PARTICIPANT_NAME);
            if (!pi || !pn || *pi == me->id) return;
            // Told again (a repeat after a lost confirmation): the participant is listed once.
            if (MultiplayerParticipant* known = m->GetParticipant(*pi);
                known && known->status == MultiplayerParticipant::Status::Connected)
                return;
            m->OnParticipantConnected(*pi, *pn, plmi);
            return;
        }
        case MM::TYPE_PARTICIPANT_READY: {
            if (!pi) return;
            MultiplayerParticipant* p = m->GetParticipant(*pi);
            if (!p) {
                ReportMp("ParticipantReady-participant-null");
                return;
            }
            // Seat 0 means no seat chosen, and nobody counts as ready without one.
            if (p->selectedPlayerId < 1) {
                ReportMmp("participant-ready-but-no-selected-player");
                return;
            }
            // Readiness is recorded before everyone is asked for, so that the last participant to
            // report ready is counted and starts the game.
            m->OnParticipantReady(*pi);
            if (m->allParticipantsReadyToPlay()) {
                if (ui::Toast* t = ui::Toast::Instance()) t->Clear();
                gc->StartGame();
            } else {
                ToastShort(p->name + " is ready");
            }
            return;
        }
        case MM::TYPE_PARTICIPANT_DISCONNECTED:
            if (!TechnologyAllows(*m, "ParticipantDisconnected-unknown-game-type")) return;
            if (pi) m->OnParticipantDisconnected(*pi);
            return;
        case MM::TYPE_PARTICIPANT_SELECTED_PLAYER_ID: SelectedPlayerId(r, message); return;
        case MM::TYPE_PARTICIPANT_SELECTED_PLAYER_ID_CONFLICT: {
            int seat = 0;
            if (!ReadInt(r, MM::PARTICIPANT_SELECTED_PLAYER_ID, 0, 4, seat)) {
                ReportMp("ParticipantSelectedPlayerIdConflict-parse-error");
                return;
            }
            if (!pi) return;
            // The participant named gives up the seat by going back to 0. On the other devices the
            // set-up screen, if there is one, resets that seat.
            if (me && *pi == me->id) {
                ToastShort("Selected player conflict");
                m->SetMyParticipantSelectedId(0);
            } else if (multiplayer_ui::MultiplayerGameSetupUI* ui = multiplayer_ui::MultiplayerGameSetupUI::Instance()) {
                ui->ResetPlayer(seat);
            }
            return;
        }
        case MM::TYPE_PARTICIPANT_NAME: {
            auto pn = r.Get(MM::PARTICIPANT_NAME);
            if (pi && pn) m->SetParticipantName(*pi, *pn);
            return;
        }
        case MM::TYPE_PARTICIPANT_COLOR: {
            int seat = 0, color = 0;
            if (!ReadInt(r, MM::PARTICIPANT_SELECTED_PLAYER_ID, 0, 4, seat)) {
                ReportMp("ParticipantColor-selectedPlayerId-error");
                return;
            }
            if (!ReadInt(r, MM::PARTICIPANT_COLOR_INDEX, 1, 36, color)) {
                ReportMp("ParticipantColor-parse-error");
                return;
            }
            if (pi) ColorStep(*pi, seat, color);
            return;
        }
        case MM::TYPE_PARTICIPANT_COLOR_CONFLICT:
            // The fallback colour is derived from the seat, so without a seat there is nothing to
            // fall back to and the message has no effect.
            if (pi && me && *pi == me->id && me->selectedPlayerId > 0) {
                ToastShort("Color conflict");
                m->SetMyParticipantColor(game::GameController::GetPlayerDefaultColorIndex(me->selectedPlayerId), true);
            }
            return;
        case MM::TYPE_PARTICIPANTS_INFO: {
            if (!TechnologyAllows(*m, "", false)) return;
            // Three parallel lists matched by position: the first id belongs to the first name and
            // the first last message id.
            std::vector<std::string> ids = r.All(MM::PARTICIPANT_ID), names = r.All(MM::PARTICIPANT_NAME),
                                     lmis = r.All(MM::PARTICIPANT_LAST_MESSAGE_ID);
            for (size_t i = 0; i < ids.size(); ++i) {
                // Stops at the shortest list. With three ids but two names, the first two
                // participants are handled and the third is left out.
                if (i >= names.size() || i >= lmis.size()) break;
                if (me && ids[i] == me->id) continue;
                int plmi = 0;
                if (!ParseInt(lmis[i], plmi)) {
                    ReportMmp("HostParticipantConnected-last-message-id-parse-error");
                    plmi = 0;
                }
                // Skips just this entry, so a repeated list still adds the participants that are
                // new to this device.
                if (MultiplayerParticipant* known = m->GetParticipant(ids[i]);
                    known && known->status == MultiplayerParticipant::Status::Connected)
                    continue;
                m->OnParticipantConnected(ids[i], names[i], plmi);
            }
            return;
        }
        case MM::TYPE_HOST_STARTS_MATCH:
            if (!Multiplayer::IsKnownTechnology(m->technology)) {
                ReportMp("HostStartsMatch-unknown-game-type");
                m->LeaveMatch();
                return;
            }
            m->StartMatch();
            return;
        case MM::TYPE_HOST_STARTS_GAME:
            if (auto* ui = multiplayer_ui::MultiplayerGameSetupUI::Instance()) ui->StartGame();
            return;
        case MM::TYPE_REMATCH_REQUEST: {
            if (!pi) return;
            MultiplayerParticipant* p = m->GetParticipant(*pi);
            if (!p) {
                ReportMp("RematchRequest-participant-null");
                return;
            }
            // Same order as for readiness: record first, then ask, or the last request would not
            // set off the rematch.
            m->OnParticipantReady(*pi);
            if (m->allParticipantsReadyToPlay()) gc->Rematch();
            else ToastShort(p->name + " wants rematch");
            return;
        }
        case MM::TYPE_CHAT_MESSAGE: {
            auto chm = r.Get(MM::CHAT_MESSAGE);
            if (chm) CallOperation(m->GetWorld(), "Chat.AddMessage", {*chm});
            return;
        }
        case MM::TYPE_APP_VERSION: AppVersion(r); return;
        case MM::TYPE_MOVE_PIECE:
        case MM::TYPE_FORFEITURE_PIECE: {
            int seat = 0, piece = 0, position = 0;
            auto text = r.Get(MM::MOVE_PLAYER_ID);
            if (!text || !ParseInt(*text, seat) || seat < 0 || seat > 4) {
                ReportMp("MovePiece-playerId-error");
                return;
            }
            text = r.Get(MM::MOVE_PIECE_ID);
            if (!text || !ParseInt(*text, piece) || piece < 1 || piece > 16) {
                ReportMp("MovePiece-pieceId-error");
                return;
            }
            text = r.Get(MM::MOVE_POSITION);
            game::Board* b = game::Board::Instance();
            // With no board the count is 0, which refuses every position from 0 up. On a board of
            // 40 dots a move may name 0 to 39, while a forfeiture may also carry -1.
            int points = b ? b->DotCount() : 0;
            if (!text || !ParseInt(*text, position) || position < -1 || position >= points ||
                (type == MM::TYPE_MOVE_PIECE && position < 0)) {
                ReportMp("MovePiece-position-error");
                return;
            }
            m->OnRemoteMove(author, type, seat, piece, position);
            return;
        }
        case MM::TYPE_GAME_VARIANT: {
            int gv = 0;
            auto text = r.Get(MM::GAME_VARIANT);
            // A variant that can't be read ends the match, because going on would leave this
            // device on a different board from the sender's.
            if (!text || !ParseInt(*text, gv) || !ValidVariant(gv)) {
                ReportMp("GameVariant-parse-error");
                m->LeaveMatch();
                return;
            }
            gc->GameVariant = gv;
            if (game::Board* b = game::Board::Instance()) b->SetBoard(gv);
            // Only a report: the variant and the board have been set by now and stay so.
            if (!Multiplayer::IsKnownTechnology(m->technology)) ReportMp("GameSettings-unknown-game-type");
            return;
        }
        case MM::TYPE_GAME_RULES: {
            int pta = 0;
            bool mpc = false, ppcf = false;
            auto text = r.Get(MM::GAME_RULES_PLAYERS_TURN_ALTERNATION);
            // Each rule is stored as soon as it is read. If a later one fails, the earlier ones
            // are already changed, and the match is left.
            if (!text || !ParseInt(*text, pta) || pta < 0 || pta > 2) {
                ReportMp("GameRules-playersTurnAlternation-parse-error");
                m->LeaveMatch();
                return;
            }
            gc->PlayersTurnAlternation = pta;
            text = r.Get(MM::GAME_RULES_MULTIPLE_PIECE_CAPTURE);
            if (!text || !ParseBool(*text, mpc)) {
                ReportMp("GameRules-multiplePieceCapture-parse-error");
                m->LeaveMatch();
                return;
            }
            gc->MultiplePieceCaptureAllowed = mpc;
            text = r.Get(MM::GAME_RULES_PASSING_PIECES_CAPTURE_FORFEITURE);
            if (!text || !ParseBool(*text, ppcf)) {
                ReportMp("GameRules-passingPiecesCaptureForfeiture-parse-error");
                m->LeaveMatch();
                return;
            }
            gc->PassingPiecesCaptureForfeiture = ppcf;
            return;
        }
        // Confirmations, hello, bye and pings end up here together with unknown codes, and change
        // nothing.
        default: return;
    }
}

// Handles a seat choice with an optional colour. Its caller has already made sure that a
// participant id, if present, is the author's.
void MultiplayerMessageProcessing::SelectedPlayerId(const MessageReader& r, const std::string&) {
    Multiplayer* m = Multiplayer::Instance();
    int seat = 0;
    if (!ReadInt(r, MM::PARTICIPANT_SELECTED_PLAYER_ID, 0, 4, seat)) {
        ReportMp("ParticipantSelectedPlayerId-parse-error");
        return;
    }
    auto pi = r.Get(MM::PARTICIPANT_ID);
    if (!pi) return;
    MultiplayerParticipant* me = m->MyParticipant();
    // Seat 0 gives a seat up and so can't collide. If this device holds seat 2 and another
    // participant picks 2, the choice is answered with a conflict and neither its seat nor its
    // colour is stored.
    if (seat >= 1 && me && seat == me->selectedPlayerId) {
        ToastShort("Selected player conflict");
        m->ParticipantSelectedPlayerConflict(*pi, seat);
        return;
    }
    // The seat is kept even when the colour that follows is missing or out of range; only the
    // colour step is skipped then.
    m->SetParticipantSelectedPlayer(*pi, seat);
    if (!r.Get(MM::PARTICIPANT_COLOR_INDEX)) return;
    int color = 0;
    if (!ReadInt(r, MM::PARTICIPANT_COLOR_INDEX, 1, 36, color)) {
        ReportMp("ParticipantSelectedId-playerColor-error");
        return;
    }
    ColorStep(*pi, seat, color);
}

// Colours clash by row, not by exact index. With 8 here, an incoming 11 is in the same row and is
// refused, while 13 is in the next row and is stored.
void MultiplayerMessageProcessing::ColorStep(const std::string& pi, int seat, int color) {
    Multiplayer* m = Multiplayer::Instance();
    MultiplayerParticipant* me = m->MyParticipant();
    if (me && me->colorIndex != -1 && me->colorIndex >= 1 && Row(me->colorIndex) == Row(color)) {
        m->ParticipantColorConflict(pi);
        int mySeatDefault = game::GameController::GetPlayerDefaultColorIndex(me->selectedPlayerId);
        // This device gives way as well if its colour lies outside the row of its seat's default.
        // With default 3 and current colour 8 it returns to 3; with current colour 5 it is already
        // in the default row and keeps it. In both cases the other participant's colour is not
        // stored.
        if (Row(me->colorIndex) != Row(mySeatDefault) && me->selectedPlayerId > 0) {
            ToastShort("Color conflict");
            m->SetMyParticipantColor(mySeatDefault, true);
        }
        return;
    }
    m->SetParticipantColorIndex(pi, seat, color);
}

void MultiplayerMessageProcessing::AppVersion(const MessageReader& r) {
    Multiplayer* m = Multiplayer::Instance();
    const engine::ApplicationInfo& app = m->GetWorld().Application();
    if (app.version.empty()) {
        ReportMmp("app-version-is-null-or-empty", false);
        return;
    }
    auto pi = r.Get(MM::PARTICIPANT_ID);
    MultiplayerParticipant* p = pi ? m->GetParticipant(*pi) : nullptr;
    if (!p) {
        ReportMmp("app-version-participant-is-null", false);
        return;
    }
    // A message that names another app is ignored without a report; one that names none is
    // compared as usual.
    if (auto a = r.Get(MM::APP); a && *a != app.identifier) return;
    auto av = r.Get(MM::APP_VERSION);
    double theirs = 0, mine = 0;
    if (!av || !ParseDecimal(*av, theirs)) {
        ReportMp("app-version-parse-error", false);
        return;
    }
    // Compared as text first, so equal versions never reach the numeric comparison or a panel.
    if (*av == app.version) return;
    // An own version that is no decimal number counts as 0, which makes any positive version of
    // the other side the newer one.
    if (!ParseDecimal(app.version, mine)) mine = 0;
    // With 2.1 there and 2.0 here the panel is shown whatever the preference says. The other way
    // round, the stored ignore preference can suppress it.
    if (theirs > mine) {
        m->ShowDifferentAppVersionPanel(p->name, true);
    } else if (!services::Prefs::Load(Multiplayer::PREF_APP_VERSION_IGNORE_DIALOG, false)) {
        m->ShowDifferentAppVersionPanel(p->name, false);
    }
}

}  // namespace multiplayer
