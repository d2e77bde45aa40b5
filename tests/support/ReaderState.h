#pragma once

#include "session/ReadingSession.h"

#include <memory>

namespace testsupport {

// A fresh reading session for the scope, as a new process has it: nothing chosen, no book open,
// page 0, narration on, an empty analytics context. Declare it before anything that builds scenes,
// so that those are gone before the session ends. Renew() starts another one in its place (between
// two books of one test).
class ScopedReaderState {
public:
    ScopedReaderState() : m_session(std::make_unique<ReadingSession>()) {}
    ScopedReaderState(const ScopedReaderState&) = delete;
    ScopedReaderState& operator=(const ScopedReaderState&) = delete;

    void Renew() {
        m_session.reset();
        m_session = std::make_unique<ReadingSession>();
    }
    ReadingSession& session() { return *m_session; }

private:
    std::unique_ptr<ReadingSession> m_session;
};

} // namespace testsupport
