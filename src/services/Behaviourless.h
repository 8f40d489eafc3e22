#pragma once

#include <string>

#include "engine/core/Component.h"

namespace services {

// Scene components with no behaviour in this game; kept so that the scene has the same shape.
class DebugLog : public engine::Component {};
class Analytics : public engine::Component {};

// Game-services identifiers of the deployment; nothing reads them yet.
class Achievements : public engine::Component {
public:
    static Achievements* Instance();
    std::string ACHIEVEMENT_1, ACHIEVEMENT_2, ACHIEVEMENT_3, ACHIEVEMENT_4, ACHIEVEMENT_5;
    void Awake() override;
    void OnDestroy() override;
};

class Leaderboard : public engine::Component {
public:
    static Leaderboard* Instance();
    std::string LEADERBOARD_SINGLEPLAYER, LEADERBOARD_MULTIPLAYER;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace services
