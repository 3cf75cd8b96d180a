/*
 * Ties the strings that scene data uses to the audio components' types, fields and operations. The
 * listener registers no fields, since its object's pose is all it gives.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"

namespace skid {

void RegisterAudioComponents(ComponentRegistry& registry) {
    // Renaming a C++ member must leave its string here alone, or scene data no longer matches.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace skid
