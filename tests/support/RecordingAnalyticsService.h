#pragma once

// Header-only on purpose: tests/support is compiled into every test program, also those that do
// not link the reader library.

#include "analytics/AnalyticsService.h"

#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// An analytics service that keeps every event in memory, for tests.
//
//     auto analytics = RecordingAnalyticsService::Install();
//     ... run the code ...
//     EXPECT_EQ(analytics->events.at(0).name, "IN_APP_TOUCH");
//
// The returned guard makes the recorder the current service and puts the previous one back when
// it goes out of scope.
class RecordingAnalyticsService : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        bool operator==(const Event&) const = default;

        // The parameter of that name, or null.
        const AnalyticsParameter* Find(std::string_view parameterName) const {
            for (const auto& parameter : parameters)
                if (parameter.name == parameterName) return &parameter;
            return nullptr;
        }
    };

    class Installed {
    public:
        Installed()
            : recorder(std::make_shared<RecordingAnalyticsService>()),
              m_previous(AnalyticsService::SetCurrent(recorder)) {}
        ~Installed() { AnalyticsService::SetCurrent(m_previous); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

        RecordingAnalyticsService* operator->() const { return recorder.get(); }
        RecordingAnalyticsService& operator*() const { return *recorder; }

        std::shared_ptr<RecordingAnalyticsService> recorder;

    private:
        std::shared_ptr<AnalyticsService> m_previous;
    };

    // Installs a fresh recorder for the life of the guard.
    [[nodiscard]] static std::unique_ptr<Installed> Install() { return std::make_unique<Installed>(); }

    void LogEvent(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({std::string(eventName), parameters});
    }

    // Names of the recorded events, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& event : events)
            names.push_back(event.name);
        return names;
    }

    std::vector<Event> events;
};

// Readable test failures: "TABLET_ID=5001 (int)".
inline void PrintTo(const AnalyticsParameter& parameter, std::ostream* out) {
    *out << parameter.name << "=";
    std::visit([&](const auto& value) { *out << value; }, parameter.value);
    *out << " (" << AnalyticsParameter::KindName(parameter.kind()) << ")";
}

inline void PrintTo(const RecordingAnalyticsService::Event& event, std::ostream* out) {
    *out << event.name << " [";
    for (std::size_t i = 0; i < event.parameters.size(); ++i) {
        if (i) *out << ", ";
        PrintTo(event.parameters[i], out);
    }
    *out << "]";
}
