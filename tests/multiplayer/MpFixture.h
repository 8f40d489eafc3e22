/*
 * Runs one complete headless game device inside a unit test and gives the test both ends of its
 * message channel. Init() builds the world and must come before anything else, then Match() brings
 * up a match with connected participants. From there a test calls into the multiplayer objects
 * under a Scope(), feeds incoming text through Receive() and moves time on with Frames(). What the
 * device hands to its transport and what it logs as errors collect until Sent() and Errors() take
 * them away, so each of these calls reports what is new since the last one.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppWorld.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer/Transport.h"
#include "services/Error.h"

// One device headless, with the script transport: what it hands over is read back, what it
// receives is written by the test.
struct MpDevice {
    using MP = multiplayer::Multiplayer;
    // Game time per frame in seconds. Tests count in frames: 45 frames are 4.5 s, just short of a
    // five-second limit, and 52 are 5.2 s, just past it.
    static constexpr float DT = 0.1f;
    std::unique_ptr<engine::World> world;
    // Looked up in `world` by Init(), null until then and not deleted here.
    MP* m = nullptr;
    multiplayer::MultiplayerCommunication* comm = nullptr;
    game::GameController* gc = nullptr;

    void Init(const std::string& version = "") {
        app::AppOptions options;
        options.headless = true;
        options.seeded = true;
        std::string error;
        engine::WorldServices services;
        // An empty version leaves the default of WorldServices in place.
        if (!version.empty()) services.application.version = version;
        world = app::CreateAppWorld(options, services, error);
        ASSERT_TRUE(world) << error;
        world->Step(DT);
        m = world->GetInstance<MP>();
        comm = world->GetInstance<multiplayer::MultiplayerCommunication>();
        gc = world->GetInstance<game::GameController>();
        ASSERT_TRUE(m && comm && gc);
    }
    // Hold the result in a named local for as long as the code under it runs; a temporary would
    // end at once. Scopes may nest, as Match() does when it calls Sent() and Errors().
    engine::World::Scope Scope() { return engine::World::Scope(*world); }

    // A match in set-up with the local participant `me` and the remote ones, all connected.
    void Match(MP::Technology tech, MP::CommunicationRole role, const std::string& me, std::vector<std::string> others,
               bool idChecked = true) {
        auto s = Scope();
        gc->gameType = game::GameType::Multiplayer;
        m->technology = tech;
        m->communicationRole = role;
        ASSERT_TRUE(m->StartMatchSetup());
        // The id doubles as the name, so a test can tell that a name was left alone when it still
        // equals the id.
        m->CreateMyParticipant(me, me);
        for (const std::string& o : others) {
            m->OnParticipantConnected(o, o);
            // A server set up past the hellos has greeted its clients.
            if (role == MP::CommunicationRole::Server && idChecked) comm->TakeAsGreeted(o);
        }
        m->MyIdChecked = idChecked;
        // Throws away the set-up traffic and, below, the set-up errors, so a test's first Sent()
        // and Errors() hold only what the test caused.
        Sent();
        Errors();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(DT);
    }
    void Receive(const std::string& from, const std::string& text, int frames = 1) {
        {
            // The inner block ends the scope before the frames step the world.
            auto s = Scope();
            comm->OnMessageReceived(from, text);
        }
        Frames(frames);
    }
    std::vector<multiplayer::ScriptTransport::HandOver> Sent() {
        auto s = Scope();
        // A missing transport or one of another type gives a null pointer here, and so an empty
        // list.
        auto* t = dynamic_cast<multiplayer::ScriptTransport*>(m->CurrentTransport());
        return t ? t->Take() : std::vector<multiplayer::ScriptTransport::HandOver>{};
    }
    std::vector<std::string> SentTexts() {
        std::vector<std::string> out;
        for (auto& h : Sent()) out.push_back(h.text);
        return out;
    }
    std::vector<services::ErrorLog::Entry> Errors() {
        auto s = Scope();
        return services::ErrorLog::Current()->Take();
    }
    std::vector<std::string> ErrorTexts() {
        std::vector<std::string> out;
        // One string per entry, such as "MultiplayerCommunication/SendMessageToAll/" followed by
        // the text.
        for (auto& e : Errors()) out.push_back(e.script + "/" + e.method + "/" + e.text);
        return out;
    }
    static std::string Msg(const multiplayer::PairList& pairs) { return multiplayer::BuildMessageText(pairs); }
    // `to` is the author of the message being confirmed, not the device that confirms: when p
    // confirms message 1 of "me", p sends Confirmation(1, "me").
    static std::string Confirmation(int id, const std::string& to) {
        return Msg({{"_t", "0"}, {"_i", std::to_string(id)}, {"_mt", to}});
    }
};

// The device most tests use. A failed assertion in Init() is fatal during SetUp(), so the test
// body is then skipped. A test that needs a fresh device per case creates MpDevice objects itself
// and calls Init() on them.
struct MpFixture : ::testing::Test, MpDevice {
    void SetUp() override { Init(); }
};
