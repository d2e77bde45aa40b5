// The book builder, run as authors run it: a source folder in, a packed and checked bundle out.
#include "engine/assets/AssetBundle.h"
#include "engine/assets/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "support/SourceTree.h"
#include "support/TestBundle.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

using nlohmann::json;
using testsupport::BinaryDir;
using testsupport::SourceDir;
using testsupport::TempFolder;

namespace {

const char* kPicture = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
  <circle cx="20" cy="20" r="18" fill="#cc8844"/></svg>)";

void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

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
        GTEST_SKIP() << "runs the book builder (Python), which runs the packer and the checker: a "
                        "WebAssembly program cannot start another";
#endif
    }

    // The source folder "hen" with its pictures and animation, book.json and one text per edition.
    void WriteSource(const json& book, const std::map<std::string, std::string>& texts) {
        for (const char* picture : {"yard", "hen", "hen-2", "home", "again"})
            Write(source / "pictures" / (std::string(picture) + ".svg"), kPicture);
        Write(source / "animations" / "peck.json",
              R"({"frames": ["hen", "hen-2", "hen"], "secondsPerFrame": 0.1})");
        Write(source / "book.json", book.dump(2));
        for (const auto& [code, text] : texts)
            Write(source / (code + ".txt"), text);
    }

    // Runs the builder; its exit code, with what it printed in `output`.
    int Build() {
        const std::string command = "python3 " + (SourceDir() / "tools/book-builder/book-builder").string() +
                                    " " + source.string() + " --bundle " + bundle.string() + " --packer " +
                                    (BinaryDir() / "tools/bundle-packer/bundle-packer").string() +
                                    " --checker " +
                                    (BinaryDir() / "tools/book-check/picturebook-check").string() +
                                    " --resources " + (SourceDir() / "resources").string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        output.clear();
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        return WEXITSTATUS(pclose(pipe));
    }

    json Description(engine::AssetBundle& opened, const std::string& name) {
        auto text = opened.LoadAsset<engine::TextAsset>(name);
        return text ? json::parse(text->text) : json();
    }

    TempFolder folder;
    std::filesystem::path source = folder / "hen";
    std::filesystem::path bundle = folder / "out" / "books";
    std::string output;
};

const std::map<std::string, std::string> kTexts = {
    {"en", "# The hen, in English.\n== page 0\nThe hen pecks.\nwords: hen=hen\nstars: hen\n\n== page 1\n"
           "Home, or again?\n"},
    {"sw", "== page 0\nKuku anadonoa.\nwords: hen=Kuku\nstars: Kuku\n== page 1\nNyumbani, au tena?\n"},
};

json RecordedEdition() {
    return {{"en", {{"file", "hen_en"}, {"language", "English"}, {"narration", "recorded"}}}};
}

// The author's recordings: two seconds of sound per page and its labels, as Audacity exports them.
void WriteRecordings(const std::filesystem::path& source, const std::string& page0Labels) {
    for (int page = 0; page < 2; ++page)
        Write(source / "recordings" / "en" / ("page" + std::to_string(page) + ".wav"),
              testsupport::WavBytes(testsupport::Tone(2.0f)));
    Write(source / "recordings" / "en" / "page0.txt", page0Labels);
    Write(source / "recordings" / "en" / "page1.txt",
          "0.200000\t0.600000\tHome\n0.700000\t0.900000\tor\n1.000000\t1.600000\tagain\n");
}

const char* kPage0Labels = "0.100000\t0.400000\tThe\n\\\t0.000000\t0.000000\n0.500000\t0.800000\then\n"
                           "0.900000\t1.500000\tpecks\n";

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
    const json page = Description(*opened, "hen_en.json")["pages"][0];
    std::vector<std::pair<int, int>> times;
    for (const json& entry : page["timestamps"])
        times.emplace_back(entry["start"], entry["end"]);
    EXPECT_EQ(times, (std::vector<std::pair<int, int>>{{100, 400}, {500, 800}, {900, 1500}}));
    auto narration = opened->LoadAsset<engine::AudioClip>(page["audioFile"].get<std::string>());
    ASSERT_TRUE(narration);
    EXPECT_NEAR(narration->length(), 2.0f, 0.01f) << "the recording itself";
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
        std::filesystem::remove(bundle);
        EXPECT_EQ(Build(), 1) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(bundle)) << "nothing is packed";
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
