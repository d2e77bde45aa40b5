#include "analytics/CurlTransport.h"

#include "analytics/CurlLibrary.h"

#include <string>

namespace {

// Without a write function libcurl prints the answer to stdout. Returning less than the full size
// would make it abort the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

} // namespace

struct CurlTransport::Handle {
    const CurlLibrary* lib = CurlLibrary::Get();
    // The multi handle keeps the connection for the next batch, and lets a wait be cut short.
    CURLM* multi = lib ? lib->multi_init() : nullptr;
    CURL* curl = lib ? lib->easy_init() : nullptr;
    ~Handle() {
        if (curl) lib->easy_cleanup(curl);
        if (multi) lib->multi_cleanup(multi);
    }
};

CurlTransport::CurlTransport() : m_handle(std::make_unique<Handle>()) {}

// Defined here, where Handle is complete, as unique_ptr needs to delete it.
CurlTransport::~CurlTransport() = default;

CollectorTransport::Response CurlTransport::Post(const Request& request,
                                                 const std::function<bool()>& keepGoing) {
    Response response;
    CURL* curl = m_handle->curl;
    CURLM* multi = m_handle->multi;
    if (!curl || !multi) {
        response.failure = Response::Failure::Network;
        response.detail = std::string("libcurl could not start: ") + CurlLibrary::why();
        return response;
    }
    const CurlLibrary& lib = *m_handle->lib;
    lib.easy_reset(curl);
    curl_slist* headers = lib.slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip before each body: a batch is small.
    headers = lib.slist_append(headers, "Expect:");
    lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // a thread of its own: no alarms for DNS time-outs
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    if (!request.writeKey.empty()) {
        lib.easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        lib.easy_setopt(curl, CURLOPT_USERNAME, request.writeKey.c_str());
        lib.easy_setopt(curl, CURLOPT_PASSWORD, "");
    }
    char error[CURL_ERROR_SIZE] = {};
    lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    // Driven here rather than by easy_perform, whose progress callback may come only once a second
    // while nothing arrives: keepGoing is asked every kKeepGoingInterval.
    const auto started = std::chrono::steady_clock::now();
    CURLcode result = CURLE_FAILED_INIT;
    bool cancelled = false;
    if (lib.multi_add_handle(multi, curl) == CURLM_OK) {
        for (;;) {
            int running = 0;
            if (lib.multi_perform(multi, &running) != CURLM_OK) break;
            if (running == 0) {
                int left = 0;
                while (CURLMsg* message = lib.multi_info_read(multi, &left))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == curl)
                        result = message->data.result;
                break;
            }
            if (keepGoing && !keepGoing()) {
                cancelled = true;
                break;
            }
            lib.multi_poll(multi, nullptr, 0, static_cast<int>(kKeepGoingInterval.count()), nullptr);
        }
        // Gives up a request still under way, and its connection with it.
        lib.multi_remove_handle(multi, curl);
    }
    lib.slist_free_all(headers);
    // The key was copied into the handle; it must not linger for the next request.
    lib.easy_setopt(curl, CURLOPT_USERNAME, nullptr);
    if (cancelled) {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        response.failure = Response::Failure::Cancelled;
        response.detail = "given up after " + std::to_string(waited.count()) + " ms without a whole answer";
        return response;
    }
    if (result == CURLE_OK) {
        lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        return response;
    }
    response.failure =
        result == CURLE_OPERATION_TIMEDOUT ? Response::Failure::Timeout : Response::Failure::Network;
    response.detail = error[0] ? error : lib.easy_strerror(result);
    return response;
}

std::unique_ptr<CollectorTransport> PlatformTransport() {
    return std::make_unique<CurlTransport>();
}
