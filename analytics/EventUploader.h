#pragma once

#include "analytics/BackgroundWork.h"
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
#include <optional>
#include <thread>
#include <variant>
#include <vector>

// Delivers stored events to the collector on a thread of its own: unsent events in batches,
// oldest first. Rows are marked sent only after a 2xx answer. 429, 5xx, time-outs and network
// errors are retried with backoff; any other answer gives one error line, keeps the rows and is
// retried later too. Delivery is at least once: a batch whose answer was lost is sent again, and
// the collector drops repeats by messageId. Stop (or the destructor) makes one last attempt of
// at most `lastAttempt` to deliver what is unsent: a request still unanswered then, already under
// way or sent for the attempt, is given up, and its outcome stored like any other.
//
// Without a thread (BackgroundWork::Pumped) Pump, once a frame, does the same a step at a time
// through the transport's Start and Poll, never waiting. Stop then takes an answer that is there
// and gives up a request still under way: nothing can be waited for, and what is unsent goes
// the next time.
class EventUploader {
public:
    struct Options {
        CollectorEndpoint endpoint;
        std::string writeKey; // never logged
        std::size_t batchSize = 100;
        std::chrono::milliseconds requestTimeout{10'000};
        std::chrono::milliseconds firstRetry{1'000};
        std::chrono::milliseconds longestRetry{std::chrono::minutes(5)};
        // A run ends at most 2 s after its last frame whatever the collector does: this, then the
        // outcome stored and the threads ended.
        std::chrono::milliseconds lastAttempt{1'750};
        // Unsent events left by an earlier run are looked for this often, even when not woken.
        std::chrono::milliseconds idleCheck{30'000};
        BackgroundWork work = PlatformBackgroundWork();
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
    // Pumped: takes the answer to the request under way, or sends the next batch when it is
    // time. Once a frame; nothing to do with a thread of its own.
    void Pump();

    // Events marked sent so far; for tests and benchmarks.
    std::int64_t delivered() const { return m_delivered.load(); }

private:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { Delivered, NothingToSend, Retry };
    // A batch on its way: the events and the request that carries them.
    struct Batch {
        std::vector<SqliteEventStore::StoredEvent> events;
        CollectorTransport::Request request;
    };

    void Run();
    Outcome SendOnce(Clock::time_point deadline);
    // The next batch of unsent events, or the outcome when there is none to send by `deadline`.
    std::variant<Batch, Outcome> NextBatch(Clock::time_point deadline);
    // Marks the batch sent, or keeps it for a later try, as the answer says.
    Outcome Settle(const Batch& batch, const CollectorTransport::Response& response);
    // After an attempt's outcome: when the next may be made.
    void Plan(Outcome outcome);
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
    // Pumped: the batch under way and its deadline, and when the next attempt is due.
    std::optional<Batch> m_underWay;
    Clock::time_point m_underWayUntil;
    Clock::time_point m_nextAttempt;
    bool m_idle = false; // nothing was unsent at the last look
    Clock::time_point m_idleUntil;
    std::thread m_thread; // with a thread of its own; started after everything it uses
};
