#include "session/ReadingSession.h"

#include "engine/assets/AssetBundle.h"

namespace {

ReadingSession* g_current = nullptr;

} // namespace

ReadingSession::ReadingSession()
    : m_previous(g_current), m_previousAnalytics(AnalyticsSession::Install(&analytics)), m_installed(true) {
    g_current = this;
}

ReadingSession::ReadingSession(ProcessWide) {}

ReadingSession::~ReadingSession() {
    if (!m_installed) return;
    g_current = m_previous;
    AnalyticsSession::Install(m_previousAnalytics);
}

bool ReadingSession::AnyMade() {
    return g_current != nullptr;
}

ReadingSession& ReadingSession::Current() {
    if (g_current) return *g_current;
    // Its analytics are not installed: AnalyticsSession has a process-wide one of its own.
    static ReadingSession processWide{ProcessWide{}};
    return processWide;
}
