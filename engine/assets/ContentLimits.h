#pragma once

#include <cstdint>

namespace engine {

// How much a file from outside (a bundle, a book description, a data file) may make the reader
// read, hold and work. Each value leaves room for the largest real book we know of; a file over
// one is refused with a log line that names it and the limit. docs/bundle-format.md lists them.
struct ContentLimits {
    // Arrays and objects nested in one JSON text: a book description, a template, a data file.
    // Real ones nest under 10 deep; checks and writers walk a tree one call per level.
    static constexpr int kMaxJsonDepth = 64;
    // Bytes one bundle entry may inflate to, counted as it inflates (never taken from its header).
    // A 5-minute narration as 16-bit stereo 44.1 kHz WAV is 53 MB.
    static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{64} << 20;
    // Bytes all entries of one bundle may inflate to in all, across every asset read from it.
    static constexpr std::uint64_t kMaxBundleBytes = std::uint64_t{1} << 30;
    // Pixels per side of a picture, as its PNG header or SVG size declares it and once drawn.
    // A 1600x1000 background fits with room; 4096x4096 RGBA is 64 MiB.
    static constexpr int kMaxImageSide = 4096;
    // Seconds of one decoded audio clip (a narration is a few minutes at most).
    static constexpr double kMaxClipSeconds = 600;
    // Sample rates a clip may declare, in Hz: telephone sound to studio masters. Converting from
    // a rate far outside them costs its ratio in memory, or fails inside SDL.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;

    // What an SVG may make SDL_image (nanosvg) do, counted on its text before it is drawn: the
    // library cannot be stopped once it runs. The demo's pictures have under 20 elements and 100
    // nodes; a detailed drawing a few thousand. At these limits a picture of thin strokes costs at
    // most a few seconds of one core (measured on 4096x4096 pictures of crossing edges); wide
    // strokes with round caps and joins cost more, which the text alone does not tell.
    static constexpr int kMaxSvgElements = 10000;
    // Path nodes: a line or a move's end counts 1, a curve 4 (it is flattened into several
    // edges), an arc 16. nanosvg sorts one element's edges against each other on every scanline.
    static constexpr int kMaxSvgPathNodes = 100000;
    static constexpr int kMaxSvgPathNodesPerElement = 10000;
    // Edge steps, SvgWork::EdgeWork: the nodes times five scanlines a pixel of height, plus each
    // element's nodes squared. 60000 nodes on a picture 1000 pixels high, 14000 on one 4096 high.
    static constexpr std::int64_t kMaxSvgEdgeWork = 300000000;
    // Dashes stroked one by one: a dashed element's length over its dash pattern, summed. A
    // dashed border of a picture has a few hundred.
    static constexpr int kMaxSvgDashes = 5000;
    // Drawn elements times the picture's pixels: nanosvg sweeps every scanline of the picture for
    // each element. 1024 elements on a 4096x4096 picture, 10000 on a 1280x1280 one.
    static constexpr std::int64_t kMaxSvgShapePixels = std::int64_t{1} << 34;

    // Text of a book (a description's stanzas, labels and font size), as the page builder meets it.
    // Characters are Unicode code points. A word is one text element drawn as one line; the
    // longest words of English or Swahili books for children are under 30 characters.
    static constexpr int kMaxWordCharacters = 100;
    // A stanza is laid out as one line that is never wrapped: a few dozen characters fill a page.
    static constexpr int kMaxStanzaCharacters = 1000;
    // Names that become object names, tags and analytics labels: an actor's label and tag, the
    // names in an object template.
    static constexpr int kMaxNameCharacters = 256;
    // Keys of an object template that the format has not, each named in a warning line; past
    // these the rest are counted in one line. A misspelling makes one or two.
    static constexpr int kMaxTemplateKeysNamed = 20;
    // A book's font size, in canvas units (the canvas is 800 high); the demo books use 40 to 60.
    static constexpr int kMaxFontSize = 300;
    // Pixels of one line of text once drawn (a word, a label), however it is scaled: as wide as
    // two 4K screens and a third as high as a picture may be, 64 MiB of pixels at most.
    static constexpr int kMaxTextLineWidth = 8192;
    static constexpr int kMaxTextLineHeight = 2048;
    // Bytes of one font file (fonts/*.ttf|otf), held in memory while it is used: a font with the
    // whole of Chinese takes about 16 MiB.
    static constexpr std::uint64_t kMaxFontBytes = std::uint64_t{32} << 20;

    // Reader languages a shelf list may give, and the length of a language's code and name
    // (characters). A shelf of dozens of languages is a picker of dozens of buttons; a code is a
    // short tag ("sw", "zh-Hant"); a name is one or two words in its own script.
    static constexpr int kMaxReaderLanguages = 64;
    static constexpr int kMaxLanguageCodeCharacters = 35;
    static constexpr int kMaxLanguageNameCharacters = 64;

    // Bytes of decoded pictures and sounds a bundle keeps once nothing uses them, the least
    // recently used given up first, so that turning back to a page decodes nothing again. A
    // picture book's pages hold a few pictures of 6 MB (1600x1000) and a few dozen clips of
    // 50 KB; a book that needs more decodes what was given up again when it is next used.
    static constexpr std::uint64_t kMaxKeptDecodedBytes = std::uint64_t{64} << 20;
};

} // namespace engine
