/*
 * Runs several whole app worlds in one process and steps them together with a simulated network
 * between them. The calls build on each other: the constructor makes the worlds, SetUp connects
 * them, TakeSeats and AllReady start the game, PlayToEnd plays it, and Picture and Seats then give
 * one text per device to compare. Waiting is counted in frames, not in real time, and Settle runs
 * frames until no message is left under way. Actions on a device run inside that world's Scope,
 * since several worlds share the process.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "multiplayer/LoopbackTransport.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer_ui/MultiplayerGameSetupUI.h"
#include "services/Error.h"

// Several devices of one match in this process, joined by the loopback transport. Device 0 hosts:
// the server of a client-server match, the one that picks the variant of a peer-to-peer one.
struct MatchHarness {
    using MP = multiplayer::Multiplayer;
    // Simulated seconds per frame, so 20 frames make one second.
    static constexpr float DT = 0.05f;

    // `ended` is a count and not a flag, so that PlayToEnd can tell the end of a further game from
    // that of an earlier one. `winner` stays -1 until the first end.
    struct Device {
        std::unique_ptr<engine::World> world;
        std::string id;
        std::mt19937 rng;
        int moves = 0;
        int winner = -1;
        int ended = 0;
    };

    // Declared before the devices and so destroyed after them: the worlds hold transports that
    // belong to this network.
    multiplayer::LoopbackNetwork net;
    std::vector<Device> devices;
    MP::Technology technology;
    long frames = 0;

    // The network, the worlds and the players' choices all draw on this one seed, so a failing run
    // can be repeated by giving it again.
    MatchHarness(int count, MP::Technology tech, uint64_t seed, multiplayer::LoopbackNetwork::Faults faults = {})
        : net(seed, faults), technology(tech) {
        for (int i = 0; i < count; ++i) {
            app::AppOptions options;
            options.headless = true;
            options.seeded = true;
            // Each device gets its own seed, so that the worlds do not all draw the same numbers.
            options.seed = seed + static_cast<uint64_t>(i);
            std::string error;
            Device d;
            d.world = app::CreateAppWorld(options, {}, error);
            EXPECT_TRUE(d.world) << error;
            d.id = "dev-" + std::string(1, static_cast<char>('A' + i));
            // Kept apart from the world's own random numbers. With seed 7, devices 0 and 1 get 217
            // and 218.
            d.rng.seed(static_cast<unsigned>(seed * 31 + static_cast<uint64_t>(i)));
            d.world->Step(DT);
            devices.push_back(std::move(d));
        }
        // A second loop, because the listener below keeps a reference to its Device. Adding to the
        // vector can move its elements, so the references are taken only once it is full, and it
        // must not grow afterwards.
        for (size_t i = 0; i < devices.size(); ++i) {
            Device& d = devices[i];
            auto transport = net.Join(*d.world, d.id);
            engine::World::Scope scope(*d.world);
            Match(i).SetTransport(tech, transport);
            Game(i).onGameEnded.AddListener([&d](const game::EndEvent& e) {
                d.winner = e.winner;
                ++d.ended;
            });
        }
    }

    MP& Match(size_t i) { return *devices[i].world->GetInstance<MP>(); }
    multiplayer::MultiplayerCommunication& Comm(size_t i) {
        return *devices[i].world->GetInstance<multiplayer::MultiplayerCommunication>();
    }
    game::GameController& Game(size_t i) { return *devices[i].world->GetInstance<game::GameController>(); }
    game::Board& Board(size_t i) { return *devices[i].world->GetInstance<game::Board>(); }
    multiplayer_ui::MultiplayerGameSetupUI& SetupUI(size_t i) {
        return *devices[i].world->GetInstance<multiplayer_ui::MultiplayerGameSetupUI>();
    }
    template <class F>
    void On(size_t i, F f) {
        engine::World::Scope scope(*devices[i].world);
        f();
    }

    // The network ticks after the worlds, so it moves on only when every device has had its frame.
    void Step() {
        for (Device& d : devices) d.world->Step(DT);
        net.Tick();
        ++frames;
    }
    // An empty network is not enough. A message may still wait in a queue, lack its confirmation
    // or be due for forwarding by the server, and any of these would send more in a later frame.
    bool Quiet() {
        if (net.InFlight() > 0) return false;
        for (size_t i = 0; i < devices.size(); ++i) {
            auto& c = Comm(i);
            if (!c.LastMessageConfirmed() || c.ServerForwardPending() || c.MessageQueueCount() || c.ServerQueueCount() ||
                c.PendingReceivedCount() || c.ReceivedQueueCount())
                return false;
        }
        return true;
    }
    // Runs frames until `done` holds, at most `limit` frames; false on running out.
    bool RunUntil(const std::function<bool()>& done, long limit) {
        // The condition is asked before each step and once more after the last, so a limit of 3
        // means at most three steps and four questions. `done` may act as well as ask; PlayToEnd
        // makes its moves in it.
        for (long n = 0; n < limit; ++n) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // The default limit is 1000 simulated seconds, which leaves room for repeated sending when the
    // network has faults.
    bool Settle(long limit = 20000) { return RunUntil([&] { return Quiet(); }, limit); }

    // Connects everybody, sets the variant and starts the match; every device ends on the setup screen.
    void SetUp(int variant) {
        bool wifi = technology != MP::Technology::Online;
        for (size_t i = 0; i < devices.size(); ++i)
            On(i, [&] {
                Game(i).gameType = game::GameType::Multiplayer;
                Match(i).technology = technology;
                Match(i).communicationRole = i == 0 ? MP::CommunicationRole::Server : MP::CommunicationRole::Client;
                ASSERT_TRUE(Match(i).StartMatchSetup());
                Match(i).CreateMyParticipant(devices[i].id, "Player " + devices[i].id);
            });
        if (wifi) {
            // Clients are linked only to device 0 and join one at a time. Settling after each one
            // means a join is complete before the next begins.
            for (size_t i = 1; i < devices.size(); ++i) {
                net.Link(devices[0].id, devices[i].id);
                On(0, [&] { Match(0).OnParticipantConnected(devices[i].id, ""); });
                On(i, [&] {
                    Match(i).OnParticipantConnected(devices[0].id, "");
                    Match(i).SendHelloMessage(devices[0].id);
                });
                ASSERT_TRUE(Settle()) << "joining of " << devices[i].id;
            }
            // The variant is settled on every device before the match starts.
            On(0, [&] { Match(0).OnChangeGameVariant(variant); });
            ASSERT_TRUE(Settle());
            On(0, [&] { Match(0).StartMatch(); });
        } else {
            // Links every pair once: for three devices A-B, A-C and B-C. All links exist before
            // anyone is told of a connection, so whatever those calls send has a way through.
            for (size_t i = 0; i < devices.size(); ++i)
                for (size_t j = i + 1; j < devices.size(); ++j) net.Link(devices[i].id, devices[j].id);
            for (size_t i = 0; i < devices.size(); ++i)
                On(i, [&] {
                    for (size_t j = 0; j < devices.size(); ++j)
                        if (j != i) Match(i).OnParticipantConnected(devices[j].id, "Player " + devices[j].id);
                });
            // Only device 0 chooses, and no StartMatch follows on this path.
            On(0, [&] { Match(0).OnChangeGameVariant(variant); });
        }
        ASSERT_TRUE(Settle());
        for (size_t i = 0; i < devices.size(); ++i) ASSERT_EQ(Match(i).state, MP::State::Connected) << devices[i].id;
    }

    // Seats: two-seat boards of a client-server match are given by the match; otherwise device i takes seat i + 1.
    void TakeSeats() {
        for (size_t i = 0; i < devices.size(); ++i) {
            // A seat above 0 was already given by the match and must not be asked for again. Each
            // claim settles before the next device makes its own, so two claims never cross.
            if (Match(i).MyParticipant()->selectedPlayerId > 0) continue;
            On(i, [&] { SetupUI(i).TakeSeat(static_cast<int>(i) + 1); });
            ASSERT_TRUE(Settle());
        }
    }
    void AllReady() {
        // Returns without running a frame, so the caller has to step on before the game begins.
        for (size_t i = 0; i < devices.size(); ++i) On(i, [&] { SetupUI(i).PlayButtonClick(); });
    }

    // The move a device's player makes when it is its turn: a capture when there is one.
    bool MoveIfMyTurn(size_t i) {
        engine::World::Scope scope(*devices[i].world);
        game::GameController& gc = Game(i);
        int seat = Match(i).LocalSeat();
        // Several of these change from frame to frame, such as moves being disabled during an
        // animation. False therefore means "not now", and PlayToEnd asks again in the next frame.
        if (gc.gameState != game::GameState::Running || gc.currentPlayerId != seat || !gc.MoveEnabled() || gc.IgnoreInput)
            return false;
        game::Player* p = gc.GetPlayer(seat);
        std::vector<std::pair<game::Piece*, int>> captures, steps;
        for (game::Piece* piece : p->pieces) {
            // In the middle of a chain only the capturing piece may go on, and plain steps are not
            // gathered at all.
            if (!piece->active || (gc.mustCapturePiece() && piece->id != gc.MandatoryPieceId())) continue;
            for (const rules::Capture& c : p->GetCapturePositions(*piece)) captures.push_back({piece, c.landing});
            if (!gc.mustCapturePiece())
                for (int t : p->GetMovePositions(*piece)) steps.push_back({piece, t});
        }
        // Mostly a step towards the nearest opposing piece, so that games come to captures and end.
        if (captures.empty() && !steps.empty() && std::uniform_int_distribution<int>(0, 9)(devices[i].rng) < 8) {
            // Reached in eight of ten turns without a capture. The other two keep all steps in
            // play, so the players do not always chase the nearest piece.
            game::Board& b = Board(i);
            auto nearest = [&](int point) {
                float best = 1e9f;
                engine::Vector3 at = b.GetDotWorldPosition(point);
                for (int s = 1; s <= b.PlayersCount(); ++s) {
                    game::Player* o = b.GetPlayer(s);
                    if (s == seat || !o->isPlaying()) continue;
                    for (game::Piece* q : o->pieces)
                        if (q->active) best = std::min(best, engine::Vector3::Distance(at, b.GetDotWorldPosition(q->position)));
                }
                return best;
            };
            float best = 1e9f;
            std::vector<std::pair<game::Piece*, int>> closest;
            for (auto& st : steps) {
                float d = nearest(st.second);
                // A clearly shorter distance starts the list afresh, and one within 0.001 joins
                // it, so rounding does not split equal steps. Distances of 2.0, 1.0 and 1.0005
                // leave the last two.
                if (d < best - 1e-3f) {
                    best = d;
                    closest.clear();
                }
                if (d < best + 1e-3f) closest.push_back(st);
            }
            steps = closest;
        }
        // Any capture shuts out all steps, so these players do not forfeit pieces by passing one
        // up.
        auto& pool = captures.empty() ? steps : captures;
        if (pool.empty()) return false;
        auto [piece, target] = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(devices[i].rng)];
        gc.MovePiece(*piece, target);
        ++devices[i].moves;
        return true;
    }

    // Plays until every device has seen the game end (and the network is quiet).
    bool PlayToEnd(long limit) {
        // Ends are compared with these counts, so a game that ended before this call does not
        // satisfy it.
        std::vector<int> endedBefore;
        for (auto& d : devices) endedBefore.push_back(d.ended);
        return RunUntil(
            [&] {
                bool all = true;
                for (size_t i = 0; i < devices.size(); ++i) {
                    // Every device is asked in each frame, also after one is found still playing,
                    // because the loop has no early exit. Each makes at most one move per frame.
                    MoveIfMyTurn(i);
                    all &= devices[i].ended > endedBefore[i];
                }
                return all && Quiet();
            },
            limit);
    }

    // What every device must agree on at the end.
    std::string Picture(size_t i) {
        std::string out;
        game::Board& b = Board(i);
        for (int s = 1; s <= b.PlayersCount(); ++s) {
            game::Player* p = b.GetPlayer(s);
            out += "seat";
            out += std::to_string(s);
            out += p->isPlaying() ? " playing" : " out";
            out += p->hasFinished ? " finished:" : ":";
            for (game::Piece* piece : p->pieces) {
                out += ' ';
                // A captured piece is written as -1, so devices need not agree on where it last
                // stood. A line reads like "seat1 playing: 4 -1 7".
                out += std::to_string(piece->active ? piece->position : -1);
            }
            out += "\n";
        }
        out += "winner ";
        out += std::to_string(devices[i].winner);
        out += " state ";
        out += std::to_string(static_cast<int>(Game(i).gameState));
        return out;
    }
    std::string Seats(size_t i) {
        std::string out;
        auto row = [&](const multiplayer::MultiplayerParticipant& p) {
            out += p.id;
            out += ':';
            out += std::to_string(p.selectedPlayerId);
            out += '/';
            out += std::to_string(p.colorIndex);
            out += ' ';
        };
        std::vector<const multiplayer::MultiplayerParticipant*> all{Match(i).MyParticipant()};
        for (const auto& p : Match(i).Participants()) all.push_back(p.get());
        // Each device holds itself apart from the others and so would list them in its own order.
        // Sorting by id makes equal seatings give equal texts, such as "dev-A:1/16 dev-B:2/22 ".
        std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->id < b->id; });
        for (auto* p : all) row(*p);
        return out;
    }
    size_t Reports(size_t i, const std::string& textStart) {
        size_t n = 0;
        On(i, [&] {
            // Current names no device, so it is called inside On to read this device's log. An
            // entry counts when its text begins with textStart.
            for (const auto& e : services::ErrorLog::Current()->Entries())
                if (e.text.rfind(textStart, 0) == 0) ++n;
        });
        return n;
    }
};
