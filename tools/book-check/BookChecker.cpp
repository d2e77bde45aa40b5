#include "tools/book-check/BookChecker.h"

#include "book/BookChecks.h"
#include "book/BookJsonMapper.h"
#include "book/BookKeyCheck.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetNames.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/TextAsset.h"
#include "runtime/PageScriptTypes.h"
#include "runtime/RuntimeComponentTypes.h"
#include "tools/book-check/BookBuildCheck.h"
#include "tools/book-check/BookReferenceCheck.h"
#include "tools/book-check/GlyphCoverageCheck.h"
#include "tools/book-check/ShelfListCheck.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

namespace {

using engine::LogLevel;

constexpr std::string_view kTextFolder = "text/";
constexpr std::string_view kJson = ".json";

// The book descriptions of a bundle: the JSON files directly in text/, the shelf list excepted.
std::vector<std::string> BookDescriptions(const engine::AssetBundle& bundle) {
    std::vector<std::string> books;
    for (const std::string& entry : bundle.GetAllAssetNames()) {
        // The length test skips a bare "text/.json", which is ten characters long, and keeps the
        // subtraction in the suffix test below from going under zero.
        if (entry.rfind(kTextFolder, 0) != 0 || entry.size() <= kTextFolder.size() + kJson.size()) continue;
        const std::string name = entry.substr(kTextFolder.size());
        if (name.find('/') != std::string::npos ||
            name.compare(name.size() - kJson.size(), kJson.size(), kJson) != 0)
            continue;
        if (name != ShelfListCheck::kAssetName) books.push_back(name);
    }
    return books;
}

// A file's whole text, or none when it cannot be read.
std::optional<std::string> FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// An empty list gives "none", so that a message ending in "it holds" still reads as a sentence.
std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

// The first pass over one book: what its text says. The records when the reader can read them.
std::optional<StoryBookJson> CheckText(const std::string& book, engine::AssetBundle& bundle,
                                       CheckFindings& out) {
    auto asset = bundle.LoadAsset<engine::TextAsset>(book);
    if (!asset) {
        out.push_back({LogLevel::Error, book, std::nullopt, std::nullopt, std::nullopt,
                       "the description cannot be read as UTF-8 text"});
        return std::nullopt;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(asset->text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // The library puts a tag such as "[json.exception.parse_error.101] " in front of its
        // message; this cuts it off and keeps the words after it.
        if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        out.push_back({LogLevel::Error, book, std::nullopt, std::nullopt, std::nullopt,
                       "not valid JSON at byte " + std::to_string(e.byte) + ": " + what +
                           "; the reader cannot open the book"});
        return std::nullopt;
    }
    // Marks where this book's key findings begin, so that errors already in the list do not count
    // as the explanation when the mapper refuses.
    const std::size_t before = out.size();
    for (const BookKeyCheck::Finding& finding : BookKeyCheck::CheckBook(document))
        out.push_back(CheckFinding::At(finding.level, book, finding.path, finding.message));
    auto story = BookJsonMapper::ParseStoryBook(asset->text);
    if (!story) {
        const bool told = std::any_of(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                                      [](const CheckFinding& f) { return f.level == LogLevel::Error; });
        // The mapper may refuse for a reason the walk does not know; then its own words stand.
        if (!told) {
            const std::string& why = story.error();
            // A reason of the form "pages[2]: wrong kind" is split at the first colon into the
            // path "pages[2]" and the message "wrong kind". One that starts with "not valid" is
            // kept whole, because the text before its colon is not a path.
            const auto colon = why.find(": ");
            out.push_back(
                colon == std::string::npos || why.rfind("not valid", 0) == 0
                    ? CheckFinding{LogLevel::Error, book, std::nullopt, std::nullopt, std::nullopt,
                                   why + "; the reader cannot open the book"}
                    : CheckFinding::At(LogLevel::Error, book, why.substr(0, colon),
                                       why.substr(colon + 2) + "; the reader cannot open the book"));
        }
        return std::nullopt;
    }
    // Runs only once the mapper has produced records, since references are looked up from those
    // and not from the raw JSON.
    BookReferenceCheck::Check(*story, bundle, book, out);
    return *std::move(story);
}

std::string JsonText(const CheckFindings& findings) {
    // The ordered kind keeps the keys as written below, where the plain one would sort them.
    // Starting from an explicit array makes a report without findings print as [] and not as null.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    // An absent value becomes null, so each object has the same six keys.
    auto orNull = [](const auto& value) {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
    };
    for (const CheckFinding& f : findings)
        array.push_back({{"level", engine::LogLevelName(f.level)},
                         {"book", f.book},
                         {"page", orNull(f.page)},
                         {"record", orNull(f.record)},
                         {"field", orNull(f.field)},
                         {"message", f.message}});
    return array.dump(2);
}

// Zero takes the plural form: "0 errors", "1 error", "2 errors".
std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

int BookChecker::Report::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [level](const CheckFinding& f) { return f.level == level; }));
}

engine::Result<BookChecker::Report> BookChecker::Check(const std::filesystem::path& bundleFile,
                                                       const Options& options) {
    // Templates name the reader's component types and pages its page scripts: known before anything is read.
    engine::RegisterEngineComponentTypes();
    RegisterRuntimeComponentTypes();
    RegisterPageScriptTypes();

    Report report;
    std::shared_ptr<engine::AssetBundle> bundle;
    {
        engine::LogCapture opening;
        bundle = engine::AssetBundle::LoadFromFile(bundleFile);
        std::vector<std::string> lines;
        for (const auto& line : opening.lines)
            lines.push_back(line.text);
        if (!bundle) return engine::Failure{lines.empty() ? "the bundle cannot be read" : Joined(lines)};
        for (const auto& line : opening.lines)
            report.findings.push_back({line.level, bundleFile.filename().string(), std::nullopt, std::nullopt,
                                       std::nullopt, line.text});
    }

    std::vector<std::string> books = BookDescriptions(*bundle);
    if (options.book) {
        const std::string wanted = engine::AsciiLower(*options.book) + std::string(kJson);
        if (std::find(books.begin(), books.end(), wanted) == books.end()) {
            report.findings.push_back({LogLevel::Error, wanted, std::nullopt, std::nullopt, std::nullopt,
                                       "the bundle has no book description text/" + wanted +
                                           " for the book \"" + *options.book + "\"; it holds " +
                                           Joined(books)});
            return report;
        }
        books = {wanted};
    }

    engine::LogCapture quiet; // lines of assets the passes load are findings, not output
    std::optional<std::string> shelfList;
    if (auto shelf = bundle->LoadAsset<engine::TextAsset>(ShelfListCheck::kAssetName))
        shelfList = shelf->text;
    const std::optional<std::string> builtInList =
        FileText(options.resources / "text" / ShelfListCheck::kAssetName);
    if (!options.book && shelfList)
        ShelfListCheck::Check(*shelfList, *bundle, builtInList, options.resources, report.findings);
    // The editions of a book are the books of one level on the shelf, as the reader finds them.
    const nlohmann::json levels = BookChecks::ShelfLevels(shelfList, builtInList);
    std::map<std::string, std::optional<std::size_t>> pageCounts;
    auto pagesOf = [&](const std::string& edition) -> std::optional<std::size_t> {
        auto [counted, added] = pageCounts.try_emplace(edition);
        if (added && bundle->IsTextAsset(edition))
            if (auto asset = bundle->LoadAsset<engine::TextAsset>(edition))
                counted->second = BookChecks::PageCount(asset->text);
        return counted->second;
    };

    BookBuildCheck build(bundle, options.resources);
    std::map<int, std::string> firstWithId;
    for (const std::string& book : books) {
        report.books.push_back(book);
        CheckFindings text;
        const auto story = CheckText(book, *bundle, text);
        const bool readable = story.has_value();
        // Analytics tell books, and the editions of one book, apart by their id.
        if (story && !firstWithId.try_emplace(story->id, book).second)
            text.push_back(CheckFinding::At(LogLevel::Warning, book, "id",
                                            "the id " + std::to_string(story->id) + " is also " +
                                                firstWithId[story->id] +
                                                "'s: analytics report both as APP_ID " +
                                                std::to_string(story->id) + "; give each book its own id"));
        if (story) GlyphCoverageCheck::Check(*story, bundle, shelfList, book, text);
        if (story && story->pages)
            for (const BookProblem& problem :
                 BookChecks::EditionPages(book, story->pages->size(), levels, pagesOf))
                text.push_back(CheckFinding::Of(problem));
        CheckFindings built;
        if (readable) build.Check(book, built);
        report.findings.insert(report.findings.end(), text.begin(), text.end());
        for (CheckFinding& finding : built)
            if (!finding.ToldIn(text)) report.findings.push_back(std::move(finding));
    }
    return report;
}

// Returns 2 when the bundle cannot be opened, 1 when there is at least one error and 0 otherwise;
// warnings and notes alone leave it at 0.
int BookChecker::Run(const std::filesystem::path& bundle, const Options& options, Format format,
                     std::ostream& out, std::ostream& err) {
    auto report = Check(bundle, options);
    if (!report) {
        err << "picturebook-check: " << bundle.string() << ": " << report.error() << "\n";
        return 2;
    }
    // JSON output has no summary line, so that the whole stream stays one JSON value.
    if (format == Format::Json) {
        out << JsonText(report->findings) << "\n";
    } else {
        for (const CheckFinding& finding : report->findings)
            out << finding.Line() << "\n";
        out << Plural(static_cast<int>(report->books.size()), "book", "books")
            << " checked: " << Plural(report->Count(LogLevel::Error), "error", "errors") << ", "
            << Plural(report->Count(LogLevel::Warning), "warning", "warnings") << ", "
            << Plural(report->Count(LogLevel::Info), "note", "notes") << "\n";
    }
    return report->Count(LogLevel::Error) > 0 ? 1 : 0;
}
