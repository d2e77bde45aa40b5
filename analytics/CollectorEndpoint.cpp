#include "analytics/CollectorEndpoint.h"

#ifdef __EMSCRIPTEN__
#include <nlohmann/json.hpp>
#else
#include "analytics/CurlLibrary.h"
#endif

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <memory>
#include <netinet/in.h>
#include <string>

#ifdef __EMSCRIPTEN__
// The browser's own URL parser (web/library.js): the parts of `text` as JSON into `out`, with the
// URL again without query and fragment, and with the batch path. 1 when done, 0 when it is not a
// URL, -1 when `out` is too small.
extern "C" int picturebook_parse_url(const char* text, char* out, int size);
#endif

namespace {

constexpr const char* kHttpsOnly = "it must start with https:// (plain http only to this machine: "
                                   "127.0.0.0/8, [::1] or localhost, not a name that could lead elsewhere)";

// Plain http goes only where no name server has a say: a numeric loopback address, or the name
// localhost, which the system itself answers. `host` is as the URL parser left it: numeric forms
// such as 0x7f000001 or 127.1 are already dotted quads, IPv6 addresses are in brackets.
bool IsLoopback(std::string_view host) {
    const std::string text(host);
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        in6_addr address{};
        return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &address) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&address);
    }
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
    // Names are the same in any case; a browser's parser lowers them, libcurl's keeps them.
    constexpr std::string_view kLocalhost = "localhost";
    return std::equal(host.begin(), host.end(), kLocalhost.begin(), kLocalhost.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

#ifndef __EMSCRIPTEN__

struct UrlDeleter {
    void operator()(CURLU* url) const { CurlLibrary::Get()->url_cleanup(url); }
};

std::string Part(CURLU* url, CURLUPart part) {
    const CurlLibrary& curl = *CurlLibrary::Get();
    char* text = nullptr;
    if (curl.url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string copy = text;
    curl.free(text);
    return copy;
}

#endif

} // namespace

#ifdef __EMSCRIPTEN__

std::optional<CollectorEndpoint> CollectorEndpoint::FromUrl(std::string_view url, std::string& error) {
    const std::string text(url);
    std::string parsed(8 * text.size() + 256, '\0');
    if (picturebook_parse_url(text.c_str(), parsed.data(), static_cast<int>(parsed.size())) != 1) {
        error = "it is not a URL";
        return std::nullopt;
    }
    const auto parts = nlohmann::json::parse(parsed.c_str());
    const std::string scheme = parts.at("scheme");
    if (scheme != "https" && !(scheme == "http" && IsLoopback(parts.at("host").get<std::string>()))) {
        error = kHttpsOnly;
        return std::nullopt;
    }
    // The key goes as the HTTP user name; one in the URL would end up in log lines.
    if (parts.at("credentials").get<bool>()) {
        error = "it must not hold a user name or password (give the write key as a setting)";
        return std::nullopt;
    }
    CollectorEndpoint endpoint;
    endpoint.m_shownUrl = parts.at("shown");
    endpoint.m_batchUrl = parts.at("batch");
    return endpoint;
}

#else

std::optional<CollectorEndpoint> CollectorEndpoint::FromUrl(std::string_view url, std::string& error) {
    const CurlLibrary* curl = CurlLibrary::Get();
    if (!curl) {
        error =
            std::string("libcurl, which delivers the events, cannot be loaded (") + CurlLibrary::why() + ")";
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl->url());
    const std::string text(url);
    if (!parsed || curl->url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        error = "it is not a URL";
        return std::nullopt;
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    const std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (scheme != "https" && !(scheme == "http" && IsLoopback(host))) {
        error = kHttpsOnly;
        return std::nullopt;
    }
    // The key goes as the HTTP user name; one in the URL would end up in log lines.
    if (!Part(parsed.get(), CURLUPART_USER).empty() || !Part(parsed.get(), CURLUPART_PASSWORD).empty()) {
        error = "it must not hold a user name or password (give the write key as a setting)";
        return std::nullopt;
    }
    curl->url_set(parsed.get(), CURLUPART_QUERY, nullptr, 0);
    curl->url_set(parsed.get(), CURLUPART_FRAGMENT, nullptr, 0);
    std::string path = Part(parsed.get(), CURLUPART_PATH);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    CollectorEndpoint endpoint;
    curl->url_set(parsed.get(), CURLUPART_PATH, path.empty() ? "/" : path.c_str(), 0);
    endpoint.m_shownUrl = Part(parsed.get(), CURLUPART_URL);
    const std::string batchPath = path + "/v1/batch";
    curl->url_set(parsed.get(), CURLUPART_PATH, batchPath.c_str(), 0);
    endpoint.m_batchUrl = Part(parsed.get(), CURLUPART_URL);
    return endpoint;
}

#endif
