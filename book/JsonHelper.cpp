#include "book/JsonHelper.h"

#include "engine/log/Log.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <cstddef>
#include <memory>
#include <pcre2.h>

namespace {

// PCRE2 rather than std::regex: std::regex (ECMAScript) rejects the bare "{" that ends the array
// pattern, and PCRE2 does not recurse once per character on long runs of white space.
class Pattern {
public:
    // Logs and yields an invalid pattern when the key does not form a valid expression.
    explicit Pattern(const std::string& expression) {
        int code = 0;
        PCRE2_SIZE offset = 0;
        m_code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), 0,
                                   &code, &offset, nullptr));
        if (!m_code) {
            engine::Log::Warning("JsonHelper: the pattern {0} is not valid at offset {1}: {2}", expression,
                                 static_cast<unsigned long long>(offset), ErrorText(code));
            return;
        }
        m_match.reset(pcre2_match_data_create_from_pattern(m_code.get(), nullptr));
    }

    bool valid() const { return m_code && m_match; }

    struct Match {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    // The first match at or after `from`, or none.
    std::optional<Match> Find(std::string_view text, std::size_t from) {
        if (!valid() || from > text.size()) return std::nullopt;
        int rc = pcre2_match(m_code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                             m_match.get(), nullptr);
        if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
        if (rc < 0) {
            engine::Log::Warning("JsonHelper: the key search stopped: {0}", ErrorText(rc));
            return std::nullopt;
        }
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(m_match.get());
        return Match{vector[0], vector[1]};
    }

private:
    static std::string ErrorText(int code) {
        PCRE2_UCHAR buffer[256];
        int length = pcre2_get_error_message(code, buffer, sizeof buffer);
        if (length < 0) return "error " + std::to_string(code);
        return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
    }

    struct FreeCode {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct FreeMatch {
        void operator()(pcre2_match_data* match) const { pcre2_match_data_free(match); }
    };
    std::unique_ptr<pcre2_code, FreeCode> m_code;
    std::unique_ptr<pcre2_match_data, FreeMatch> m_match;
};

std::string ObjectPattern(std::string_view handle) {
    return "\"" + std::string(handle) + "\"\\s*:\\s*\\{";
}

std::string ArrayPattern(std::string_view handle) {
    return "\"" + std::string(handle) + "\"\\s*:\\s*\\[\\s*{";
}

struct Scanned {
    std::string text;
    std::size_t end = 0; // the character after the closing brace
};

// Counts braces from `from`, just after an opening brace, to the brace that closes it. None when
// the text ends first.
std::optional<Scanned> ScanObject(std::string_view text, std::size_t from) {
    int depth = 1;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            std::string object = "{";
            object.append(text.substr(from, i + 1 - from));
            return Scanned{std::move(object), i + 1};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> JsonHelper::GetJsonObject(std::string_view jsonString, std::string_view handle) {
    Pattern pattern(ObjectPattern(handle));
    auto match = pattern.Find(jsonString, 0);
    if (!match) return std::nullopt;
    auto object = ScanObject(jsonString, match->end);
    if (!object) return std::nullopt;
    return std::move(object->text);
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjects(std::string_view jsonString,
                                                                   std::string_view handle) {
    Pattern pattern(ObjectPattern(handle));
    std::vector<std::string> objects;
    std::size_t from = 0;
    while (auto match = pattern.Find(jsonString, from)) {
        auto object = ScanObject(jsonString, match->end);
        if (!object) return std::nullopt;
        objects.push_back(std::move(object->text));
        // The next search starts where this match ended, so keys nested in this object are found
        // too. A key with its own expression syntax may match nothing at all: step past it.
        from = match->end > from ? match->end : from + 1;
    }
    if (objects.empty()) return std::nullopt;
    return objects;
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjectArray(std::string_view jsonString,
                                                                       std::string_view handle) {
    Pattern pattern(ArrayPattern(handle));
    auto match = pattern.Find(jsonString, 0);
    if (!match) return std::nullopt;

    std::vector<std::string> objects;
    std::size_t position = match->end; // just after the opening brace of the first object
    int bracketDepth = 1;
    while (true) {
        int bracket = 0;
        if (position < jsonString.size()) {
            if (jsonString[position] == '[')
                bracket = 1;
            else if (jsonString[position] == ']')
                bracket = -1;
        }
        auto object = ScanObject(jsonString, position);
        if (!object) return std::nullopt;
        objects.push_back(std::move(object->text));
        bracketDepth += bracket;

        std::size_t i = object->end;
        while (i < jsonString.size() && jsonString[i] != '{' && !(jsonString[i] == ']' && bracketDepth == 1))
            ++i;
        if (i == jsonString.size()) return std::nullopt; // the array never closes
        if (jsonString[i] == ']') return objects;
        position = i + 1;
    }
}
