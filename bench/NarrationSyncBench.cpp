// How far each word's highlight is from its voice, over every narrated page of the demo books.
//
// Each page narrates itself headless while the mix that goes to the speaker is recorded. A word is
// heard when the recording reaches its start in the narration (the narration's first sound locates
// the clip in the recording); it lights up in the first frame in which its colour leaves black.
// Frame n's picture is taken to show while frame n's stretch of sound plays, from (n-1)·dt on.
// The figure is the largest |light-up time − heard time| in milliseconds; one frame is 16.7 ms.
#include "QuietLog.h"
#include "app/ReaderScenes.h"
#include "book/StoryBookJson.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/headless/HeadlessDriver.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "pages/LoadAssetFromJSON.h"
#include "shelf/ShelfManager.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kApp = testsupport::BinaryDir() / "app";
const std::vector<std::string> kBooks{"kiki_en", "kiki_sw", "bird_en", "bird_sw", "sky_en"};
constexpr float kSilence = 1e-3f;

// Seconds from the start of `samples` (interleaved, `channels` a frame) to the first sound, or -1.
// A sample of the live mix (float) or of a decoded clip (16-bit) as -1..1.
float Level(float sample) {
    return sample;
}
float Level(std::int16_t sample) {
    return engine::AudioClip::ToFloat(sample);
}

template <typename Sample>
double FirstSound(const std::vector<Sample>& samples, int channels, int frequency,
                  std::size_t fromFrame = 0) {
    for (std::size_t i = fromFrame * channels; i < samples.size(); ++i)
        if (std::fabs(Level(samples[i])) > kSilence) return static_cast<double>(i / channels) / frequency;
    return -1;
}

struct PageErrors {
    std::vector<double> seconds; // light-up time minus heard time, per word
};

PageErrors MeasurePage(const std::string& book, int page) {
    ShelfManager::SelectedBookFileName() = book;
    engine::HeadlessDriver driver({kApp / "StreamingAssets",
                                   std::filesystem::temp_directory_path() / "picturebook-bench",
                                   kApp / "Resources"});
    RegisterReaderScenes(driver.engine);
    std::vector<float>& recording = driver.RecordSound();
    driver.engine.LoadSceneNow("Books/Decodable/Global/BasicScene");
    auto* loader = driver.engine.Find("Canvas")->GetComponent<LoadAssetFromJSON>();
    if (page > 0) {
        driver.RunFrames(1);
        loader->LoadPage(page, nullptr);
    }
    const auto& record = (*LoadAssetFromJSON::storyBookJson()->pages)[static_cast<std::size_t>(page)];
    auto* narration = driver.engine.Find("Canvas")->GetComponent<engine::AudioSource>();
    if (!record->timestamps || !record->audioFile || !narration || !narration->clip()) return {};

    // Recording time r is the stretch of frame n with (n-1)·dt <= r < n·dt: the recording began
    // with the first frame. What the page before played is left behind.
    const double dt = driver.backend.fixedDeltaTime();
    const std::size_t pageStartFrame = recording.size() / 2;
    std::vector<engine::Ref<engine::Text>> words;
    for (const auto& object : loader->quibTextObjects)
        words.emplace_back(object->GetComponent<engine::Text>());
    const std::size_t timed = std::min(words.size(), record->timestamps->size());
    std::vector<double> litAt(timed, -1);
    double lastStart = 0;
    for (std::size_t w = 0; w < timed; ++w)
        lastStart = std::max(lastStart, (*record->timestamps)[w]->start / 1000.0);
    for (double t = 0; t < lastStart + 1.0; t += dt) {
        driver.RunFrames(1);
        const double frameStart = driver.engine.time().time - dt; // this frame's sound begins here
        for (std::size_t w = 0; w < timed; ++w)
            if (litAt[w] < 0 && words[w] && words[w]->color != glm::vec4(0, 0, 0, 1)) litAt[w] = frameStart;
    }

    // The narration plays from its first word on; its first sound from there places the clip.
    const auto& clip = *narration->clip();
    const auto fromFirstWord =
        static_cast<std::size_t>((*record->timestamps)[0]->start / 1000.0 * clip.frequency());
    const double inClip = FirstSound(clip.samples(), clip.channels(), clip.frequency(), fromFirstWord);
    const double inRecording = FirstSound(recording, 2, engine::AudioClip::kFrequency, pageStartFrame);
    if (inClip < 0 || inRecording < 0) return {};
    const double clipStart = inRecording - inClip;
    PageErrors errors;
    for (std::size_t w = 0; w < timed; ++w) {
        if (litAt[w] < 0) continue;
        const double heard = clipStart + (*record->timestamps)[w]->start / 1000.0;
        errors.seconds.push_back(litAt[w] - heard);
    }
    return errors;
}

void BM_HighlightAgainstVoice(benchmark::State& state) {
    QuietLog quiet;
    double largest = 0, sum = 0;
    int words = 0, pages = 0;
    for (auto _ : state) {
        for (const auto& book : kBooks) {
            ShelfManager::LoadedAssetBundle().reset();
            for (int page = 0;; ++page) {
                const PageErrors errors = MeasurePage(book, page);
                const int count = static_cast<int>(LoadAssetFromJSON::storyBookJson()->pages->size());
                pages += errors.seconds.empty() ? 0 : 1;
                for (double e : errors.seconds) {
                    largest = std::max(largest, std::fabs(e));
                    sum += e;
                    ++words;
                }
                if (page + 1 >= count) break;
            }
        }
    }
    state.counters["pages"] = pages;
    state.counters["words"] = words;
    state.counters["max_error_ms"] = largest * 1000;
    state.counters["mean_signed_error_ms"] = words ? sum / words * 1000 : 0;
}
BENCHMARK(BM_HighlightAgainstVoice)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
