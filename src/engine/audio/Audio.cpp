/*
 * Drops one-shots from muted or inactive sources and scales the rest by the source's volume.
 */
#include "engine/audio/Audio.h"

#include "engine/core/World.h"

namespace engine {

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& c, float volumeScale) {
    if (!c || mute || !IsActiveAndEnabled()) return;
    GetWorld().Audio().PlayOneShot(c, volume * volumeScale);
}

}  // namespace engine
