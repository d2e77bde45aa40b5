// The browser's URL parser (CollectorEndpointDesktop.cpp is the desktop's).
#include "analytics/CollectorEndpoint.h"

#include <nlohmann/json.hpp>
#include <string>

// The browser's own URL parser (web/library.js): the parts of `text` as JSON into `out`, with the
// URL again without query and fragment, and with the batch path. 1 when done, 0 when it is not a
// URL, -1 when `out` is too small.
extern "C" int picturebook_parse_url(const char* text, char* out, int size);

engine::Result<CollectorEndpoint> CollectorEndpoint::FromUrl(std::string_view url) {
    const std::string text(url);
    std::string parsed(8 * text.size() + 256, '\0');
    if (picturebook_parse_url(text.c_str(), parsed.data(), static_cast<int>(parsed.size())) != 1) {
        return engine::Failure{"it is not a URL"};
    }
    const auto parts = nlohmann::json::parse(parsed.c_str());
    const std::string scheme = parts.at("scheme");
    if (scheme != "https" && !(scheme == "http" && IsLoopback(parts.at("host").get<std::string>()))) {
        return engine::Failure{kHttpsOnly};
    }
    // The key goes as the HTTP user name; one in the URL would end up in log lines.
    if (parts.at("credentials").get<bool>()) {
        return engine::Failure{"it must not hold a user name or password (give the write key as a setting)"};
    }
    CollectorEndpoint endpoint;
    endpoint.m_shownUrl = parts.at("shown");
    endpoint.m_batchUrl = parts.at("batch");
    return endpoint;
}
