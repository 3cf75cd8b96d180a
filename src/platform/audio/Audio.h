#pragma once
// The sound service: owns the output device and every enabled audio source. Each frame it
// advances the sources' play state by the real frame time, then hands state, pose and the
// listener's pose to the device. With no device it runs silent with the same source state.
// While the game stands still (its time held under a full-screen advertisement or the consent
// form, or its time scale at 0 while paused) every sound stands still with it, and goes on from
// where it was when the game does.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/WorldSystem.h"

namespace skid {

class AudioSource;
class World;

enum class AudioOutput {
    Device,  // the system's default device, or silent when none opens
    Silent,
};

class Audio : public WorldSystem {
public:
    explicit Audio(AudioOutput output = AudioOutput::Device);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Offers the service to the world's components and joins its frame.
    void Install(World& world);
    bool hasDevice() const { return device_ != nullptr; }
    std::size_t sourceCount() const { return voices_.size(); }
    // Where a source is heard, in the listener's frame (x right, y up, z forward). A blend
    // toward 0 draws it onto the listener, so that it sounds alike wherever it is.
    static Vector3 HeardAt(Vector3 ear, Quaternion earTurn, Vector3 source, float spatialBlend);

    static bool GameStandsStill(const World& world);
    bool stillNow() const { return still_; }

    void PollEvents(World& world) override;
    void EndFrame(World& world) override;

private:
    friend class AudioSource;
    struct Device;
    struct Voice {
        AudioSource* source = nullptr;
        unsigned handle = 0;        // the device's source; 0 when it has none
        std::uint64_t started = 0;  // the source's start count the device last acted on
    };
    void Add(AudioSource& source);
    void Remove(AudioSource& source);

    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;
    bool still_ = false;  // the game stood still at this frame's start
};

}  // namespace skid
