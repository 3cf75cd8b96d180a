/*
 * Mirrors the play state of the audio sources onto OpenAL. Each source gets a voice; PollEvents
 * advances the sources' own clocks, and EndFrame then compares each voice with its source and
 * starts, stops, pauses or resumes the device's side. The sources' state leads and the device
 * follows, so without a device the first half runs unchanged and the second is skipped. Whether
 * the game stands still is decided once, in PollEvents, and EndFrame goes by that answer.
 */
#include "platform/audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace skid {

struct Audio::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Clips stay uploaded as long as the service lives; the game has a handful.
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, ALuint>> buffers;

    // Buffers are deleted while their context is still current; a context must be released before
    // it is destroyed, and destroyed before its device closes.
    ~Device() {
        for (auto& [clip, entry] : buffers) alDeleteBuffers(1, &entry.second);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // Uploads a clip on first use and finds it by address afterwards. The map also holds the
    // shared pointer, so the address cannot pass to another clip while the entry stands.
    ALuint Buffer(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.second;
        std::vector<std::int16_t> pcm(clip->samples().size());
        std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(), [](float s) {
            // The clamp keeps the cast within 16 bits: 0.5 becomes 16383, and 1.5 is cut to 1 and
            // becomes 32767.
            return static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        });
        ALuint buffer = 0;
        // Clears an older error, so that the check below speaks for these calls alone.
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                     clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio: a clip could not be handed to the sound device");
            // OpenAL's 0 stands for no buffer, so the source has nothing to play. The failure is
            // not stored, and a later start tries the upload again.
            return 0;
        }
        buffers[clip.get()] = {clip, buffer};
        return buffer;
    }
};

namespace {

// The deleter closes the device if the constructor gives up before taking it over.
std::unique_ptr<ALCdevice, decltype(&alcCloseDevice)> OpenDefault() {
    return {alcOpenDevice(nullptr), &alcCloseDevice};
}

}  // namespace

Audio::Audio(AudioOutput output) {
    if (output == AudioOutput::Silent) return;
    auto opened = OpenDefault();
    ALCcontext* context = opened ? alcCreateContext(opened.get(), nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        // The context goes first; `opened` closes the device on return.
        if (context) alcDestroyContext(context);
        Log::Info("Audio: no sound device opened; the game plays silent");
        return;
    }
    device_ = std::make_unique<Device>();
    // From here Device's destructor closes it, so `opened` must let go.
    device_->device = opened.release();
    device_->context = context;
    // With OpenAL's default reference distance of 1 and rolloff of 1, a source heard 4 units away
    // plays at a quarter of its gain, and one nearer than 1 unit gets no louder.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

Audio::~Audio() {
    for (Voice& v : voices_) {
        // A source may outlive the service, so its pointer back is cleared. The handles go here
        // because device_, and the context with it, is destroyed after this body.
        v.source->audio_ = nullptr;
        if (device_ && v.handle) alDeleteSources(1, &v.handle);
    }
}

Vector3 Audio::HeardAt(Vector3 ear, Quaternion earTurn, Vector3 source, float spatialBlend) {
    // The blend scales the distance too, and so the fading: an unturned ear at x = 1 hears a
    // source at x = 5 with blend 0.5 at x = 2.
    return earTurn.Inverse() * (source - ear) * Clamp01(spatialBlend);
}

void Audio::Install(World& world) {
    world.Provide<Audio>(*this);
    world.AddSystem(*this);
}

void Audio::Add(AudioSource& source) {
    Voice v{&source};
    if (device_) {
        alGetError();
        alGenSources(1, &v.handle);
        // Past the device's source limit the source still keeps its state, unheard.
        if (alGetError() != AL_NO_ERROR) v.handle = 0;
    }
    voices_.push_back(v);
}

void Audio::Remove(AudioSource& source) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &source; });
    if (it == voices_.end()) return;
    if (device_ && it->handle) {
        alSourceStop(it->handle);
        alDeleteSources(1, &it->handle);
    }
    voices_.erase(it);
}

// A negative time scale counts as standing still as well.
bool Audio::GameStandsStill(const World& world) { return world.gameTimeHeld() || world.time().timeScale <= 0; }

void Audio::PollEvents(World& world) {
    still_ = GameStandsStill(world);
    if (still_) return;
    const double seconds = world.time().unscaledDeltaTime;
    // Advance must not add or remove voices, which would upset this loop over the vector.
    for (Voice& v : voices_) v.source->Advance(seconds);
}

void Audio::EndFrame(World& world) {
    if (!device_) return;
    Vector3 ear;
    Quaternion earTurn;
    if (AudioListener* listener = world.FindObjectOfType<AudioListener>()) {
        ear = listener->node().position();
        earTurn = listener->node().rotation();
    }
    for (Voice& v : voices_) {
        if (!v.handle) continue;
        AudioSource& s = *v.source;
        const Vector3 at = HeardAt(ear, earTurn, s.node().position(), s.spatialBlend);
        // HeardAt has already put the position in the listener's frame, so the device's own
        // listener can stay at its default pose.
        alSourcei(v.handle, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.handle, AL_POSITION, at.x, at.y, -at.z);  // the device looks down its -z
        alSourcef(v.handle, AL_GAIN, Clamp01(s.volume));
        alSourcef(v.handle, AL_PITCH, std::max(s.pitch, 0.0f));
        alSourcei(v.handle, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);

        ALint state = AL_STOPPED;
        alGetSourcei(v.handle, AL_SOURCE_STATE, &state);
        // Comparing start counts catches a Play during play: the source goes from 1 to 2 while the
        // voice still holds 1, so the sound restarts.
        if (s.isPlaying() && s.starts() != v.started) {
            v.started = s.starts();
            // OpenAL refuses a new buffer on a source that is playing or paused.
            alSourceStop(v.handle);
            alSourcei(v.handle, AL_BUFFER, static_cast<ALint>(device_->Buffer(s.playingClip())));
            // Starts from the source's own clock, which may have moved past 0 by now.
            alSourcef(v.handle, AL_SEC_OFFSET, static_cast<float>(s.time()));
            if (still_) alSourcePause(v.handle);
            else alSourcePlay(v.handle);
        } else if (!s.isPlaying() && (state == AL_PLAYING || state == AL_PAUSED)) {
            // The source has ended by its own state, so the device is cut off even if it has sound
            // left.
            alSourceStop(v.handle);
        } else if (still_ && state == AL_PLAYING) {
            alSourcePause(v.handle);  // goes on from here when the game does
        } else if (!still_ && s.isPlaying() && state == AL_PAUSED) {
            alSourcePlay(v.handle);
        }
    }
}

}  // namespace skid
