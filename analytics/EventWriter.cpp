#include "analytics/EventWriter.h"

#include <iterator>

EventWriter::EventWriter(std::shared_ptr<SqliteEventStore> store, Options options)
    : m_store(std::move(store)), m_options(std::move(options)) {
    if (m_options.work == BackgroundWork::OwnThread) m_thread = std::thread([this] { Run(); });
}

EventWriter::~EventWriter() {
    // With no thread to join, whatever is still queued is committed here.
    if (!m_thread.joinable()) {
        Flush();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void EventWriter::LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) {
    LogEventWithContext(eventName, parameters, {});
}

void EventWriter::LogEventWithContext(std::string_view eventName,
                                      const std::vector<AnalyticsParameter>& parameters,
                                      const EventContext& context) {
    AnalyticsEvent event = AnalyticsEvent::Reported(eventName, parameters, context);
    {
        std::unique_lock lock(m_mutex);
        if (m_queue.size() < m_options.capacity) {
            if (m_queue.empty()) m_groupOpened = Clock::now();
            m_queue.push_back(std::move(event));
            ++m_reported;
            // The writer needs waking for the first event of a group, and early when the queue fills.
            const bool wake = m_queue.size() == 1 || m_queue.size() == m_options.capacity / 2;
            lock.unlock();
            if (wake) m_wake.notify_one();
            return;
        }
    }
    // The writer has fallen this far behind: write here, after what waits, rather than drop.
    std::deque<AnalyticsEvent> own;
    own.push_back(std::move(event));
    {
        std::lock_guard commit(m_commitLock);
        std::unique_lock lock(m_mutex);
        ++m_reported;
        ++m_callerCommits;
        CommitQueued(lock, own);
    }
    if (m_options.committed) m_options.committed();
}

void EventWriter::Flush() {
    std::unique_lock lock(m_mutex);
    // Events reported after this point do not prolong the wait: with 5 reported and 3 committed,
    // it ends once m_committed reaches 5.
    const std::int64_t target = m_reported;
    if (m_committed >= target) return;
    if (m_options.work == BackgroundWork::Pumped) {
        lock.unlock();
        CommitWaiting();
        return;
    }
    // Raising the target ends the writer's group window early; max keeps a larger target set by
    // another caller.
    m_flushTarget = std::max(m_flushTarget, target);
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_committed >= target; });
}

std::int64_t EventWriter::commits() const {
    std::lock_guard lock(m_mutex);
    return m_commits;
}

std::int64_t EventWriter::callerCommits() const {
    std::lock_guard lock(m_mutex);
    return m_callerCommits;
}

void EventWriter::CommitQueued(std::unique_lock<std::mutex>& queueLock, std::deque<AnalyticsEvent>& extra) {
    std::vector<AnalyticsEvent> batch(std::make_move_iterator(m_queue.begin()),
                                      std::make_move_iterator(m_queue.end()));
    m_queue.clear();
    batch.insert(batch.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    extra.clear();
    // The queue is unlocked during the write so that LogEvent can go on queueing.
    queueLock.unlock();
    // A batch that cannot be written is dropped; the store says so once.
    m_store->Append(batch);
    queueLock.lock();
    // Counted even when Append failed, or a Flush waiting for these events would never return.
    m_committed += static_cast<std::int64_t>(batch.size());
    ++m_commits;
    m_done.notify_all();
}

void EventWriter::Pump() {
    if (m_options.work != BackgroundWork::Pumped) return;
    if (Clock::now() >= m_nextTrim) {
        m_store->Trim(m_options.limits, std::chrono::system_clock::now());
        m_nextTrim = Clock::now() + m_options.trimInterval;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return;
        // With the default capacity of 4096, 2048 waiting events are committed before the window
        // has passed.
        if (Clock::now() < m_groupOpened + m_options.groupWindow && m_queue.size() < m_options.capacity / 2)
            return;
    }
    CommitWaiting();
}

void EventWriter::CommitWaiting() {
    {
        std::lock_guard commit(m_commitLock);
        std::unique_lock lock(m_mutex);
        std::deque<AnalyticsEvent> none;
        if (!m_queue.empty()) CommitQueued(lock, none);
    }
    if (m_options.committed) m_options.committed();
}

void EventWriter::Run() {
    for (;;) {
        if (Clock::now() >= m_nextTrim) {
            m_store->Trim(m_options.limits, std::chrono::system_clock::now());
            m_nextTrim = Clock::now() + m_options.trimInterval;
        }
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, m_nextTrim, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            // The thread ends only on an empty queue, so events still waiting at shutdown get one
            // more round and are committed first.
            if (m_stopping) return;
            continue;
        }
        // Gather the group: until the window closes, or someone waits for it, or the queue fills.
        m_wake.wait_until(lock, Clock::now() + m_options.groupWindow, [this] {
            return m_stopping || m_flushTarget > m_committed || m_queue.size() >= m_options.capacity / 2;
        });
        lock.unlock();
        CommitWaiting();
    }
}
