#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

namespace platform::sdl {

namespace {

// ALSA prints every step of its failed configuration search to stderr (eight lines on a machine
// without a sound card) before SDL can tell us there is no device; we say that in one line of our
// own. The library is looked up where SDL will load it, so nothing links against it.
extern "C" void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(SilentAlsaError);
    // Kept loaded: SDL opens the same library and the handler must stay in place.
}

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "dotjump: no audio (%s); playing silently\n", SDL_GetError());
        return;
    }
    mSubsystem = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "dotjump: no audio device (%s); playing silently\n", Mix_GetError());
        return;
    }
    int channels = 0;
    if (Mix_QuerySpec(&mFrequency, &mFormat, &channels) == 0) {
        std::fprintf(stderr, "dotjump: the audio device did not open (%s); playing silently\n",
                     Mix_GetError());
        Mix_CloseAudio();
        return;
    }
    mChannels = channels;
    Mix_AllocateChannels(CHANNELS);
    mOpen = true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (mOpen) {
        Mix_HaltChannel(-1);
        // Mix_FreeChunk releases only the chunk header here; the samples belong to the entry's
        // data. Hence the order: halt, free the headers, drop the data, close the device.
        for (auto& [clip, c] : mChunks) Mix_FreeChunk(c.chunk);
        mChunks.clear();
        Mix_CloseAudio();
    }
    if (mSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    auto it = mChunks.find(clip.get());
    if (it != mChunks.end()) return it->second.chunk;
    Converted c;
    c.clip = clip;
    const size_t bytes = clip->samples.size() * sizeof(int16_t);
    SDL_AudioCVT cvt;
    if (bytes == 0 || bytes > 64u * 1024u * 1024u ||
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, mFormat, static_cast<Uint8>(mChannels),
                          mFrequency) < 0) {
        mChunks.emplace(clip.get(), std::move(c));  // remembered as unplayable
        return nullptr;
    }
    // The conversion works in place and needs len_mult times the input as room. One second of mono
    // at 22050 Hz is 44100 bytes and grows to about 176400 as 16-bit stereo at 44100 Hz.
    c.data.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(c.data.data(), clip->samples.data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = c.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        mChunks.emplace(clip.get(), std::move(c));
        return nullptr;
    }
    c.data.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
    // The chunk points into data, which moves with the entry but never reallocates.
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    Mix_Chunk* chunk = c.chunk;
    mChunks.emplace(clip.get(), std::move(c));
    return chunk;
}

void SdlAudioBackend::PlayOneShot(const std::shared_ptr<const engine::AudioClip>& clip, float volume) {
    // Written as !(volume > 0) so that NaN is refused along with zero and negative volumes.
    if (!mOpen || !clip || !(volume > 0)) return;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    // The volume is set on the channel before it starts, so no sample plays at another level.
    int channel = Mix_GroupAvailable(-1);
    // With no channel free, the sound that has played longest is cut off for the new one.
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Mix_Volume(channel, static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

}  // namespace platform::sdl
