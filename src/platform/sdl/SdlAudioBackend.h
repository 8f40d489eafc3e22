#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace platform::sdl {

// Plays one-shot clips through SDL_mixer. Each clip is converted to the device's format once and
// kept. Without an audio device it stays silent (saying so once on stderr) and never fails.
class SdlAudioBackend : public engine::IAudioBackend {
public:
    static constexpr int CHANNELS = 16;  // sounds that may overlap

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool HasDevice() const { return mOpen; }
    void PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) override;

private:
    struct Converted {
        std::shared_ptr<const engine::AudioClip> clip;  // keeps the key's address valid
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip);

    bool mOpen = false;
    bool mSubsystem = false;
    int mFrequency = 0;
    uint16_t mFormat = 0;
    int mChannels = 0;
    std::unordered_map<const engine::AudioClip*, Converted> mChunks;
};

}  // namespace platform::sdl
