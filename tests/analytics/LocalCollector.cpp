#include "analytics/LocalCollector.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// With exceptions off, a body that is not JSON parses to a discarded value, which is no object, so
// it gives an empty list, as does a body without "batch". Events without an id are skipped.
std::vector<std::string> MessageIds(const std::string& body) {
    std::vector<std::string> ids;
    auto document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_object() || !document.contains("batch")) return ids;
    for (const auto& event : document["batch"])
        if (event.contains("messageId")) ids.push_back(event["messageId"].get<std::string>());
    return ids;
}

} // namespace

LocalCollector::LocalCollector(Script script)
    : m_server(std::make_unique<httplib::Server>()), m_script(std::move(script)) {
    m_server->Post("/v1/batch", [this](const httplib::Request& request, httplib::Response& response) {
        const auto ids = MessageIds(request.body);
        Answer answer = Answer::Ok;
        {
            std::unique_lock lock(m_mutex);
            const int number = m_requests++;
            if (m_script) answer = m_script(number);
            m_received.insert(ids.begin(), ids.end());
            m_authorizations.push_back(request.get_header_value("Authorization"));
            m_bodies.push_back(request.body);
            if (answer == Answer::Ok) m_accepted.insert(ids.begin(), ids.end());
            m_changed.notify_all();
            if (answer == Answer::NoAnswer) m_changed.wait_for(lock, kHold, [this] { return m_stopping; });
            if (answer == Answer::Silent) m_changed.wait(lock, [this] { return m_stopping; });
        }
        switch (answer) {
        case Answer::Ok:
            response.set_content("{\"success\":true}", "application/json");
            break;
        case Answer::TooMany:
            response.status = 429;
            break;
        case Answer::ServerError:
            response.status = 500;
            break;
        case Answer::BadRequest:
            response.status = 400;
            response.set_content("{\"error\":\"bad batch\"}", "application/json");
            break;
        case Answer::NoAnswer:
            response.status = 504;
            break;
        case Answer::Silent:
            response.status = 504;
            break;
        case Answer::Trickle:
            response.set_content_provider(
                1000, "application/json", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    sink.write(offset % 2 ? " " : "{", 1);
                    std::unique_lock lock(m_mutex);
                    return !m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping; });
                });
            break;
        case Answer::ClosedMidway:
            // The headers and a promise of 64 bytes go out; the connection closes before them.
            response.set_content_provider(64, "application/json",
                                          [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            break;
        }
    });
    // As a real collector answers: without Nagle's delay between the headers and the body.
    m_server->set_tcp_nodelay(true);
    m_port = m_server->bind_to_any_port("127.0.0.1");
}

LocalCollector::~LocalCollector() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

void LocalCollector::Start() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

void LocalCollector::SetScript(Script script) {
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

std::string LocalCollector::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::multiset<std::string> LocalCollector::acceptedIds() const {
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

std::multiset<std::string> LocalCollector::receivedIds() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::string> LocalCollector::authorizations() const {
    std::lock_guard lock(m_mutex);
    return m_authorizations;
}

std::vector<std::string> LocalCollector::bodies() const {
    std::lock_guard lock(m_mutex);
    return m_bodies;
}

int LocalCollector::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LocalCollector::WaitUntil(const std::function<bool(const LocalCollector&)>& done,
                               std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done(*this)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // `done` was called unlocked because the accessors it uses take this mutex. A notification
        // may fall between that call and this wait; the 20 ms cap then brings the next check.
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}
