#pragma once

#include "analytics/CollectorEndpoint.h"
#include "analytics/CollectorTransport.h"
#include "analytics/RetryBackoff.h"
#include "analytics/SqliteEventStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// Delivers stored events to the collector on a thread of its own: unsent events in batches,
// oldest first. Rows are marked sent only after a 2xx answer. 429, 5xx, time-outs and network
// errors are retried with backoff; any other answer gives one error line, keeps the rows and is
// retried later too. Delivery is at least once: a batch whose answer was lost is sent again, and
// the collector drops repeats by messageId. Stop (or the destructor) makes one last attempt of
// at most `lastAttempt` to deliver what is unsent.
class EventUploader {
public:
    struct Options {
        CollectorEndpoint endpoint;
        std::string writeKey; // never logged
        std::size_t batchSize = 100;
        std::chrono::milliseconds requestTimeout{10'000};
        std::chrono::milliseconds firstRetry{1'000};
        std::chrono::milliseconds longestRetry{std::chrono::minutes(5)};
        std::chrono::milliseconds lastAttempt{2'000};
        // Unsent events left by an earlier run are looked for this often, even when not woken.
        std::chrono::milliseconds idleCheck{30'000};
    };

    EventUploader(std::shared_ptr<SqliteEventStore> store, std::unique_ptr<CollectorTransport> transport,
                  Options options);
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // New events were committed. Safe from any thread.
    void Wake();
    // The last attempt, then the thread ends. Safe to call again.
    void Stop();

    // Events marked sent so far; for tests and benchmarks.
    std::int64_t delivered() const { return m_delivered.load(); }

private:
    enum class Outcome { Delivered, NothingToSend, Retry };

    void Run();
    Outcome SendOnce(std::chrono::steady_clock::time_point deadline);
    bool KeepGoing() const;

    std::shared_ptr<SqliteEventStore> m_store;
    std::unique_ptr<CollectorTransport> m_transport;
    Options m_options;
    RetryBackoff m_backoff;
    // One line for a run of failures of each kind.
    bool m_unreachedLogged = false;
    bool m_refusedLogged = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::chrono::steady_clock::rep> m_stopDeadline{0};
    std::atomic<std::int64_t> m_delivered{0};
    std::thread m_thread; // last: starts after everything it uses
};
