#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

namespace {

// One sine of a tone: frequency as a multiple of the note's, level, and the time constant of its
// exponential decay in seconds.
struct Partial {
    float ratio, level, decay;
};

constexpr float ATTACK = 0.003f;   // seconds of ramp-in, so that no tone starts with a click
constexpr float FADE_OUT = 0.02f;  // seconds of ramp-out at the end of every clip
constexpr float PEAK = 0.8f;       // of full scale, leaving headroom for several sounds at once

class Synth {
public:
    explicit Synth(float seconds) : mSamples(static_cast<size_t>(seconds * SoundBank::SAMPLE_RATE), 0.0f) {}

    // A tone from `start` seconds whose pitch glides exponentially from `from` to `to` Hz over
    // `glide` seconds and then holds.
    void Tone(float start, float from, float to, float glide, std::initializer_list<Partial> partials,
              float gain) {
        const float dt = 1.0f / SoundBank::SAMPLE_RATE;
        size_t first = static_cast<size_t>(start * SoundBank::SAMPLE_RATE);
        for (const Partial& p : partials) {
            double phase = 0;
            for (size_t i = first; i < mSamples.size(); ++i) {
                float t = static_cast<float>(i - first) * dt;
                float envelope = std::exp(-t / p.decay) * std::min(1.0f, t / ATTACK);
                if (envelope < 1e-5f && t > ATTACK) break;
                float g = glide > 0 ? std::min(t / glide, 1.0f) : 1.0f;
                float f = from * std::pow(to / from, g) * p.ratio;
                phase += 2.0 * PI * f * dt;
                mSamples[i] += gain * p.level * envelope * static_cast<float>(std::sin(phase));
            }
        }
    }

    std::shared_ptr<const AudioClip> Finish(std::string name) {
        size_t fade = std::min(mSamples.size(), static_cast<size_t>(FADE_OUT * SoundBank::SAMPLE_RATE));
        for (size_t i = 0; i < fade; ++i)
            mSamples[mSamples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        float peak = 0;
        for (float s : mSamples) peak = std::max(peak, std::abs(s));
        float scale = peak > 0 ? PEAK * 32767.0f / peak : 0.0f;
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::move(name);
        clip->sampleRate = SoundBank::SAMPLE_RATE;
        clip->samples.reserve(mSamples.size());
        for (float s : mSamples)
            clip->samples.push_back(
                static_cast<int16_t>(std::clamp(std::lround(s * scale), -32767L, 32767L)));
        return clip;
    }

private:
    std::vector<float> mSamples;
};

// A struck wooden bar: the strong partials of a marimba bar lie near 1, 4 and 10 times the note.
std::shared_ptr<const AudioClip> WoodClick(std::string name, float note) {
    Synth s(0.35f);
    s.Tone(0, note, note, 0, {{1, 1.0f, 0.11f}, {3.93f, 0.32f, 0.028f}, {9.3f, 0.1f, 0.008f}}, 1);
    s.Tone(0, note * 0.5f, note * 0.5f, 0, {{1, 0.25f, 0.02f}}, 1);  // the knock of the mallet
    return s.Finish(std::move(name));
}

std::shared_ptr<const AudioClip> Capture() {
    Synth s(0.45f);
    s.Tone(0, 1320, 660, 0.16f, {{1, 1.0f, 0.13f}, {2, 0.45f, 0.07f}, {3, 0.25f, 0.04f}, {4.2f, 0.1f, 0.02f}},
           1);
    s.Tone(0.035f, 990, 495, 0.16f, {{1, 0.5f, 0.1f}, {2, 0.2f, 0.05f}}, 1);
    return s.Finish("capture");
}

std::shared_ptr<const AudioClip> Forfeit() {
    Synth s(0.7f);
    // Odd-heavy harmonics make the buzz; the falling pitch and quick decay keep it muted.
    s.Tone(0, 150, 95, 0.3f,
           {{1, 1.0f, 0.16f}, {2, 0.35f, 0.1f}, {3, 0.4f, 0.07f}, {5, 0.22f, 0.05f}, {7, 0.12f, 0.035f}}, 1);
    s.Tone(0, 75, 55, 0.2f, {{1, 0.7f, 0.09f}}, 1);
    return s.Finish("forfeit");
}

std::shared_ptr<const AudioClip> Win() {
    Synth s(1.6f);
    const float notes[] = {523.25f, 659.26f, 783.99f, 1046.5f};  // C major, up to the octave
    for (int i = 0; i < 4; ++i) {
        float decay = i == 3 ? 0.5f : 0.32f;
        s.Tone(0.11f * static_cast<float>(i), notes[i], notes[i], 0,
               {{1, 1.0f, decay},
                {2, 0.28f, decay * 0.5f},
                {3, 0.1f, decay * 0.3f},
                {4.01f, 0.05f, decay * 0.2f}},
               i == 3 ? 1.0f : 0.8f);
    }
    // The chord under the last note.
    s.Tone(0.33f, notes[0], notes[0], 0, {{1, 0.35f, 0.45f}}, 1);
    s.Tone(0.33f, notes[2], notes[2], 0, {{1, 0.3f, 0.45f}}, 1);
    return s.Finish("win");
}

const std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Bank() {
    static const auto bank = [] {
        std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> b;
        b["move1"] = WoodClick("move1", 587.33f);  // D5
        b["move2"] = WoodClick("move2", 783.99f);  // G5
        b["capture"] = Capture();
        b["forfeit"] = Forfeit();
        b["win"] = Win();
        return b;
    }();
    return bank;
}

}  // namespace

std::shared_ptr<const AudioClip> SoundBank::Get(std::string_view name) {
    const auto& bank = Bank();
    auto it = bank.find(name);
    return it == bank.end() ? nullptr : it->second;
}

const std::vector<std::string_view>& SoundBank::Names() {
    static const std::vector<std::string_view> names = {"move1", "move2", "capture", "forfeit", "win"};
    return names;
}

}  // namespace engine
