// The book builder, run as authors run it: a source folder in, a packed and checked bundle out.
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

using nlohmann::json;
using testsupport::BinaryDir;
using testsupport::SourceDir;
using testsupport::TempFolder;

namespace {

// WriteSource stores this one drawing under five picture names; the tests here read back texts,
// triggers and sound, so the pictures only have to exist and be accepted by the builder.
const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
  <circle cx="20" cy="20" r="18" fill="#cc8844"/></svg>)";

// The folders are made first because an ofstream creates a file but not its parent folders. The
// stream is a temporary, so the file is flushed and closed when the statement ends, before the
// builder reads it. Binary mode keeps the newlines as given.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Same order as the text overload; `write` takes an explicit length because WAV data holds zero
// bytes.
void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// `more` is merged last, so its keys replace the defaults: the yard asks for posZ 10, scaleX 6 and
// scaleY 4 and gets these instead of 0, 1 and 1, while posY stays 0.
json Actor(const char* image, float x, json more = json::object()) {
    json actor = {{"imageName", image}, {"posX", x},   {"posY", 0},        {"posZ", 0},
                  {"scaleX", 1},        {"scaleY", 1}, {"orderInLayer", 1}};
    actor.update(more);
    return actor;
}

// A two-page book, "the hen": a page whose hen reacts to a tap and to its word, and an end page.
// Its words are light, as the screen is dark round its small pictures; the end page's its own.
json HenBook(json editions) {
    json book = {
        {"id", 55},
        {"textStartPositionY", -250},
        {"textFontSize", 40},
        {"editions", std::move(editions)},
        {"actors",
         {{"yard",
           Actor("yard", 0, {{"posZ", 10}, {"scaleX", 6}, {"scaleY", 4}, {"destroyOnCollision", "NIL"}})},
          {"hen", Actor("hen", -2, {{"Animations", {"peck"}}})},
          {"Home", Actor("home", -2)},
          {"ReadAgain", Actor("again", 2)}}},
        {"pages",
         {{{"actors", {"yard", "hen"}},
           {"triggers",
            {{{"actor", "hen"},
              {"type", "highlight"},
              {"prompts", {"tap", "paired-tap"}},
              {"invokers", {{{"word", "hen"}, {"symmetricallyPaired", true}}}},
              {"params", {{"ScaleMultiplier", 1.2}}}},
             {{"actor", "hen"},
              {"type", "animation"},
              {"prompts", {"tap"}},
              {"params", {{"AnimationName", "peck"}}}}}}},
          {{"actors", {"yard", "Home", "ReadAgain"}}, {"script", "EndPage"}, {"triggers", json::array()}}}}};
    book["fontColor"] = "#FFFFFF";
    book["pages"][1]["fontColor"] = "#FFF8E0";
    return book;
}

class BookBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __EMSCRIPTEN__
        // A skip in SetUp keeps the test body from running at all, so no test reaches popen on
        // this platform.
        GTEST_SKIP() << "runs the book builder (Python), which runs the packer and the checker: a "
                        "WebAssembly program cannot start another";
#endif
    }

    // The source folder "hen" with its pictures and animation, book.json and one text per edition.
    void WriteSource(const json& book, const std::map<std::string, std::string>& texts) {
        // Four of these are the actors' images; "hen-2" is named only by the peck animation, as
        // its middle frame.
        for (const char* picture : {"yard", "hen", "hen-2", "home", "again"})
            Write(source / "pictures" / (std::string(picture) + ".svg"), kPicture);
        Write(source / "animations" / "peck.json",
              R"({"frames": ["hen", "hen-2", "hen"], "secondsPerFrame": 0.1})");
        Write(source / "book.json", book.dump(2));
        // The map's key is the edition code and becomes the file name: "en" gives en.txt.
        for (const auto& [code, text] : texts)
            Write(source / (code + ".txt"), text);
    }

    // Runs the builder, with `more` options; its exit code, with what it printed in `output`.
    int Build(const std::string& more = "") {
        const std::string command = "python3 " + (SourceDir() / "tools/book-builder/book-builder").string() +
                                    " " + source.string() + " --bundle " + bundle.string() + " --packer " +
                                    (BinaryDir() / "tools/bundle-packer/bundle-packer").string() +
                                    " --checker " +
                                    (BinaryDir() / "tools/book-check/picturebook-check").string() +
                                    " --resources " + (SourceDir() / "resources").string() + more + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        output.clear();
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        return WEXITSTATUS(pclose(pipe));
    }

    // An asset that does not load gives a null value, which a caller can tell apart with
    // is_object. Text that loads but is not JSON makes parse throw, which gtest reports as a
    // failure.
    json Description(engine::AssetBundle& opened, const std::string& name) {
        auto text = opened.LoadAsset<engine::TextAsset>(name);
        return text ? json::parse(text->text) : json();
    }

    // Has to be declared before the two paths, since members are initialised in this order and
    // both paths are built from it.
    TempFolder folder;
    std::filesystem::path source = folder / "hen";
    std::filesystem::path bundle = folder / "out" / "books";
    std::string output;
};

const std::map<std::string, std::string> kTexts = {
    {"en", "# The hen, in English.\n== page 0\nThe hen pecks.\nwords: hen=hen\nstars: hen\n\n== page 1\n"
           "Home, or again?\n"},
    {"sw",
     "== page 0\nKuku anadonoa.\nwords: hen=Kuku\nstars: Kuku\nday-words: jua mchana\nnight-words: usiku\n"
     "== page 1\nNyumbani, au tena?\n"},
};

// Has "narration" where the spoken editions have "voice"; its key "en" is also the name of the
// recordings' subfolder.
json RecordedEdition() {
    return {{"en", {{"file", "hen_en"}, {"language", "English"}, {"narration", "recorded"}}}};
}

// The author's recordings: two seconds of sound per page and its labels, as Audacity exports them.
void WriteRecordings(const std::filesystem::path& source, const std::string& page0Labels) {
    // Both pages get a recording and labels, but only page 0's labels vary, so a case about labels
    // concerns that page alone.
    for (int page = 0; page < 2; ++page)
        Write(source / "recordings" / "en" / ("page" + std::to_string(page) + ".wav"),
              testsupport::WavBytes(testsupport::Tone(2.0f)));
    Write(source / "recordings" / "en" / "page0.txt", page0Labels);
    Write(source / "recordings" / "en" / "page1.txt",
          "0.200000\t0.600000\tHome\n0.700000\t0.900000\tor\n1.000000\t1.600000\tagain\n");
}

// The line that starts with a backslash is the frequency range Audacity may write below a label.
// It must not count as a label: the page has three words and the test expects three timestamps.
const char* kPage0Labels = "0.100000\t0.400000\tThe\n\\\t0.000000\t0.000000\n0.500000\t0.800000\then\n"
                           "0.900000\t1.500000\tpecks\n";

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The start of every label of a label file, in seconds.
std::vector<double> LabelStarts(const std::filesystem::path& file) {
    std::vector<double> starts;
    std::istringstream lines(ReadText(file));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) starts.push_back(std::stod(line.substr(0, line.find('\t'))));
    return starts;
}

// A page said by another voice than the builder's own (espeak-ng's en-us+f3, slower and higher),
// each word on its own after a pause of its own, under a little noise, at 44100 Hz; `starts` gets
// where each word begins, in seconds. Empty when espeak-ng cannot speak.
std::vector<float> SpokenPage(const std::filesystem::path& work, const std::vector<std::string>& words,
                              std::vector<double>& starts) {
    const double pauses[] = {0.7, 0.08, 0.35, 0.02, 0.3};
    std::vector<float> page;
    std::uint32_t noise = 31;
    auto silence = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 44100); ++i) {
            noise = noise * 1664525u + 1013904223u;
            page.push_back((static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 0.004f);
        }
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        silence(pauses[i % 5]);
        const auto wav = work / "word.wav";
        const std::string command =
            "espeak-ng -v en-us+f3 -s 140 -p 70 -w " + wav.string() + " '" + words[i] + "'";
        if (std::system(command.c_str()) != 0) return {};
        const std::string bytes = ReadText(wav);
        engine::LogCapture quiet;
        auto clip = engine::AudioClip::Decode("word", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        if (!clip) return {};
        std::vector<float> said;
        for (std::size_t s = 0; s < clip->samples().size(); s += static_cast<std::size_t>(clip->channels()))
            said.push_back(engine::AudioClip::ToFloat(clip->samples()[s]));
        auto loud = [](float s) { return std::fabs(s) > 0.01f; };
        const auto first = std::find_if(said.begin(), said.end(), loud);
        const auto last = std::find_if(said.rbegin(), said.rend(), loud).base();
        starts.push_back(static_cast<double>(page.size()) / 44100);
        for (auto s = first; s < last; ++s)
            page.push_back(*s * 0.5f);
    }
    silence(0.6);
    return page;
}

} // namespace

TEST_F(BookBuilderTest, TwoEditionsSpokenByEspeakArePackedAndCheckedClean) {
    WriteSource(HenBook({{"en", {{"file", "Hen_EN"}, {"voice", "en-us"}, {"language", "English"}}},
                         {"sw", {{"file", "hen_sw"}, {"voice", "sw"}, {"language", "Swahili"}}}}),
                kTexts);
    ASSERT_EQ(Build(), 0) << output;
    EXPECT_NE(output.find("2 books checked: 0 errors, 0 warnings, 0 notes"), std::string::npos) << output;

    engine::LogCapture quiet;
    auto opened = engine::AssetBundle::LoadFromFile(bundle);
    ASSERT_TRUE(opened);
    for (const char* name : {"hen_en.json", "hen_sw.json"}) {
        SCOPED_TRACE(name);
        const json book = Description(*opened, name);
        ASSERT_TRUE(book.is_object());
        EXPECT_EQ(book["fontColor"], "#FFFFFF");
        EXPECT_FALSE(book["pages"][0].contains("fontColor"));
        EXPECT_EQ(book["pages"][1]["fontColor"], "#FFF8E0");
        const json& page = book["pages"][0];
        const json& trigger = page["triggers"][0];
        EXPECT_EQ(trigger["type"], 8);
        EXPECT_EQ(trigger["prompts"], json({0, 1}));
        // "hen" is the second English word and the first Swahili one.
        EXPECT_EQ(trigger["invokers"][0]["invokerID"], std::string(name) == "hen_en.json" ? 1 : 0);
        // The edition's own day and night words, on the page that lists them.
        EXPECT_EQ(page.value("scriptWords", json()),
                  std::string(name) == "hen_en.json"
                      ? json()
                      : json({{"day", {"jua", "mchana"}}, {"night", {"usiku"}}}));
        auto narration = opened->LoadAsset<engine::AudioClip>(page["audioFile"].get<std::string>());
        ASSERT_TRUE(narration);
        int previousEnd = 0;
        for (const json& entry : page["timestamps"]) {
            EXPECT_GE(entry["start"].get<int>(), previousEnd);
            EXPECT_GT(entry["end"].get<int>(), entry["start"].get<int>());
            previousEnd = entry["end"];
            EXPECT_TRUE(opened->LoadAsset<engine::AudioClip>(entry["audio"].get<std::string>()));
        }
        EXPECT_LE(previousEnd, narration->length() * 1000);
    }
}

TEST_F(BookBuilderTest, RecordedNarrationTakesItsTimesFromTheLabelFile) {
    WriteSource(HenBook(RecordedEdition()), {{"en", kTexts.at("en")}});
    WriteRecordings(source, kPage0Labels);
    ASSERT_EQ(Build(), 0) << output;
    EXPECT_NE(output.find("1 book checked: 0 errors, 0 warnings, 0 notes"), std::string::npos) << output;

    engine::LogCapture quiet;
    auto opened = engine::AssetBundle::LoadFromFile(bundle);
    ASSERT_TRUE(opened);
    // A copy, not a reference: Description returns a temporary, and a reference into it would
    // dangle after this line.
    const json page = Description(*opened, "hen_en.json")["pages"][0];
    std::vector<std::pair<int, int>> times;
    for (const json& entry : page["timestamps"])
        times.emplace_back(entry["start"], entry["end"]);
    // Label seconds become whole milliseconds: 0.5 to 0.8 gives 500 to 800.
    EXPECT_EQ(times, (std::vector<std::pair<int, int>>{{100, 400}, {500, 800}, {900, 1500}}));
    auto narration = opened->LoadAsset<engine::AudioClip>(page["audioFile"].get<std::string>());
    ASSERT_TRUE(narration);
    EXPECT_NEAR(narration->length(), 2.0f, 0.01f) << "the recording itself";
    // Entry 2 is "pecks", labelled 0.9 to 1.5, so its clip should last 0.6 seconds.
    auto word = opened->LoadAsset<engine::AudioClip>(page["timestamps"][2]["audio"].get<std::string>());
    ASSERT_TRUE(word);
    EXPECT_NEAR(word->length(), 0.6f, 0.01f) << "cut from the recording between its label's times";
}

TEST_F(BookBuilderTest, SourcesThatDoNotMatchAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* name;
        std::function<void(json& book)> book;
        std::string labels;
        std::string message;
    };
    // Each case spoils either the book or the labels and leaves the other valid, so the message
    // can have one cause. Words and pages count from 0, which makes "pecks." word 2.
    const std::vector<Case> cases = {
        {"a label for another word", [](json&) {}, "0.1\t0.4\tThe\n0.5\t0.8\then\n0.9\t1.5\tpicks\n",
         "the label 'picks' does not match word 2 'pecks.' of page 0"},
        {"a word without a label", [](json&) {}, "0.1\t0.4\tThe\n0.5\t0.8\then\n",
         "2 labels for the 3 words of page 0: word 2 'pecks.' has no label"},
        {"labels out of order", [](json&) {}, "0.1\t0.4\tThe\n0.05\t0.8\then\n0.9\t1.5\tpecks\n",
         "'hen' starts (0.05 s) before the label before it (0.1 s)"},
        {"a label past the recording", [](json&) {}, "0.1\t0.4\tThe\n0.5\t0.8\then\n0.9\t2.5\tpecks\n",
         "'pecks' ends at 2.5 s, after the end of the recording (2.000 s)"},
        {"a trigger type by no name", [](json& b) { b["pages"][0]["triggers"][0]["type"] = "jump"; },
         kPage0Labels, "type: 'jump' is none of activate"},
        {"a prompt by no name", [](json& b) { b["pages"][0]["triggers"][0]["prompts"] = {"tapp"}; },
         kPage0Labels, "prompts: 'tapp' is none of tap, paired-tap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json book = HenBook(RecordedEdition());
        c.book(book);
        WriteSource(book, {{"en", kTexts.at("en")}});
        WriteRecordings(source, c.labels);
        // Removes what an earlier case may have packed, so the exists check below speaks of this
        // run alone. Removing a file that is not there is no error.
        std::filesystem::remove(bundle);
        // Exactly 1, so neither a success nor Build's own -1 passes as a refusal.
        EXPECT_EQ(Build(), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(bundle)) << "nothing is packed";
    }
}

TEST_F(BookBuilderTest, AnEditionsLanguageIsOneTheShelfListGives) {
    const json hausa = {{"code", "ha"}, {"name", "Hausa"}};
    const json shelfBooks = {{{"books", {{{"language", "ha"}, {"file", "hen_ha"}}}}}};
    struct Case {
        const char* name;
        json shelf;
        int exit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"listed by the shelf",
         {{"languages", {{{"code", "en"}, {"name", "English"}}, hausa}}, {"levels", shelfBooks}},
         0,
         "1 book checked: 0 errors, 0 warnings"},
        {"a shelf list without languages of its own",
         {{"levels", shelfBooks}},
         1,
         "'language' is a reader language of the shelf list, by name or code: English (en), Swahili (sw)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSource(HenBook({{"en", {{"file", "hen_ha"}, {"language", "ha"}, {"narration", "recorded"}}}}),
                    {{"en", kTexts.at("en")}});
        WriteRecordings(source, kPage0Labels);
        Write(folder / "shelf.json", c.shelf.dump());
        std::filesystem::remove(bundle);
        EXPECT_EQ(Build(" --shelf " + (folder / "shelf.json").string()), c.exit) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

TEST_F(BookBuilderTest, EachEditionGetsAnIdOfItsOwn) {
    struct Case {
        const char* name;
        json swahili; // more keys of the Swahili edition
        int exit;
        int englishId, swahiliId;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"counted on from the book's", json::object(), 0, 55, 56, ""},
        {"its own", {{"id", 70}}, 0, 55, 70, ""},
        {"the same as another's", {{"id", 55}}, 1, 0, 0, "'id' 55 is also edition en's"},
        {"not a number", {{"id", "55b"}}, 1, 0, 0, "'id' is the edition's id, an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json swahili = {{"file", "hen_sw"}, {"voice", "sw"}, {"language", "Swahili"}};
        swahili.update(c.swahili);
        WriteSource(HenBook({{"en", {{"file", "hen_en"}, {"voice", "en-us"}, {"language", "English"}}},
                             {"sw", swahili}}),
                    kTexts);
        std::filesystem::remove(bundle);
        ASSERT_EQ(Build(), c.exit) << output;
        if (c.exit != 0) {
            EXPECT_NE(output.find(c.message), std::string::npos) << output;
            continue;
        }
        engine::LogCapture quiet;
        auto opened = engine::AssetBundle::LoadFromFile(bundle);
        ASSERT_TRUE(opened);
        EXPECT_EQ(Description(*opened, "hen_en.json")["id"], c.englishId);
        EXPECT_EQ(Description(*opened, "hen_sw.json")["id"], c.swahiliId);
    }
}

// The recording of each page, as a phone saves it; the builder finds the word times.
class FoundWordTimesTest : public BookBuilderTest {
protected:
    // Both pages recorded as `extension`, converted by ffmpeg with `options`; false when the
    // recording cannot be made.
    bool RecordPages(const std::string& extension, const std::string& options,
                     std::vector<float> gains = {1.0f, 1.0f}) {
        const std::vector<std::vector<std::string>> pages = {{"The", "hen", "pecks."},
                                                             {"Home,", "or", "again?"}};
        truth.clear();
        const auto recordings = source / "recordings" / "en";
        std::filesystem::remove_all(recordings);
        std::filesystem::create_directories(recordings);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            std::vector<double> starts;
            auto samples = SpokenPage(folder.path(), pages[page], starts);
            if (samples.empty()) return false;
            for (float& sample : samples)
                sample *= gains[page];
            truth.insert(truth.end(), starts.begin(), starts.end());
            const auto plain = folder / "plain.wav";
            Write(plain, testsupport::WavBytes(samples));
            const auto recording = recordings / ("page" + std::to_string(page) + extension);
            const std::string command =
                "ffmpeg -nostdin -v error -y -i " + plain.string() + " " + options + " " + recording.string();
            if (std::system(command.c_str()) != 0) return false;
        }
        return true;
    }

    std::filesystem::path Labels(int page) const {
        return source / "recordings" / "en" / ("page" + std::to_string(page) + ".txt");
    }

    std::vector<double> truth; // every word's start, page by page
};

TEST_F(FoundWordTimesTest, WordTimesAreFoundInARecordingOfEachFormatAndWrittenAsLabels) {
    struct Case {
        const char* name;
        std::string extension;
        std::string options;
    };
    const std::vector<Case> cases = {
        {"WAV at 22050 Hz, mono", ".wav", "-ar 22050 -ac 1"},
        {"WAV at 48000 Hz, stereo", ".wav", "-ar 48000 -ac 2"},
        {"Ogg Vorbis", ".ogg", "-c:a libvorbis -q:a 4"},
        {"MP3", ".mp3", "-c:a libmp3lame -b:a 96k"},
        {"M4A (AAC), 32000 Hz stereo", ".m4a", "-c:a aac -b:a 96k -ar 32000 -ac 2"},
    };
    WriteSource(HenBook(RecordedEdition()), {{"en", kTexts.at("en")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RecordPages(c.extension, c.options)) << "espeak-ng or ffmpeg failed";
        std::filesystem::remove(bundle);
        ASSERT_EQ(Build(), 0) << output;
        EXPECT_NE(output.find("page0.txt: word times of page 0 found in page0" + c.extension),
                  std::string::npos)
            << output;
        EXPECT_NE(output.find("least sure: "), std::string::npos) << output;

        std::vector<double> found = LabelStarts(Labels(0));
        const std::vector<double> page1 = LabelStarts(Labels(1));
        found.insert(found.end(), page1.begin(), page1.end());
        ASSERT_EQ(found.size(), truth.size());
        std::vector<double> errors;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i], truth[i], 0.120) << "word " << i;
            errors.push_back(std::fabs(found[i] - truth[i]));
        }
        std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
        EXPECT_LE(errors[errors.size() / 2], 0.040) << "the median word-start error";

        engine::LogCapture quiet;
        auto opened = engine::AssetBundle::LoadFromFile(bundle);
        ASSERT_TRUE(opened);
        const json page = Description(*opened, "hen_en.json")["pages"][0];
        auto narration = opened->LoadAsset<engine::AudioClip>(page["audioFile"].get<std::string>());
        ASSERT_TRUE(narration);
        EXPECT_LT(narration->length(), 2.6f) << "the silence before and after the words is cut";
        const int first = page["timestamps"][0]["start"];
        EXPECT_GE(first, 150) << "a little silence is kept before the first word";
        EXPECT_LE(first, 350);
        EXPECT_NEAR(page["timestamps"][2]["start"].get<int>() - first, (found[2] - found[0]) * 1000, 1.5);
    }
}

TEST_F(FoundWordTimesTest, FoundLabelsCorrectedByTheAuthorAreUsedAsTheyAre) {
    WriteSource(HenBook(RecordedEdition()), {{"en", kTexts.at("en")}});
    ASSERT_TRUE(RecordPages(".wav", "-ar 44100"));
    ASSERT_EQ(Build(), 0) << output;
    std::vector<double> found = LabelStarts(Labels(0));
    ASSERT_EQ(found.size(), 3u);

    // As in Audacity: "hen" is moved 60 ms later, and the labels exported again.
    std::string corrected;
    std::istringstream lines(ReadText(Labels(0)));
    int line = 0;
    for (std::string text; std::getline(lines, text); ++line) {
        if (line == 1) {
            char start[32];
            std::snprintf(start, sizeof start, "%.6f", found[1] + 0.060);
            text = start + text.substr(text.find('\t'));
        }
        corrected += text + "\n";
    }
    Write(Labels(0), corrected);
    std::filesystem::remove(bundle);
    ASSERT_EQ(Build(), 0) << output;
    EXPECT_EQ(output.find("word times of page 0 found"), std::string::npos) << output;
    EXPECT_EQ(ReadText(Labels(0)), corrected) << "the author's labels are not written over";

    engine::LogCapture quiet;
    auto opened = engine::AssetBundle::LoadFromFile(bundle);
    ASSERT_TRUE(opened);
    const json page = Description(*opened, "hen_en.json")["pages"][0];
    EXPECT_NEAR(page["timestamps"][1]["start"].get<int>() - page["timestamps"][0]["start"].get<int>(),
                (found[1] + 0.060 - found[0]) * 1000, 1.5);
}

TEST_F(FoundWordTimesTest, PagesRecordedNearAndFarFromThePhoneAreEquallyLoud) {
    WriteSource(HenBook(RecordedEdition()), {{"en", kTexts.at("en")}});
    ASSERT_TRUE(RecordPages(".wav", "-ar 44100", {0.05f, 1.0f}));
    ASSERT_EQ(Build(), 0) << output;

    engine::LogCapture quiet;
    auto opened = engine::AssetBundle::LoadFromFile(bundle);
    ASSERT_TRUE(opened);
    const json book = Description(*opened, "hen_en.json");
    std::vector<double> levels;
    for (const json& page : book["pages"]) {
        auto clip = opened->LoadAsset<engine::AudioClip>(page["audioFile"].get<std::string>());
        ASSERT_TRUE(clip);
        double peak = 0, power = 0;
        for (std::int16_t sample : clip->samples()) {
            const double value = engine::AudioClip::ToFloat(sample);
            peak = std::max(peak, std::fabs(value));
            power += value * value;
        }
        EXPECT_LT(peak, 0.95) << "nothing clips";
        levels.push_back(10 * std::log10(power / static_cast<double>(clip->samples().size())));
    }
    EXPECT_NEAR(levels[0], levels[1], 2.0) << "recorded 26 dB apart";
}

TEST_F(FoundWordTimesTest, RecordingsWhoseTimesCannotBeFoundAreRefusedWithWhy) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> page0;
        std::string message;
    };
    const std::string noAudio = "these are the author's notes, not a recording";
    const std::vector<Case> cases = {
        {"silence", testsupport::WavBytes(std::vector<float>(44100, 0.0f)),
         "page0.wav: the word times of page 0 cannot be found: the recording is silent"},
        {"no audio at all", std::vector<std::uint8_t>(noAudio.begin(), noAudio.end()),
         "page0.wav: ffmpeg cannot read the recording"},
        {"more speech than the builder aligns", testsupport::WavBytes(testsupport::Tone(61.0f, 8000), 8000),
         "page0.wav: the word times of page 0 cannot be found: its speech lasts 61 s, longer than the 60 s"},
        {"longer than a page's recording", testsupport::WavBytes(std::vector<float>(8000 * 301, 0.0f), 8000),
         "page0.wav: the recording is longer than a page's 300 s (MAX_RECORDING_S)"},
    };
    WriteSource(HenBook(RecordedEdition()), {{"en", kTexts.at("en")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RecordPages(".wav", "-ar 44100"));
        Write(source / "recordings" / "en" / "page0.wav", c.page0);
        std::filesystem::remove(bundle);
        EXPECT_EQ(Build(), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(Labels(0))) << "no labels are made up";
        EXPECT_FALSE(std::filesystem::exists(bundle));
    }
}
