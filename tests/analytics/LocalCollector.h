#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A collector on 127.0.0.1 that answers POST /v1/batch as its script tells, request by request,
// and keeps the message ids it received. It is bound when made, so that a child process forked
// after that can reach it, and answers once started.
class LocalCollector {
public:
    enum class Answer {
        Ok,           // 200
        TooMany,      // 429
        ServerError,  // 500
        BadRequest,   // 400
        NoAnswer,     // holds the request past the client's time-out, then drops it
        ClosedMidway, // 200 and half a body, then the connection closes
        Silent,       // holds the request for as long as the collector lives
        Trickle,      // 200, then a body of 1000 bytes at one byte a second
    };
    // The answer to the n-th request, from 0; may be called on several server threads at once.
    using Script = std::function<Answer(int request)>;

    explicit LocalCollector(Script script = {});
    ~LocalCollector();
    LocalCollector(const LocalCollector&) = delete;
    LocalCollector& operator=(const LocalCollector&) = delete;

    void Start();
    void SetScript(Script script);
    std::string url() const;

    // Message ids of batches answered 200 in full, and of every batch that arrived, repeats kept.
    std::multiset<std::string> acceptedIds() const;
    std::multiset<std::string> receivedIds() const;
    std::vector<std::string> authorizations() const;
    std::vector<std::string> bodies() const;
    int requests() const;
    // Waits (at most `limit`) until `done` holds; says whether it did.
    bool WaitUntil(const std::function<bool(const LocalCollector&)>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(60)) const;

    // How long a NoAnswer request is held.
    static constexpr std::chrono::milliseconds kHold{1500};

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Script m_script;
    bool m_stopping = false;
    int m_requests = 0;
    std::multiset<std::string> m_accepted;
    std::multiset<std::string> m_received;
    std::vector<std::string> m_authorizations;
    std::vector<std::string> m_bodies;
};
