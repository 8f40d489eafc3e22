/*
 * Builds a seeded world without a display and lets tests drive it frame by frame. SetUp must
 * succeed first, since the other helpers go through the world, controller or board it stores. A
 * test then calls Start to begin a game, rearranges pieces with Place or Only, and advances time
 * with Frames or Seconds. The tap helpers send input through the camera instead, so they run
 * frames of their own.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppWorld.h"
#include "app/QuickGame.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"

// The game's own scene, headless, with helpers to set up positions and to watch the clock.
struct GameFixture : ::testing::Test {
    std::unique_ptr<engine::World> world;
    game::GameController* gc = nullptr;
    game::Board* board = nullptr;
    std::shared_ptr<engine::RecordingAudioBackend> audio = std::make_shared<engine::RecordingAudioBackend>();
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override {
        app::AppOptions options;
        options.headless = true;
        options.seeded = true;
        // A fixed seed makes the world's random draws repeat from run to run.
        options.seed = 7;
        engine::WorldServices services;
        services.audio = audio;
        std::string error;
        world = app::CreateAppWorld(options, services, error);
        ASSERT_TRUE(world) << error;
        // One frame runs before the lookups, so they search a world that has already stepped.
        world->Step(DT);
        gc = world->GetInstance<game::GameController>();
        board = world->GetInstance<game::Board>();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(board, nullptr);
    }

    engine::World::Scope Scope() { return engine::World::Scope(*world); }

    void Start(int variant, std::vector<int> ai = {}, std::vector<int> seats = {}, int alternation = 1,
               bool multiple = true, bool forfeiture = false) {
        app::GameSetup s;
        s.variant = variant;
        s.aiSeats = std::move(ai);
        s.seats = std::move(seats);
        s.alternation = alternation;
        s.multipleCapture = multiple;
        s.forfeiture = forfeiture;
        std::string error;
        ASSERT_TRUE(app::StartSetupGame(*world, s, error)) << error;
    }

    game::Player* Seat(int s) { return board->GetPlayer(s); }
    game::Piece* PieceOf(int s, int id) { return Seat(s)->GetPieceById(id); }

    // Moves a piece straight to a point (or off the board with -1), as if the game had put it there.
    void Place(int s, int id, int point) {
        auto scope = Scope();
        game::Piece* p = PieceOf(s, id);
        // Off the board means inactive with position -1, and both are set together. Nothing checks
        // that the point is free.
        p->active = point >= 0;
        p->position = point;
        if (point >= 0) p->Object().SetPosition(board->GetDotWorldPosition(point));
        p->Object().SetActive(point >= 0);
    }
    // Takes every piece of a seat off the board except those listed as (id, point).
    void Only(int s, std::vector<std::pair<int, int>> keep) {
        // Clears the whole seat first, so a piece missing from the list cannot keep its old point.
        for (game::Piece* p : Seat(s)->pieces) Place(s, p->id, -1);
        for (auto [id, point] : keep) Place(s, id, point);
    }
    // Entries follow the order of the seat's piece list, with -1 for an inactive piece.
    std::vector<int> Points(int s) {
        std::vector<int> out;
        for (game::Piece* p : Seat(s)->pieces) out.push_back(p->active ? p->position : -1);
        return out;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(DT);
    }
    // Adding 0.5 rounds to the nearest frame: 0.3 s gives 18.5, cut to 18 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    // A tap on the screen where the camera shows a world point.
    void TapAt(engine::Vector3 worldPoint) {
        engine::Camera* cam = world->MainCamera();
        engine::Vector3 s = cam->WorldToScreenPoint(worldPoint);
        world->GetInput().QueueTouch(0, {s.x, s.y});
        // The touch gets a frame of its own before its end is queued, so press and release fall in
        // separate frames.
        Frames(1);
        world->GetInput().QueueTouchEnd(0, {s.x, s.y});
        Frames(1);
    }
    void TapDot(int point) {
        auto scope = Scope();
        TapAt(board->GetDotWorldPosition(point));
    }
    void TapPiece(int s, int id) { TapAt(PieceOf(s, id)->Object().Position()); }
};
