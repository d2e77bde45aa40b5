// The table of trigger kinds (book/TriggerKinds.def) against what is made from it outside the
// compiler's sight: the book builder's names, the fuzz dictionary's keys and the book format's
// table of trigger types.
#include "book/TriggerKinds.h"

#include "book/RecordFields.h"
#include "support/SourceTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadSource(const char* path) {
    std::ifstream in(testsupport::SourceDir() / path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys a record's text may have.
struct KeyNames {
    std::set<std::string> keys;
    template <typename Member> void Field(const char* name, Member, EditorMarks = {}) { keys.insert(name); }
    template <typename Member> void CodeOnly(const char*, Member, EditorMarks = {}) {}
};

} // namespace

TEST(TriggerKindsTest, TheBookBuilderNamesEveryKindByItsSourceNameAndValue) {
    const std::string names = ReadSource("tools/book-builder/bookbuilder/names.py");
    const auto start = names.find("TRIGGER_TYPES = {");
    ASSERT_NE(start, std::string::npos);
    const std::string block = names.substr(start, names.find('}', start) - start);
    std::map<std::string, int> builder;
    const std::regex entry(R"re("([^"]+)": (\d+))re");
    for (auto it = std::sregex_iterator(block.begin(), block.end(), entry); it != std::sregex_iterator();
         ++it)
        builder[(*it)[1]] = std::stoi((*it)[2]);

    std::map<std::string, int> table;
    for (const TriggerKind& kind : kTriggerKinds)
        table[kind.sourceName] = static_cast<int>(kind.type);
    EXPECT_EQ(builder, table) << "tools/book-builder/bookbuilder/names.py's TRIGGER_TYPES";
}

TEST(TriggerKindsTest, TheFuzzDictionaryHoldsEveryKeyOfEveryKindsParams) {
    const std::string dictionary = ReadSource("fuzz/dictionaries/book.dict");
    for (const TriggerKind& kind : kTriggerKinds) {
        KeyNames names;
        VisitTriggerParams(kind.type,
                           [&]<typename Params, WiredAs>() { RecordFields<Params>::Visit(names); });
        for (const std::string& key : names.keys)
            EXPECT_NE(dictionary.find("key_" + key + "=\"\\\"" + key + "\\\"\""), std::string::npos)
                << kind.name << "'s key " << key << " is not in fuzz/dictionaries/book.dict";
    }
}

TEST(TriggerKindsTest, TheBookFormatsTableOfTriggerTypesNamesEveryKind) {
    const std::string format = ReadSource("docs/book-format.md");
    const auto start = format.find("### Trigger types");
    ASSERT_NE(start, std::string::npos);
    const std::string table = format.substr(start, format.find("\n### ", start + 1) - start);
    for (const TriggerKind& kind : kTriggerKinds) {
        EXPECT_NE(table.find(kind.name), std::string::npos) << kind.name << " in docs/book-format.md";
        EXPECT_NE(table.find("`" + std::string(kind.sourceName) + "`"), std::string::npos)
            << kind.sourceName << " in docs/book-format.md";
        if (kind.wiredAs != WiredAs::Unwired) {
            EXPECT_NE(
                table.find("| " + std::to_string(static_cast<int>(kind.type)) + " | " + kind.name + " |"),
                std::string::npos)
                << kind.name << "'s row in docs/book-format.md";
        }
    }
}

TEST(TriggerKindsTest, EveryKindHasItsOwnValueAndNames) {
    std::set<int> values;
    std::set<std::string> names;
    std::set<std::string> sourceNames;
    for (const TriggerKind& kind : kTriggerKinds) {
        EXPECT_TRUE(values.insert(static_cast<int>(kind.type)).second) << kind.name;
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_TRUE(sourceNames.insert(kind.sourceName).second) << kind.name;
        EXPECT_EQ(ToText(kind.type), kind.name);
        EXPECT_EQ(FindTriggerKind(kind.type), &kind);
    }
    EXPECT_EQ(ToText(static_cast<TriggerType>(3)), "3") << "a value outside the table prints as its number";
    EXPECT_EQ(WiredAsOf(static_cast<TriggerType>(42)), WiredAs::Unwired);
}
