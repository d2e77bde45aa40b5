// What shaping costs: a line of Arabic (joined, right to left, through HarfBuzz's Arabic shaper)
// against a Latin line of as many characters, measured and drawn through the font library as a
// word or a stanza is; and a line of two fonts, drawn run by run. Needs fonts-noto-core.
#include "engine/text/FontLibrary.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using engine::FontChain;
using engine::FontLibrary;
using engine::TextDirection;

namespace {

const std::string kNaskh = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";

struct Line {
    const char* text;
    FontChain chain;
};

// 36 characters each. A whole line is a stanza measured at once; SDL2_ttf keeps 256 glyphs of a
// font by glyph number modulo 256, so a line of many different joined forms draws some again.
const Line kLines[] = {
    {"The little cat sat on the big mat!!", FontChain{{""}, "Latn", TextDirection::LeftToRight}},
    {"جلست القطة الصغيرة على السجادة!!!!", FontChain{{"", kNaskh}, "Arab", TextDirection::RightToLeft}},
    {"The cat جلست القطة on the big mat!!", FontChain{{"", kNaskh}, "Latn", TextDirection::LeftToRight}},
};
const char* const kNames[] = {"Latin", "Arabic", "LatinWithArabic"};

void Measure(benchmark::State& state) {
    const Line& line = kLines[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    if (!std::filesystem::exists(kNaskh)) return state.SkipWithError("install fonts-noto-core");
    glm::ivec2 size;
    for (auto _ : state) {
        FontLibrary::Shared().MeasureLine(line.chain, 48, line.text, size);
        benchmark::DoNotOptimize(size);
    }
}

void Render(benchmark::State& state) {
    const Line& line = kLines[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    if (!std::filesystem::exists(kNaskh)) return state.SkipWithError("install fonts-noto-core");
    for (auto _ : state)
        benchmark::DoNotOptimize(FontLibrary::Shared().RenderLine(line.chain, 48, line.text));
}

// Word by word, as the reader's words are each a text element of their own.
void MeasureWords(benchmark::State& state) {
    const Line& line = kLines[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    if (!std::filesystem::exists(kNaskh)) return state.SkipWithError("install fonts-noto-core");
    std::vector<std::string> words;
    for (std::string_view rest = line.text; !rest.empty();) {
        const std::size_t space = std::min(rest.find(' '), rest.size());
        words.emplace_back(rest.substr(0, space));
        rest.remove_prefix(std::min(space + 1, rest.size()));
    }
    glm::ivec2 size;
    for (auto _ : state)
        for (const std::string& word : words) {
            FontLibrary::Shared().MeasureLine(line.chain, 48, word, size);
            benchmark::DoNotOptimize(size);
        }
}

} // namespace

BENCHMARK(MeasureWords)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Measure)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Render)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
