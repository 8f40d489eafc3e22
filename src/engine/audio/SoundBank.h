#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// The game's own sounds, synthesised in memory the first time they are asked for: "move1" and
// "move2" (two soft wooden clicks), "capture" (a bright pluck falling in pitch), "forfeit" (a low
// muted thud) and "win" (a rising major arpeggio). 44.1 kHz mono, the same samples every run.
class SoundBank {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // The clip of that name; null for a name that is none of them.
    static std::shared_ptr<const AudioClip> Get(std::string_view name);
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
