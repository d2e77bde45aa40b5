#include "analytics/EventUploader.h"

#include "analytics/TrackingBatch.h"
#include "analytics/UtcTimestamp.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace {

std::string CountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " event" : " events");
}

} // namespace

EventUploader::EventUploader(std::shared_ptr<SqliteEventStore> store,
                             std::unique_ptr<CollectorTransport> transport, Options options)
    : m_store(std::move(store)), m_transport(std::move(transport)), m_options(std::move(options)),
      m_backoff(m_options.firstRetry, m_options.longestRetry) {
    // Started in the body, when the members that Run uses have been initialised.
    if (m_options.work == BackgroundWork::OwnThread) m_thread = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
    Stop();
}

void EventUploader::Wake() {
    {
        // The flag is set under the mutex so that Run cannot find it unset and fall asleep just
        // after the notification has passed.
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void EventUploader::Stop() {
    if (m_options.work == BackgroundWork::Pumped) {
        m_stopping = true;
        if (m_underWay) {
            auto response = m_transport->Poll();
            if (!response) {
                m_transport->Cancel();
                response =
                    CollectorTransport::Response{.failure = CollectorTransport::Response::Failure::Cancelled,
                                                 .detail = "the page ended before it was answered"};
            }
            Settle(*m_underWay, *response);
            m_underWay.reset();
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_stopDeadline = (Clock::now() + m_options.lastAttempt).time_since_epoch().count();
            m_stopping = true;
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

// Handed to the transport during Post. After Stop it stays true until the deadline, which lets a
// request in flight finish within that time.
bool EventUploader::KeepGoing() const {
    return !m_stopping || Clock::now().time_since_epoch().count() < m_stopDeadline;
}

void EventUploader::Run() {
    auto nextAttempt = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (Clock::now() < nextAttempt) {
            // A failing collector is not asked again before its time, however many events come.
            m_wake.wait_until(lock, nextAttempt, [this] { return m_stopping.load(); });
            continue;
        }
        // Cleared before the store is read. Events committed during the send set it again, and the
        // idle wait below then ends at once.
        m_woken = false;
        // Released while sending, or Wake and Stop would block for as long as the request takes.
        lock.unlock();
        const Outcome outcome = SendOnce(Clock::now() + m_options.requestTimeout);
        lock.lock();
        // After Delivered neither condition holds, so the loop goes straight on to the next batch
        // until the store has no more.
        if (outcome == Outcome::Retry) nextAttempt = Clock::now() + m_backoff.Next();
        if (outcome == Outcome::NothingToSend)
            m_wake.wait_for(lock, m_options.idleCheck, [this] { return m_stopping || m_woken; });
    }
    lock.unlock();
    // The last attempt does not wait for nextAttempt. It sends batch after batch until the
    // deadline, an empty store or the first failure.
    const Clock::time_point deadline{Clock::duration(m_stopDeadline.load())};
    while (Clock::now() < deadline && SendOnce(deadline) == Outcome::Delivered) {
    }
}

// Takes one step per call and does not wait for the network: it either polls the request under way
// or starts a new one.
void EventUploader::Pump() {
    if (m_options.work != BackgroundWork::Pumped || m_stopping) return;
    if (m_underWay) {
        auto response = m_transport->Poll();
        if (!response) {
            if (Clock::now() < m_underWayUntil) return;
            // The transport's own time-out comes first; this is for one that never answers.
            m_transport->Cancel();
            response = CollectorTransport::Response{.failure = CollectorTransport::Response::Failure::Timeout,
                                                    .detail = "the request never ended"};
        }
        // Taken out of the member first, so that the next call is free to start another batch.
        const Batch batch = *std::exchange(m_underWay, std::nullopt);
        Plan(Settle(batch, *response));
        return;
    }
    const auto now = Clock::now();
    // Returns before m_woken is cleared, so a wake during the backoff is still seen afterwards.
    if (now < m_nextAttempt) return;
    {
        std::lock_guard lock(m_mutex);
        // While idle, the store is read again only after a Wake or once idleCheck has passed, not
        // on each frame.
        if (m_idle && !m_woken && now < m_idleUntil) return;
        m_woken = false;
    }
    m_idle = false;
    auto next = NextBatch(now + m_options.requestTimeout);
    if (const Outcome* outcome = std::get_if<Outcome>(&next)) {
        Plan(*outcome);
        return;
    }
    m_underWay = std::get<Batch>(std::move(next));
    // A request timeout of 10 seconds gives up here after 11, leaving the transport a second to
    // report its own.
    m_underWayUntil = now + m_underWay->request.timeout + std::chrono::seconds(1);
    m_transport->Start(m_underWay->request);
}

// The pumped counterpart of the waits in Run. Delivered sets neither time, so the next call can
// start another batch.
void EventUploader::Plan(Outcome outcome) {
    if (outcome == Outcome::Retry) m_nextAttempt = Clock::now() + m_backoff.Next();
    if (outcome == Outcome::NothingToSend) {
        m_idle = true;
        m_idleUntil = Clock::now() + m_options.idleCheck;
    }
}

EventUploader::Outcome EventUploader::SendOnce(Clock::time_point deadline) {
    auto next = NextBatch(deadline);
    if (const Outcome* outcome = std::get_if<Outcome>(&next)) return *outcome;
    const Batch& batch = std::get<Batch>(next);
    return Settle(batch, m_transport->Post(batch.request, [this] { return KeepGoing(); }));
}

std::variant<EventUploader::Batch, EventUploader::Outcome>
EventUploader::NextBatch(Clock::time_point deadline) {
    auto events = m_store->ReadUnsentEvents(m_options.batchSize);
    if (events.empty()) return Outcome::NothingToSend;
    // Measured after the read, so time spent in the store counts against the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return Outcome::Retry;

    // The timeout is the smaller of the two: with 3 seconds left and a requestTimeout of 10, the
    // request gets 3.
    CollectorTransport::Request request{.url = m_options.endpoint.batchUrl(),
                                        .body = TrackingBatch::Body(events, UtcTimestamp::Now()),
                                        .writeKey = m_options.writeKey,
                                        .timeout = std::min(left, m_options.requestTimeout)};
    // The events travel with the request because Settle needs their ids.
    return Batch{std::move(events), std::move(request)};
}

EventUploader::Outcome EventUploader::Settle(const Batch& batch,
                                             const CollectorTransport::Response& response) {
    const auto& events = batch.events;
    using Failure = CollectorTransport::Response::Failure;
    const long status = response.status;
    if (response.failure == Failure::None && status >= 200 && status < 300) {
        std::vector<std::int64_t> ids;
        ids.reserve(events.size());
        for (const auto& event : events)
            ids.push_back(event.id);
        // Rows that cannot be marked are sent again later; the collector drops the repeats.
        const std::string outcome =
            "delivered " + CountText(events.size()) + " (HTTP " + std::to_string(status) + ")";
        if (m_store->MarkSent(ids, outcome)) m_delivered += static_cast<std::int64_t>(ids.size());
        m_backoff.Reset();
        m_unreachedLogged = m_refusedLogged = false;
        return Outcome::Delivered;
    }

    const bool retried = response.failure != Failure::None || status == 429 || status >= 500;
    std::string outcome;
    if (response.failure == Failure::Cancelled)
        outcome = "cut off at the end of the run (" + response.detail + ")";
    else if (response.failure == Failure::Timeout)
        outcome = "no answer in time (" + response.detail + ")";
    else if (response.failure == Failure::Network)
        outcome = "not reached (" + response.detail + ")";
    else
        outcome = "HTTP " + std::to_string(status);
    m_store->RecordDelivery(outcome + ", " + CountText(events.size()) + " kept for a later try", false);
    bool& logged = retried ? m_unreachedLogged : m_refusedLogged;
    if (!logged) {
        logged = true;
        if (retried)
            engine::Log::Warning("Analytics collector {0}: {1}; events are kept and sent again later.",
                                 m_options.endpoint.shownUrl(), outcome);
        else
            engine::Log::Error(
                "Analytics collector {0} refused {1} with {2}; they are kept and sent again later.",
                m_options.endpoint.shownUrl(), CountText(events.size()), outcome);
    }
    return Outcome::Retry;
}
