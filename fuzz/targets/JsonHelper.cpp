// The JSON cutter: the first line is the key, the rest the text it is looked for in.
#include "book/JsonHelper.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

#include <string_view>

PICTUREBOOK_FUZZ_TARGET(JsonHelper) {
    fuzz::Quiet();
    const std::string_view input = fuzz::TextOf(data, size);
    const auto newline = input.find('\n');
    const std::string_view handle = input.substr(0, newline);
    const std::string_view text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    (void)JsonHelper::GetJsonObject(text, handle);
    (void)JsonHelper::GetJsonObjects(text, handle);
    (void)JsonHelper::GetJsonObjectArray(text, handle);
    return 0;
}
