#pragma once

#include <string>

namespace multiplayer {

class MessageReader;

// Turns an accepted message into its effect on this device. Holds no state; one per world.
class MultiplayerMessageProcessing {
public:
    static MultiplayerMessageProcessing* Instance();
    // `author` is the participant that wrote the message, as the delivery layer found it.
    void ProcessMessage(const std::string& message, const std::string& author);

private:
    void SelectedPlayerId(const MessageReader& r, const std::string& message);
    void ColorStep(const std::string& pi, int seat, int color);
    void AppVersion(const MessageReader& r);
};

}  // namespace multiplayer
