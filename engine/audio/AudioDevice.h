#pragma once

namespace engine {

class AudioSource;

// Where audio players sound. The engine owns one; players tell it when they start, stop or seek,
// and the frame loop lets it advance their play positions once a frame. The headless device
// advances them with game time; a sound-card device mixes the same players from the same positions.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // `source` started playing from its current position; it stays registered until it stops,
    // ends or is destroyed.
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    // `source` jumped to a new position while playing.
    virtual void Seek(AudioSource& /*source*/) {}
    // Once a frame, at the start, with the game time that passed since the last frame.
    virtual void Update(float deltaTime) = 0;
    // How many players are sounding now.
    virtual int playingCount() const = 0;
    // Seconds by which a frame's sound is heard after that frame is shown (a browser's output
    // queue and latency); what goes with a sound on the screen, a word lit as it is read, waits
    // that long. 0 where the two come together.
    virtual double heardAfter() const { return 0.0; }
};

} // namespace engine
