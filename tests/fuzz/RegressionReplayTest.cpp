// Every input that once made a fuzz target fail, kept as fuzz/regressions/<target>/<file>, fed
// again to the same target function, built here without libFuzzer. Under the sanitizer build a
// crash, a leak or undefined behaviour fails the case as it failed the fuzzer.
#include "fuzz/FuzzTarget.h"
#include "support/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kFuzz = testsupport::SourceDir() / "fuzz";

struct KeptInput {
    std::string target;
    std::filesystem::path file;
};

std::vector<KeptInput> KeptInputs() {
    std::vector<KeptInput> inputs;
    std::error_code ec;
    for (const auto& folder : std::filesystem::directory_iterator(kFuzz / "regressions", ec))
        if (folder.is_directory())
            for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                if (file.is_regular_file())
                    inputs.push_back({folder.path().filename().string(), file.path()});
    std::sort(inputs.begin(), inputs.end(),
              [](const KeptInput& a, const KeptInput& b) { return a.file < b.file; });
    return inputs;
}

std::string CaseName(const ::testing::TestParamInfo<KeptInput>& info) {
    std::string name = info.param.target + "_" + info.param.file.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

class RegressionReplay : public ::testing::TestWithParam<KeptInput> {};

} // namespace

TEST_P(RegressionReplay, TheTargetRunsToItsEnd) {
    const KeptInput& input = GetParam();
    const auto target = fuzz::Targets().find(input.target);
    ASSERT_NE(target, fuzz::Targets().end()) << "no fuzz target is named " << input.target;
    std::ifstream stream(input.file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream),
                                          std::istreambuf_iterator<char>()};
    EXPECT_EQ(target->second(bytes.data(), bytes.size()), 0) << input.file;
}

INSTANTIATE_TEST_SUITE_P(Kept, RegressionReplay, ::testing::ValuesIn(KeptInputs()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionReplay);

// Each target runs on the empty input, and each folder of kept inputs names a target.
TEST(FuzzTargets, EveryTargetTakesTheEmptyInputAndEveryFolderNamesOne) {
    ASSERT_FALSE(fuzz::Targets().empty());
    const std::uint8_t none[1] = {0};
    for (const auto& [name, target] : fuzz::Targets())
        EXPECT_EQ(target(none, 0), 0) << name;
    std::error_code ec;
    for (const char* kept : {"regressions", "pending"})
        for (const auto& folder : std::filesystem::directory_iterator(kFuzz / kept, ec)) {
            if (!folder.is_directory()) continue;
            EXPECT_TRUE(fuzz::Targets().contains(folder.path().filename().string()))
                << kept << "/" << folder.path().filename().string() << " names no fuzz target";
        }
}
