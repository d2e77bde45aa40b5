#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <memory>

namespace engine {

class AudioDevice;

// An audio player on a game object: a clip, a play position in seconds, play, pause and stop.
// The engine's audio device sounds it and moves its position on; once the clip has played to its
// end the player stops by itself (position back to 0) and raises `ended`.
class AudioSource : public Component {
public:
    // May be null: such a player stays silent. Changing the clip stops the player. A clip set by
    // SetClipLoader is decoded here, when it is first asked for.
    const std::shared_ptr<AudioClip>& clip() const;
    void SetClip(std::shared_ptr<AudioClip> clip);
    // Sets the clip `load` gives, called only once the clip is needed (played, sought or asked
    // for), so that a page's players decode only the sounds that are played. A null result is a
    // silent player. Stops the player, as SetClip does.
    void SetClipLoader(std::function<std::shared_ptr<AudioClip>()> load);

    // Play position in seconds, kept within the clip. Setting it while playing seeks.
    float time() const { return static_cast<float>(m_time); }
    void SetTime(float seconds);

    // Plays from the current position; a player that is already playing goes on where it is.
    // Without a clip nothing happens.
    void Play();
    // Stops and goes back to the start.
    void Stop();
    // Keeps the position; Play or UnPause go on from there.
    void Pause();
    void UnPause() {
        if (m_paused) Play();
    }

    bool isPlaying() const { return m_playing; }
    bool loop = false;
    float volume = 1.0f;

    // Raised when the clip has played to its end (not on Stop); not raised for a looping player.
    Event<AudioSource&> ended;

    // Device side: `seconds` of the clip have sounded.
    void Advance(float seconds);

    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioDevice& device() const;

    mutable std::shared_ptr<AudioClip> m_clip;
    mutable std::function<std::shared_ptr<AudioClip>()> m_loadClip; // until the clip is first needed
    double m_time = 0;
    bool m_playing = false;
    bool m_paused = false;
};

} // namespace engine
