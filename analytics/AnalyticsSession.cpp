#include "analytics/AnalyticsSession.h"

namespace {

AnalyticsSession* g_installed = nullptr;

} // namespace

AnalyticsSession& AnalyticsSession::Current() {
    if (g_installed) return *g_installed;
    // Main thread only, as every reader of it.
    static AnalyticsSession processWide;
    return processWide;
}

AnalyticsSession* AnalyticsSession::Install(AnalyticsSession* session) {
    AnalyticsSession* previous = g_installed;
    g_installed = session;
    return previous;
}
