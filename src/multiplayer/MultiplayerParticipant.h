#pragma once

#include <string>

#include "engine/core/Math.h"

namespace multiplayer {

// One participant of a match as this device knows it; the match owns these records.
class MultiplayerParticipant {
public:
    enum class Status { Connected = 0, Disconnected = 1 };

    MultiplayerParticipant(std::string id, std::string name, Status state)
        : id(std::move(id)), name(std::move(name)), status(state) {}

    std::string id;
    std::string name;
    int selectedPlayerId = 0;
    int colorIndex = 0;
    engine::Color color{1, 1, 1, 1};
    Status status = Status::Connected;
    int lastMessageId = 0;
    bool readyToPlay = false;
};

}  // namespace multiplayer
