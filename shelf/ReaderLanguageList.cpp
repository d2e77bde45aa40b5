#include "shelf/ReaderLanguageList.h"

#include "engine/assets/CharacterCount.h"
#include "engine/assets/ContentLimits.h"

#include <nlohmann/json.hpp>

namespace {

using engine::ContentLimits;
using nlohmann::json;

constexpr const char* kRefused = ": the shelf keeps the built-in English and Swahili";

std::string Quoted(std::string_view text, std::size_t limit) {
    const std::string_view shown = engine::FirstCharacters(text, limit);
    return "\"" + std::string(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

// The string under `key`, or why there is none fit to be a language's code or name.
std::optional<std::string> Label(const json& entry, const char* key, const char* what, std::size_t limit,
                                 const std::string& at, std::vector<ReaderLanguageList::Problem>& problems) {
    const json value = entry.value(key, json());
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        problems.push_back({at + "." + key, std::string("expected ") + what + ", a string" + kRefused});
        return std::nullopt;
    }
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t characters = engine::CharacterCount(text);
    if (characters > limit) {
        problems.push_back({at + "." + key, Quoted(text, limit) + " has " + std::to_string(characters) +
                                                " characters, over the limit of " + std::to_string(limit) +
                                                kRefused});
        return std::nullopt;
    }
    return text;
}

// An optional file name; anything but a string is reported and taken as none.
std::string File(const json& entry, const char* key, const char* what, const std::string& at,
                 std::vector<ReaderLanguageList::Problem>& problems) {
    const json value = entry.value(key, json());
    if (value.is_null()) return {};
    if (!value.is_string()) {
        problems.push_back({at + "." + key, std::string("expected ") + what + ", a string: it is left out"});
        return {};
    }
    return value.get<std::string>();
}

} // namespace

ReaderLanguageList ReaderLanguageList::BuiltIn() {
    ReaderLanguageList list;
    list.m_records = {{"en", ReaderLanguageName(ReaderLanguage::English)},
                      {"sw", ReaderLanguageName(ReaderLanguage::Swahili)}};
    return list;
}

ReaderLanguageList::Read ReaderLanguageList::FromShelfList(const json& shelfList) {
    Read read{BuiltIn(), {}};
    const json languages = shelfList.is_object() ? shelfList.value("languages", json()) : json();
    if (languages.is_null()) return read;
    std::vector<Problem>& problems = read.problems;
    if (!languages.is_array() || languages.empty()) {
        problems.push_back(
            {"languages", std::string("expected an array of languages, each {\"code\", \"name\", "
                                      "\"direction\", \"font\", \"picture\"}") +
                              kRefused});
        return read;
    }
    if (languages.size() > static_cast<std::size_t>(ContentLimits::kMaxReaderLanguages)) {
        problems.push_back({"languages", std::to_string(languages.size()) + " languages, over the limit of " +
                                             std::to_string(ContentLimits::kMaxReaderLanguages) + kRefused});
        return read;
    }

    ReaderLanguageList list;
    bool refused = false;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string at = "languages[" + std::to_string(i) + "]";
        const json& entry = languages[i];
        if (!entry.is_object()) {
            problems.push_back(
                {at, std::string("expected an object with a \"code\" and a \"name\"") + kRefused});
            refused = true;
            continue;
        }
        const auto code = Label(entry, "code", "the language's code (\"sw\")",
                                ContentLimits::kMaxLanguageCodeCharacters, at, problems);
        const auto name = Label(entry, "name", "the language's name as written in it (\"Kiswahili\")",
                                ContentLimits::kMaxLanguageNameCharacters, at, problems);
        if (!code || !name) {
            refused = true;
            continue;
        }
        ReaderLanguageRecord record{*code, *name};
        const json direction = entry.value("direction", json("ltr"));
        if (direction == "rtl")
            record.rightToLeft = true;
        else if (direction != "ltr")
            problems.push_back(
                {at + ".direction",
                 "\"" + (direction.is_string() ? direction.get<std::string>() : direction.dump()) +
                     "\" is neither \"ltr\" nor \"rtl\": it reads left to right"});
        record.font = File(entry, "font", "a font file of the bundle (\"fonts/NAME.ttf\")", at, problems);
        record.picture = File(entry, "picture", "the name of a picture", at, problems);

        // A book names its language by either, so a code and a name share one space.
        for (const auto& [key, text] : {std::pair{"code", &record.code}, std::pair{"name", &record.name}}) {
            const std::optional<ReaderLanguage> earlier = list.Find(*text);
            if (!earlier) continue;
            problems.push_back({at + "." + key, Quoted(*text, 64) +
                                                    " is also the code or name of languages[" +
                                                    std::to_string(static_cast<std::int32_t>(*earlier)) +
                                                    "], which keeps the books that name it"});
        }
        list.m_records.push_back(std::move(record));
    }
    if (!refused) read.list = std::move(list);
    return read;
}

const ReaderLanguageRecord* ReaderLanguageList::At(ReaderLanguage language) const {
    const auto index = static_cast<std::int32_t>(language);
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) return nullptr;
    return &m_records[static_cast<std::size_t>(index)];
}

std::optional<ReaderLanguage> ReaderLanguageList::Find(std::string_view nameOrCode) const {
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].name == nameOrCode || m_records[i].code == nameOrCode)
            return static_cast<ReaderLanguage>(static_cast<std::int32_t>(i));
    return std::nullopt;
}

std::string ReaderLanguageList::NameOf(ReaderLanguage language) const {
    const ReaderLanguageRecord* record = At(language);
    return record ? record->name : std::to_string(static_cast<std::int32_t>(language));
}

std::string ReaderLanguageList::Names() const {
    std::string names;
    for (std::size_t i = 0; i < m_records.size(); ++i)
        names += (i == 0 ? "" : i + 1 == m_records.size() ? " or " : ", ") + m_records[i].name;
    return names;
}
