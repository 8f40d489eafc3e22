// The game's synthesised sounds and the SDL_mixer backend that plays them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/SoundBank.h"
#include "platform/sdl/SdlAudioBackend.h"

using engine::SoundBank;

namespace {

TEST(SoundBank, EveryClipIsShortCleanAndNamedAsAsked) {
    struct Case {
        const char* name;
        float maxSeconds;
    };
    const Case cases[] = {{"move1", 1}, {"move2", 1}, {"capture", 1}, {"forfeit", 1}, {"win", 2}};
    ASSERT_EQ(SoundBank::Names().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = SoundBank::Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_GT(clip->Length(), 0.1f);
        EXPECT_LT(clip->Length(), c.maxSeconds);
        int peak = 0, run = 0, longestRun = 0;
        double energy = 0;
        for (int16_t s : clip->samples) {
            int a = std::abs(static_cast<int>(s));
            peak = std::max(peak, a);
            // Clipping shows as samples stuck at the rails.
            run = a >= 32767 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LE(peak, 32767);
        EXPECT_GT(peak, 16000);  // normalised: loud enough to hear
        EXPECT_LT(longestRun, 2);
        EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->samples.size())), 500);
        // No click at either end.
        EXPECT_LT(std::abs(clip->samples.front()), 2000);
        EXPECT_LT(std::abs(clip->samples.back()), 200);
    }
}

TEST(SoundBank, ClipsAreMadeOnceAndDifferFromEachOther) {
    auto a = SoundBank::Get("move1"), b = SoundBank::Get("move1");
    EXPECT_EQ(a.get(), b.get());  // the same clip, not a second synthesis
    EXPECT_NE(SoundBank::Get("move1")->samples, SoundBank::Get("move2")->samples);
    EXPECT_NE(SoundBank::Get("capture")->samples, SoundBank::Get("forfeit")->samples);
    EXPECT_EQ(SoundBank::Get("nothing"), nullptr);
    EXPECT_EQ(SoundBank::Get(""), nullptr);
}

TEST(SoundBank, TheTwoMoveSoundsHaveDifferentPitch) {
    // Zero crossings in the first 50 ms count the fundamental.
    auto crossings = [](const engine::AudioClip& c) {
        int n = 0;
        for (size_t i = 1; i < 2205 && i < c.samples.size(); ++i)
            if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
        return n;
    };
    int low = crossings(*SoundBank::Get("move1")), high = crossings(*SoundBank::Get("move2"));
    EXPECT_GT(high, low + 5);
}

// The audio driver is picked when the subsystem starts, so each case sets it first.
struct AudioDriver {
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

TEST(SdlAudioBackend, WithoutADeviceItIsSilentAndFine) {
    AudioDriver none("no-such-driver");
    platform::sdl::SdlAudioBackend audio;
    EXPECT_FALSE(audio.HasDevice());
    audio.PlayOneShot(SoundBank::Get("win"), 1);
    audio.PlayOneShot(nullptr, 1);
}

TEST(SdlAudioBackend, PlaysEveryClipOnADevice) {
    AudioDriver dummy("dummy");
    platform::sdl::SdlAudioBackend audio;
    if (!audio.HasDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    for (auto name : SoundBank::Names())
        for (int i = 0; i < 3; ++i) audio.PlayOneShot(SoundBank::Get(name), 0.5f);
    // More one-shots than channels take the oldest channel over instead of failing.
    for (int i = 0; i < platform::sdl::SdlAudioBackend::CHANNELS * 2; ++i)
        audio.PlayOneShot(SoundBank::Get("move1"), 1);
    audio.PlayOneShot(SoundBank::Get("move2"), 0);
    audio.PlayOneShot(SoundBank::Get("move2"), 7);  // too loud is full volume
    auto empty = std::make_shared<engine::AudioClip>();
    audio.PlayOneShot(empty, 1);
}

}  // namespace
