#include "book/BookJsonMapper.h"

#include "book/BookOutline.h"
#include "book/HighlightParams.h"
#include "book/MoveParams.h"
#include "book/NavigationParams.h"
#include "book/RecordFields.h"
#include "book/RotateParams.h"
#include "book/ScaleParams.h"
#include "book/SpriteAnimationParams.h"
#include "engine/assets/BoundedJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

using nlohmann::json;
using namespace Vellora::Performance;

// Thrown by Reader::Fail with its text complete, so Parse can pass what() on unchanged through its
// std::exception handler.
class MappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reader and ReadRecord need each other: Reader's members call ReadRecord for nested objects, and
// ReadRecord's body uses FieldReader, which calls Reader. Hence the declarations ahead of the
// definitions.
class Reader;

// Reads a record's fields (RecordFields) from a JSON object.
template <typename Record> void ReadRecord(Reader& r, const json& o, Record& record);

// Converts JSON values into fields and keeps the key path for error messages.
class Reader {
public:
    Reader() = default;
    // For a value found at `path` in a larger text ("pages", "[3]"): failures name the whole path.
    explicit Reader(std::vector<std::string> path) : m_path(std::move(path)) {}

    // An absent key returns before `out` is touched, which is what keeps the initial value. The
    // pushed part carries its own dot, so Fail can join parts without separators. A throw skips
    // the pop; that does no harm because Parse makes a new Reader for each text.
    template <typename T> void Field(const json& object, const char* key, T& out) {
        auto found = object.find(key);
        if (found == object.end()) return;
        m_path.emplace_back(std::string(".") + key);
        Value(*found, out);
        m_path.pop_back();
    }

    // A null root fails here, unlike a null nested record, which the shared_ptr overload accepts.
    template <typename Record> void Root(const json& value, Record& out) {
        if (!value.is_object()) Fail(value, "an object");
        ReadRecord(*this, value, out);
    }

    // One entry of the book's pages.
    void Page(const json& value, std::shared_ptr<PageClass>& out) { Value(value, out); }

private:
    // Signed and unsigned numbers are compared in their own 64-bit type, so no value wraps before
    // the check. 3000000000 is held as unsigned, exceeds 2147483647 and fails; -5 takes the signed
    // branch and passes.
    void Value(const json& v, int& out) {
        if (v.is_number_integer()) {
            bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                            : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                  v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) Fail(v, "a 32-bit integer");
            out = static_cast<int>(v.get<std::int64_t>());
            return;
        }
        if (v.is_number_float()) {
            // 3.0 is still the integer 3; 3.5 is not an integer at all.
            double d = v.get<double>();
            // The range is tested before the cast because converting an out-of-range double to int
            // is undefined. 1e10 is whole but too large, so it falls through to the failure below.
            if (std::isfinite(d) && std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = static_cast<int>(d);
                return;
            }
        }
        Fail(v, "an integer");
    }

    void Value(const json& v, float& out) {
        if (!v.is_number()) Fail(v, "a number");
        out = static_cast<float>(v.get<double>());
    }

    void Value(const json& v, bool& out) {
        if (!v.is_boolean()) Fail(v, "true or false");
        out = v.get<bool>();
    }

    void Value(const json& v, std::string& out) {
        if (!v.is_string()) Fail(v, "a string");
        out = v.get_ref<const std::string&>();
    }

    // Null clears the field here, while the plain string overload above fails on null.
    void Value(const json& v, std::optional<std::string>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string()) Fail(v, "a string");
        out = v.get_ref<const std::string&>();
    }

    // Enumerations are written as numbers. The check is only that of an int, not of the named
    // enumerators, so code that switches on such a field has to expect other values.
    template <typename E>
    requires std::is_enum_v<E>
    void Value(const json& v, E& out) {
        int number = 0;
        Value(v, number);
        out = static_cast<E>(number);
    }

    // Starts from zero rather than from the field's present value: {"x": 2} gives (2, 0, 0)
    // whatever `out` held before.
    void Value(const json& v, glm::vec3& out) {
        if (!v.is_object()) Fail(v, "an object with x, y and z");
        glm::vec3 read{0.0f};
        Field(v, "x", read.x);
        Field(v, "y", read.y);
        Field(v, "z", read.z);
        out = read;
    }

    // The list is built aside and moved into `out` once every element has been read. Null records
    // keep their slot, so positions in the vector match the indices in the text.
    template <typename T> void Value(const json& v, std::optional<std::vector<T>>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_array()) Fail(v, "an array");
        std::vector<T> items;
        items.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            m_path.emplace_back("[" + std::to_string(i) + "]");
            T item{};
            Value(v[i], item);
            items.push_back(std::move(item));
            m_path.pop_back();
        }
        out = std::move(items);
    }

    void Value(const json& v, std::optional<BookPages>& out) {
        std::optional<std::vector<std::shared_ptr<PageClass>>> pages;
        Value(v, pages);
        if (pages)
            out.emplace(std::move(*pages));
        else
            out.reset();
    }

    // A null record stays null: users of the records skip absent entries.
    template <typename Record> void Value(const json& v, std::shared_ptr<Record>& out) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_object()) Fail(v, "an object");
        // A new record, so keys absent from the text leave the record type's own initial values,
        // not those of a record `out` pointed to before.
        auto record = std::make_shared<Record>();
        ReadRecord(*this, v, *record);
        out = std::move(record);
    }

    // The parts ".pages", "[2]" and ".posX" join to ".pages[2].posX", and the leading dot is then
    // dropped. With no parts the fault is in the root value itself.
    [[noreturn]] void Fail(const json& found, std::string_view expected) const {
        std::string path;
        for (const auto& part : m_path)
            path += part;
        if (path.empty())
            path = "(root)";
        else if (path.front() == '.')
            path.erase(0, 1);
        // Only scalars are quoted; an array or object is named by its type alone, as its dump
        // could be very long.
        std::string shown =
            found.is_string() || found.is_number() || found.is_boolean() ? " " + found.dump() : "";
        throw MappingError(path + ": expected " + std::string(expected) + ", found " + found.type_name() +
                           shown);
    }

    std::vector<std::string> m_path;
};

// The visitor of RecordFields that fills one record from one JSON object.
template <typename Record> class FieldReader {
public:
    FieldReader(Reader& reader, const json& object, Record& record)
        : m_reader(reader), m_object(object), m_record(record) {}

    // Owner is deduced apart from Record because a pointer to an inherited member names the base
    // class.
    template <typename Owner, typename Value>
    void Field(const char* key, Value Owner::*member, EditorMarks = {}) {
        m_reader.Field(m_object, key, m_record.*member);
    }
    // Does nothing, so a key of this name in the text leaves the member as it was initialised.
    template <typename Owner, typename Value> void CodeOnly(const char*, Value Owner::*, EditorMarks = {}) {}

private:
    Reader& m_reader;
    const json& m_object;
    Record& m_record;
};

// Since the first failure throws, the order of the visit, not that of the text, decides which of
// several wrong values is reported.
template <typename Record> void ReadRecord(Reader& r, const json& o, Record& record) {
    FieldReader<Record> fields(r, o, record);
    RecordFields<Record>::Visit(fields);
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest says where.
std::string ParseErrorText(const json::parse_error& e) {
    std::string what = e.what();
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
    return "not valid JSON at byte " + std::to_string(e.byte) + ": " + what;
}

template <typename Record>
engine::Result<Record> Parse(std::string_view text,
                             const std::function<void(const json&)>& alsoRead = nullptr) {
    try {
        json document = engine::BoundedJson::Parse(text);
        Record record;
        Reader reader;
        reader.Root(document, record);
        if (alsoRead) alsoRead(document);
        return record;
    } catch (const json::parse_error& e) {
        return engine::Failure{ParseErrorText(e)};
    } catch (const std::exception& e) {
        return engine::Failure{e.what()};
    }
}

// Text as nlohmann's messages quote it: control characters as <U+000A>.
std::string Quoted(std::string_view text) {
    std::string quoted;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x1F) {
            char escaped[9];
            std::snprintf(escaped, sizeof escaped, "<U+%.4X>", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted.push_back(c);
        }
    }
    return quoted;
}

// A parse failure of the page `span` of `whole`, told as the parse of the whole text tells it: the
// byte, line and column counted from the start of the whole, and the text it quotes ("last read")
// begun where the whole parse begins it, before the page when the failure comes before the page's
// first string or number.
std::string ParseErrorTextIn(const json::parse_error& e, std::string_view whole, BookOutline::Span span) {
    const std::size_t offset = span.begin;
    std::string what = e.what();
    auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
    const std::string lineMark = "at line ", columnMark = ", column ";
    const auto lineAt = what.find(lineMark), columnAt = what.find(columnMark);
    const auto colon = what.find(':', columnAt == std::string::npos ? 0 : columnAt);
    if (lineAt != std::string::npos && columnAt != std::string::npos && colon != std::string::npos) {
        const std::string_view before = whole.substr(0, offset);
        const auto linesBefore = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart =
            before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        const std::size_t line = std::stoul(what.substr(lineAt + lineMark.size()));
        std::size_t column = std::stoul(what.substr(columnAt + columnMark.size()));
        if (line == 1) column += offset - lineStart;
        what = what.substr(0, lineAt) + lineMark + std::to_string(line + linesBefore) + columnMark +
               std::to_string(column) + what.substr(colon);
    }
    const std::string_view page = whole.substr(offset, span.end - offset);
    const std::size_t firstToken = page.find_first_of("\"-0123456789");
    const std::size_t read = std::min<std::size_t>(e.byte, page.size());
    if (firstToken == std::string_view::npos || firstToken >= e.byte) {
        const std::string sliceQuote = "last read: '" + Quoted(page.substr(0, read));
        if (const auto at = what.find(sliceQuote); at != std::string::npos)
            what.replace(at, sliceQuote.size(),
                         "last read: '" +
                             Quoted(whole.substr(span.lastToken, offset + read - span.lastToken)));
    }
    return "not valid JSON at byte " + std::to_string(offset + e.byte) + ": " + what;
}

// Page `index` from its part of the book's text, `levelsAbove` arrays and objects deep in it.
engine::Result<std::shared_ptr<PageClass>> MapPage(std::string_view whole, BookOutline::Span span,
                                                   std::size_t index,
                                                   const BookJsonMapper::PageRead& pageRead) {
    try {
        // The root object and its pages array hold every page.
        json tree = engine::BoundedJson::Parse(whole.substr(span.begin, span.end - span.begin), 2);
        std::shared_ptr<PageClass> page;
        Reader reader({".pages", "[" + std::to_string(index) + "]"});
        reader.Page(tree, page);
        if (pageRead) pageRead(index, tree, page.get());
        return page;
    } catch (const json::parse_error& e) {
        return engine::Failure{ParseErrorTextIn(e, whole, span)};
    } catch (const std::exception& e) {
        return engine::Failure{e.what()};
    }
}

} // namespace

engine::Result<StoryBookJson> BookJsonMapper::OpenStoryBook(std::shared_ptr<const std::string> text,
                                                            const std::function<void(const json&)>& rootRead,
                                                            PageRead pageRead) {
    const std::string_view whole = *text;
    const auto outline = BookOutline::Find(whole);
    if (!outline) {
        // An odd text is read whole, as before, and told page by page at once.
        std::optional<json> pagesTree;
        auto book = Parse<StoryBookJson>(whole, [&](const json& document) {
            if (!document.contains("pages") || !document.at("pages").is_array()) {
                if (rootRead) rootRead(document);
                return;
            }
            json around = document;
            pagesTree = std::move(around["pages"]);
            around["pages"] = json::array();
            if (rootRead) rootRead(around);
        });
        if (book && pagesTree && book->pages && pageRead)
            for (std::size_t i = 0; i < book->pages->size(); ++i)
                pageRead(i, (*pagesTree)[i], (*book->pages)[i].get());
        return book;
    }
    // The text around the pages, with an empty array in their place: the failures of that part
    // are told by the whole parse below, with the bytes counted as ever.
    std::string around;
    around.reserve(outline->open + 1 + whole.size() - outline->close);
    around.append(whole.substr(0, outline->open + 1));
    around.append(whole.substr(outline->close));
    auto book = Parse<StoryBookJson>(around, rootRead);
    if (!book) return Parse<StoryBookJson>(whole);
    auto spans = std::make_shared<const std::vector<BookOutline::Span>>(outline->entries);
    book->pages.emplace(spans->size(),
                        [text = std::move(text), spans, pageRead = std::move(pageRead)](std::size_t index) {
                            return MapPage(*text, (*spans)[index], index, pageRead);
                        });
    return book;
}

engine::Result<StoryBookJson> BookJsonMapper::ParseStoryBook(std::string_view text) {
    return Parse<StoryBookJson>(text);
}

engine::Result<StoryBookJson>
BookJsonMapper::ParseStoryBook(std::string_view text, const std::function<void(const json&)>& alsoRead) {
    return Parse<StoryBookJson>(text, alsoRead);
}

template <typename Record>
engine::Result<Record> BookJsonMapper::ParseParams(const std::optional<std::string>& text) {
    if (!text || text->empty()) return engine::Failure{"no parameter text"};
    return Parse<Record>(*text);
}

// The template's body is visible only in this file, so each record type needs a line here and an
// extern declaration in the header; without the line here, its callers do not link.
template engine::Result<PerformanceParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<TweenActorParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<MoveParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<ScaleParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<RotateParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<HighlightParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<SpriteAnimationParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
template engine::Result<NavigationParams> BookJsonMapper::ParseParams(const std::optional<std::string>&);
