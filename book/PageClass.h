#pragma once

#include "book/AudioClass.h"
#include "book/GameObjectClass.h"
#include "book/ScriptWords.h"
#include "book/TextClass.h"
#include "book/TimeStampClass.h"
#include "book/TriggerClass.h"
#include "engine/audio/AudioClip.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of a book. A page is addressed by its position in the book's pages, never by pageNumber.
class PageClass {
public:
    bool Show{false}; // in memory only
    int pageNumber{0};
    // Type name of the page scene manager component.
    std::optional<std::string> script;
    std::shared_ptr<AudioClass> audio;
    std::shared_ptr<engine::AudioClip> AudioClip; // in memory only
    std::optional<std::vector<std::shared_ptr<GameObjectClass>>> gameObjects;
    std::optional<std::vector<std::shared_ptr<TextClass>>> texts;
    // The page's narration clip in the bundle; empty or absent: none.
    std::optional<std::string> audioFile;
    std::optional<std::vector<std::shared_ptr<TimeStampClass>>> timestamps;
    std::optional<std::vector<std::shared_ptr<TriggerClass>>> triggers;
    // The colour of this page's words, in place of the book's (FontColor); absent: the book's.
    std::optional<std::string> fontColor;
    // Word lists of this page's script in place of the book's (ScriptWords); null: the book's.
    std::shared_ptr<ScriptWords> scriptWords;
};
