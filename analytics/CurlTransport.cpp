#include "analytics/CurlTransport.h"

#include <curl/curl.h>
#include <mutex>

namespace {

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

int Progress(void* keepGoing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& ask = *static_cast<const std::function<bool()>*>(keepGoing);
    return ask && !ask() ? 1 : 0;
}

} // namespace

struct CurlTransport::Handle {
    CURL* curl = nullptr;
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

CurlTransport::CurlTransport() : m_handle(std::make_unique<Handle>()) {
    InitialiseCurlOnce();
    m_handle->curl = curl_easy_init();
}

CurlTransport::~CurlTransport() = default;

CollectorTransport::Response CurlTransport::Post(const Request& request,
                                                 const std::function<bool()>& keepGoing) {
    Response response;
    CURL* curl = m_handle->curl;
    if (!curl) {
        response.failure = Response::Failure::Network;
        response.detail = "libcurl could not start";
        return response;
    }
    curl_easy_reset(curl);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip before each body: a batch is small.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // a thread of its own: no alarms for DNS time-outs
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&keepGoing));
    if (!request.writeKey.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.writeKey.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // The key was copied into the handle; it must not linger for the next request.
    curl_easy_setopt(curl, CURLOPT_USERNAME, nullptr);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    response.failure = result == CURLE_OPERATION_TIMEDOUT    ? Response::Failure::Timeout
                       : result == CURLE_ABORTED_BY_CALLBACK ? Response::Failure::Cancelled
                                                             : Response::Failure::Network;
    response.detail = error[0] ? error : curl_easy_strerror(result);
    return response;
}
