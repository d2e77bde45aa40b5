#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// How a batch of events reaches the collector: one HTTP POST of a JSON body. libcurl carries it
// on the desktop (CurlTransport); a browser build carries it with the Fetch API.
class CollectorTransport {
public:
    struct Request {
        std::string url;
        std::string body;     // application/json
        std::string writeKey; // HTTP Basic user name, no password; none when empty
        std::chrono::milliseconds timeout{10'000};
    };

    struct Response {
        enum class Failure { None, Timeout, Network, Cancelled };
        Failure failure = Failure::None;
        long status = 0;    // the HTTP status when the answer arrived whole
        std::string detail; // why it failed, without the write key
    };

    virtual ~CollectorTransport() = default;

    // Sends the request and waits for the whole answer. `keepGoing` is asked often while it waits
    // (a transport says how often); false cancels the request.
    virtual Response Post(const Request& request, const std::function<bool()>& keepGoing) = 0;

    // The same without waiting, for a loop that must not block (a browser's): Start sends, Poll
    // gives the whole answer once it is there and none before, Cancel gives the request up. One
    // request at a time. A transport that cannot do better posts in Start.
    virtual void Start(const Request& request) {
        m_answer = Post(request, [] { return true; });
    }
    virtual std::optional<Response> Poll() { return std::exchange(m_answer, std::nullopt); }
    virtual void Cancel() { m_answer.reset(); }

private:
    std::optional<Response> m_answer;
};

// The platform's own: libcurl on the desktop (CurlTransport.cpp), the Fetch API in a browser
// (FetchTransport.cpp).
std::unique_ptr<CollectorTransport> PlatformTransport();
