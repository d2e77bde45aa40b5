/*
 * Posts a request body with libcurl and reports how it went, blocking the caller until the
 * transfer ends. One easy handle, made with the transport, serves every Post; each call clears its
 * options, sets them anew, performs the transfer and translates the result into a Response. While
 * it runs, libcurl calls Progress, which asks keepGoing whether to go on.
 */
#include "analytics/CurlTransport.h"

#include "analytics/CurlLibrary.h"

namespace {

// Without a write function libcurl prints the answer to stdout. Returning less than the full size
// would make it abort the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Returning 1 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Post reports as Cancelled.
// An empty function never cancels.
int Progress(void* keepGoing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& ask = *static_cast<const std::function<bool()>*>(keepGoing);
    return ask && !ask() ? 1 : 0;
}

} // namespace

struct CurlTransport::Handle {
    const CurlLibrary* lib = CurlLibrary::Get();
    CURL* curl = lib ? lib->easy_init() : nullptr;
    ~Handle() {
        if (curl) lib->easy_cleanup(curl);
    }
};

CurlTransport::CurlTransport() : m_handle(std::make_unique<Handle>()) {}

// Defined here, where Handle is complete, as unique_ptr needs to delete it.
CurlTransport::~CurlTransport() = default;

CollectorTransport::Response CurlTransport::Post(const Request& request,
                                                 const std::function<bool()>& keepGoing) {
    Response response;
    CURL* curl = m_handle->curl;
    if (!curl) {
        response.failure = Response::Failure::Network;
        response.detail = std::string("libcurl could not start: ") + CurlLibrary::why();
        return response;
    }
    const CurlLibrary& lib = *m_handle->lib;
    // Clears the options of the last request but keeps open connections for reuse.
    lib.easy_reset(curl);
    curl_slist* headers = lib.slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip before each body: a batch is small.
    headers = lib.slist_append(headers, "Expect:");
    lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // a thread of its own: no alarms for DNS time-outs
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy the body, so the request must stay alive until easy_perform returns.
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    // Progress is called only with this set to 0.
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&keepGoing));
    if (!request.writeKey.empty()) {
        lib.easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        lib.easy_setopt(curl, CURLOPT_USERNAME, request.writeKey.c_str());
        lib.easy_setopt(curl, CURLOPT_PASSWORD, "");
    }
    char error[CURL_ERROR_SIZE] = {};
    lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    const CURLcode result = lib.easy_perform(curl);
    lib.slist_free_all(headers);
    // The key was copied into the handle; it must not linger for the next request.
    lib.easy_setopt(curl, CURLOPT_USERNAME, nullptr);
    // CURLE_OK means an answer arrived, whatever its status: a 500 comes back with failure None
    // and status 500.
    if (result == CURLE_OK) {
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    response.failure = result == CURLE_OPERATION_TIMEDOUT    ? Response::Failure::Timeout
                       : result == CURLE_ABORTED_BY_CALLBACK ? Response::Failure::Cancelled
                                                             : Response::Failure::Network;
    // The buffer starts zeroed, so a first character means libcurl wrote a text of its own;
    // otherwise the general one for the code is used.
    response.detail = error[0] ? error : lib.easy_strerror(result);
    return response;
}
