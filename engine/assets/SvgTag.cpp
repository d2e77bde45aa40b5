#include "engine/assets/SvgTag.h"

namespace engine {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::optional<SvgTag> SvgTag::Read(std::string_view text) {
    SvgTag tag;
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    if (at < text.size() && text[at] == '/') {
        tag.closing = true;
        ++at;
    }
    if (at >= text.size() || text[at] == '?' || text[at] == '!') return std::nullopt;
    const std::size_t nameStart = at;
    while (at < text.size() && !IsSpace(text[at]))
        ++at;
    tag.name = text.substr(nameStart, at - nameStart);
    while (!tag.closing && at < text.size()) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        if (at >= text.size()) break;
        if (text[at] == '/') {
            tag.selfClosing = true;
            break;
        }
        const std::size_t attributeStart = at;
        while (at < text.size() && !IsSpace(text[at]) && text[at] != '=')
            ++at;
        const std::string_view attribute = text.substr(attributeStart, at - attributeStart);
        if (at < text.size()) ++at;
        while (at < text.size() && text[at] != '"' && text[at] != '\'')
            ++at;
        if (at >= text.size()) break;
        const char quote = text[at++];
        const std::size_t valueStart = at;
        while (at < text.size() && text[at] != quote)
            ++at;
        tag.attributes.push_back({attribute, text.substr(valueStart, at - valueStart), valueStart});
        if (at < text.size()) ++at;
    }
    return tag;
}

void SvgTag::ForEach(std::string_view svg, const std::function<void(std::string_view, std::size_t)>& tag) {
    std::size_t mark = 0;
    bool inTag = false;
    for (std::size_t at = 0; at < svg.size(); ++at) {
        if (!inTag && svg[at] == '<') {
            inTag = true;
            mark = at + 1;
        } else if (inTag && svg[at] == '>') {
            inTag = false;
            tag(svg.substr(mark, at - mark), mark);
        }
    }
}

} // namespace engine
