#pragma once

#include "analytics/CollectorTransport.h"

// The collector transport of a browser build: the page's Fetch API, never waiting (Start and
// Poll; Post cannot wait on a page's one thread and fails). No redirects followed, no cookies,
// the write key as the HTTP Basic user name; the collector's site must allow this page's origin
// (CORS) with the Authorization and Content-Type headers.
class FetchTransport : public CollectorTransport {
public:
    FetchTransport() = default;
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    Response Post(const Request& request, const std::function<bool()>& keepGoing) override;
    void Start(const Request& request) override;
    std::optional<Response> Poll() override;
    void Cancel() override;

private:
    int m_underWay = 0; // the page's number of the request under way; 0: none
};
