#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// A short sound held in memory: mono 16-bit samples.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;
    float Length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// Where sounds go: the audio device on the desktop, a recorder when headless.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
};

// Plays nothing and remembers what was asked for, so tests and scripts can see the sounds.
class RecordingAudioBackend : public IAudioBackend {
public:
    struct Played {
        std::string clip;
        float volume;
    };
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override {
        if (clip) played.push_back({clip->name, volume});
    }
    std::vector<Played> played;
};

// Plays clips fire-and-forget through the world's audio backend.
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool mute = false;

    void Play() { PlayOneShot(clip, 1); }
    void PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale = 1);
};

}  // namespace engine
