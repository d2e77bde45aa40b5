#pragma once

#include "tools/book-check/CheckFinding.h"

#include <string>

namespace engine {
class Engine;
}
class LoadAssetFromJSON;

// Measures, on the page the reader has just built and drawn, how the colour of each stanza's words
// stands out from the picture under them (the frame drawn without its words), as WCAG measures
// text: a stanza under kMinContrast is a warning at the page's fontColor, which says what a light
// or a dark colour would give there.
class StanzaContrastCheck {
public:
    // What ordinary text needs to be read easily.
    static constexpr float kMinContrast = 4.5f;
    // The share of the pixels under a stanza's words that must reach it: a thin line of the
    // picture under a word does not make it unreadable.
    static constexpr float kShareOfPixels = 0.9f;

    StanzaContrastCheck() = delete;

    // `book` is the description's asset name, `page` the page on screen.
    static void Check(const engine::Engine& engine, const LoadAssetFromJSON& loader, const std::string& book,
                      int page, CheckFindings& out);
};
