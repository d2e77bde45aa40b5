// Parsing a book description of about 1 MB into the book records, and opening one for reading:
// the text around its pages and its first page only.
#include "book/BookJsonMapper.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// A plausible book: every page with actors, stanzas, word timings and triggers, repeated until
// the text reaches `bytes`.
std::string MakeBook(std::size_t bytes) {
    using nlohmann::json;
    // "pages" starts as an explicit empty array, so the text is valid in shape even before the
    // first page is added.
    json book = {{"id", 42},           {"fontColor", "#000000"}, {"textStartPositionY", 120.0},
                 {"textFontSize", 40}, {"language", "English"},  {"pages", json::array()}};
    // The whole book is serialized again before each page to measure it, so the result passes
    // `bytes` by less than one page. That repeated work grows with the book, but it happens before
    // timing starts.
    for (int p = 0; book.dump().size() < bytes; ++p) {
        json page = {{"pageNumber", p}, {"script", "GSManager"}, {"audioFile", "page" + std::to_string(p)}};
        // The page has no "gameObjects" yet: indexing creates a null value, and the first
        // push_back turns it into an array. The lists below rely on the same behaviour.
        for (int a = 0; a < 8; ++a)
            page["gameObjects"].push_back({{"id", a},
                                           {"tag", "Untagged"},
                                           {"posX", a * 1.25},
                                           {"posY", -2.5},
                                           {"posZ", 0.1 * a},
                                           {"scaleX", 1.0},
                                           {"scaleY", 1.0},
                                           {"rotZ", 15.0},
                                           {"orderInLayer", a},
                                           {"imageName", "actor" + std::to_string(a)},
                                           {"label", "Actor" + std::to_string(a)},
                                           {"destroyOnCollision", "NIL"},
                                           {"draggable", a % 2 == 0},
                                           {"Animations", {"walk", "sit"}}});
        for (int s = 0; s < 4; ++s)
            page["texts"].push_back({{"id", s},
                                     {"text", "The little cat sat on the warm mat and looked at the moon."},
                                     {"customPosition", false}});
        // Words start every 400 and last 350, so word 3 runs from 1200 to 1550. A nonzero
        // remainder gives "No", so words 0, 7, 14 and so on up to 42 are the starred ones.
        for (int w = 0; w < 48; ++w)
            page["timestamps"].push_back({{"start", w * 400},
                                          {"end", w * 400 + 350},
                                          {"wordIdx", w},
                                          {"audio", "word" + std::to_string(w)},
                                          {"starWord", w % 7 ? "No" : "Yes"}});
        // "Params" is a string that itself holds JSON, so its quotes are escaped in the book text
        // and a parse of the book yields it as plain text.
        for (int t = 0; t < 6; ++t)
            page["triggers"].push_back(
                {{"type", 9},
                 {"prompts", {0, 1}},
                 {"sceneObjectId", t},
                 {"invokers", {{{"invokerType", 0}, {"invokerID", t}}}},
                 {"Params", R"({"duration":1.5,"EndValues":{"x":2,"y":1,"z":0},"Reset":true})"}});
        book["pages"].push_back(std::move(page));
    }
    return book.dump();
}

void BM_ParseBookDescription(benchmark::State& state) {
    // Built once outside the loop, so generating the 1,048,576 or more bytes is not timed.
    const std::string text = MakeBook(1 << 20);
    for (auto _ : state) {
        auto book = BookJsonMapper::ParseStoryBook(text);
        // A failed parse is reported as an error instead of passing as a fast result.
        if (!book) state.SkipWithError("the generated book did not parse");
        benchmark::DoNotOptimize(book);
    }
    // Total over all passes, from which the library derives bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

// What the reader does when it opens a book: the rest of the pages are read when first shown.
void BM_OpenBookForReading(benchmark::State& state) {
    const auto text = std::make_shared<const std::string>(MakeBook(1 << 20));
    for (auto _ : state) {
        auto book = BookJsonMapper::OpenStoryBook(text, nullptr, nullptr);
        if (!book || !book->pages || !(*book->pages)[0])
            state.SkipWithError("the generated book did not open");
        benchmark::DoNotOptimize(book);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
    state.counters["bytes"] = static_cast<double>(text->size());
}

BENCHMARK(BM_ParseBookDescription)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBookForReading)->Unit(benchmark::kMillisecond);

} // namespace
