#pragma once

#include "analytics/CollectorTransport.h"

#include <chrono>
#include <memory>

// The collector transport over libcurl: TLS with the system's certificates and verification on,
// plain http only to this machine (the endpoint checks that), no redirects followed. One
// connection is kept for the batches that follow.
class CurlTransport : public CollectorTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    // How often, at most, a request under way goes by without keepGoing being asked.
    static constexpr std::chrono::milliseconds kKeepGoingInterval{50};

    Response Post(const Request& request, const std::function<bool()>& keepGoing) override;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
