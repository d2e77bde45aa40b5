#pragma once

#include "analytics/AnalyticsEvent.h"
#include "analytics/AnalyticsService.h"
#include "analytics/BackgroundWork.h"
#include "analytics/SqliteEventStore.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Takes events off the frame loop: LogEvent gives each event its message id and hands a copy to
// a writer thread, which commits what arrives within a short window in one transaction, with one
// sync. A full queue makes the caller write the queue and its event itself rather than drop one.
// Flush waits until everything reported before it is committed; the destructor flushes.
//
// Without a thread (BackgroundWork::Pumped) the same groups are committed by Pump, once their
// window has passed, and Flush commits at once.
class EventWriter : public AnalyticsService {
public:
    struct Options {
        // Events reported this long after the first of a group are committed with it.
        std::chrono::milliseconds groupWindow{50};
        // Events waiting at most; one more makes the caller write.
        std::size_t capacity = 4096;
        // How often the store is trimmed to its limits (also once at start).
        std::chrono::milliseconds trimInterval{std::chrono::minutes(10)};
        SqliteEventStore::Limits limits;
        // Called on the writer thread after each commit (the uploader's wake-up).
        std::function<void()> committed;
        BackgroundWork work = PlatformBackgroundWork();
    };

    EventWriter(std::shared_ptr<SqliteEventStore> store, Options options);
    ~EventWriter() override;
    EventWriter(const EventWriter&) = delete;
    EventWriter& operator=(const EventWriter&) = delete;

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override;
    void LogEventWithContext(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters,
                             const EventContext& context) override;
    // Returns once every event reported before the call is committed (or its commit failed).
    // Safe from any thread.
    void Flush();
    // Pumped: commits a group whose window has passed, and trims when it is time. Once a frame, on
    // the thread that reports; nothing to do with a thread of its own.
    void Pump();

    // Commits, and events committed by callers because the queue was full; for tests and benchmarks.
    std::int64_t commits() const;
    std::int64_t callerCommits() const;

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // Commits what is queued, then says so.
    void CommitWaiting();
    // Commits what is queued; the caller holds m_commitLock.
    void CommitQueued(std::unique_lock<std::mutex>& queueLock, std::deque<AnalyticsEvent>& extra);

    std::shared_ptr<SqliteEventStore> m_store;
    Options m_options;

    // One commit at a time, in the order events were reported.
    std::mutex m_commitLock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<AnalyticsEvent> m_queue;
    std::int64_t m_reported = 0;  // events queued or committed so far
    std::int64_t m_committed = 0; // of them, those whose commit is over
    std::int64_t m_flushTarget = 0;
    std::int64_t m_commits = 0;
    std::int64_t m_callerCommits = 0;
    bool m_stopping = false;
    Clock::time_point m_groupOpened; // when the first queued event came
    Clock::time_point m_nextTrim = Clock::now();
    std::thread m_thread; // with a thread of its own; started after everything it uses
};
