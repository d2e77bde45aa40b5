// The desktop's URL parser: libcurl's (CollectorEndpointBrowser.cpp is the browser's).
#include "analytics/CollectorEndpoint.h"
#include "analytics/CurlLibrary.h"

#include <memory>
#include <string>

namespace {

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

} // namespace

engine::Result<CollectorEndpoint> CollectorEndpoint::FromUrl(std::string_view url) {
    const CurlLibrary* curl = CurlLibrary::Get();
    if (!curl) {
        return engine::Failure{std::string("libcurl, which delivers the events, cannot be loaded (") +
                               CurlLibrary::why() + ")"};
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl->url());
    const std::string text(url);
    if (!parsed || curl->url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return engine::Failure{"it is not a URL"};
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    const std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (scheme != "https" && !(scheme == "http" && IsLoopback(host))) {
        return engine::Failure{kHttpsOnly};
    }
    // The key goes as the HTTP user name; one in the URL would end up in log lines.
    if (!Part(parsed.get(), CURLUPART_USER).empty() || !Part(parsed.get(), CURLUPART_PASSWORD).empty()) {
        return engine::Failure{"it must not hold a user name or password (give the write key as a setting)"};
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
