#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A multicast event. Handlers may subscribe or unsubscribe while it is being raised; those changes
// take effect from the next raise.
template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Subscribe(Handler handler) {
        m_handlers.push_back({++m_lastToken, std::move(handler)});
        return m_lastToken;
    }
    void Unsubscribe(Token token) {
        std::erase_if(m_handlers, [token](const Entry& e) { return e.token == token; });
    }
    void Raise(Args... args) const {
        auto snapshot = m_handlers;
        for (auto& entry : snapshot)
            entry.handler(args...);
    }
    std::size_t size() const { return m_handlers.size(); }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> m_handlers;
    Token m_lastToken = 0;
};

} // namespace engine
