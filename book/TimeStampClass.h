#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The timing of one word: entry n of a page's timestamps belongs to word n of the page.
class TimeStampClass {
public:
    bool Show{false};                             // in memory only
    std::shared_ptr<engine::AudioClip> AudioClip; // in memory only
    std::optional<std::vector<float>> AudioData;  // in memory only
    bool IsPlaying{false};                        // in memory only
    // Milliseconds from the start of the page's narration clip.
    int start{0};
    // Not read: the entry's position decides its word.
    int wordIdx{0};
    // The word's own clip in the bundle, played when the word is tapped.
    std::optional<std::string> audio;
    int end{0};
    // Exactly "Yes" (case-sensitive) marks a star word.
    std::optional<std::string> starWord;
};
