// The uploader as a page's frame loop drives it: one step a frame, never waiting for an answer.
#include "analytics/EventUploader.h"
#include "engine/log/Log.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using P = AnalyticsParameter;
using Response = CollectorTransport::Response;
using testsupport::TempFolder;

// A transport whose answers the test gives, when it likes.
class HeldTransport : public CollectorTransport {
public:
    // Kept outside the transport, which the uploader owns, so the test can still set answers and
    // read counts.
    struct State {
        std::vector<Request> started;
        std::optional<Response> answer; // taken by the next Poll
        int cancels = 0;
    };
    explicit HeldTransport(State& state) : m_state(state) {}

    // The blocking call: reaching it fails the test, and the network failure only gives it
    // something to return.
    Response Post(const Request&, const std::function<bool()>&) override {
        ADD_FAILURE() << "a pumped uploader never waits";
        return {.failure = Response::Failure::Network};
    }
    void Start(const Request& request) override { m_state.started.push_back(request); }
    // Hands an answer over once: a second Poll gets nothing until the test sets another.
    std::optional<Response> Poll() override { return std::exchange(m_state.answer, std::nullopt); }
    void Cancel() override { ++m_state.cancels; }

private:
    State& m_state;
};

struct PumpedUpload {
    TempFolder folder;
    std::shared_ptr<SqliteEventStore> store = std::make_shared<SqliteEventStore>(folder / "analytics.db");
    HeldTransport::State transport;
    std::unique_ptr<EventUploader> uploader;

    explicit PumpedUpload(int events) {
        for (std::int64_t i = 0; i < events; ++i)
            store->LogEvent("IN_APP_TOUCH", {P("N", i)});
        auto endpoint = CollectorEndpoint::FromUrl("https://collector.example/");
        EXPECT_TRUE(endpoint) << endpoint.error();
        uploader = std::make_unique<EventUploader>(store, std::make_unique<HeldTransport>(transport),
                                                   EventUploader::Options{.endpoint = *endpoint,
                                                                          .writeKey = "secret-write-key",
                                                                          .batchSize = 2,
                                                                          .firstRetry = 10min,
                                                                          .longestRetry = 10min,
                                                                          .work = BackgroundWork::Pumped});
    }
};

// Three events go as two and then one. Each delivery takes one step to start the request and a
// later one to take its answer, so the count reads 2, then 3.
TEST(PumpedUploader, ABatchIsMarkedSentOnlyWhenItsAnswerArrivesInALaterStep) {
    PumpedUpload upload(3);
    upload.uploader->Pump();
    ASSERT_EQ(upload.transport.started.size(), 1u);
    EXPECT_EQ(upload.transport.started[0].url, "https://collector.example/v1/batch");
    EXPECT_EQ(upload.transport.started[0].writeKey, "secret-write-key");
    // Steps without an answer send nothing more and mark nothing.
    upload.uploader->Pump();
    upload.uploader->Pump();
    EXPECT_EQ(upload.transport.started.size(), 1u);
    EXPECT_EQ(upload.store->ReadUnsentEvents(10).size(), 3u);

    upload.transport.answer = Response{.status = 200};
    upload.uploader->Pump(); // takes the answer
    EXPECT_EQ(upload.uploader->delivered(), 2);
    upload.uploader->Pump(); // the rest
    // The first answer was used up, so the second request needs its own.
    upload.transport.answer = Response{.status = 200};
    upload.uploader->Pump();
    EXPECT_EQ(upload.uploader->delivered(), 3);
    EXPECT_TRUE(upload.store->ReadUnsentEvents(10).empty());
    EXPECT_EQ(upload.transport.started.size(), 2u);
}

// An HTTP error and a network failure must have the same effect: both events stay unsent and one
// request has been started. A fresh upload per case keeps the first case's retry delay out of the
// second.
TEST(PumpedUploader, AFailedAnswerKeepsTheBatchAndWaitsBeforeTheNextTry) {
    for (const Response& failed :
         {Response{.status = 503}, Response{.failure = Response::Failure::Network}}) {
        PumpedUpload upload(2);
        engine::LogCapture log;
        upload.uploader->Pump();
        upload.transport.answer = failed;
        upload.uploader->Pump();
        // The retry is ten minutes away: these steps send nothing.
        upload.uploader->Pump();
        upload.uploader->Pump();
        EXPECT_EQ(upload.transport.started.size(), 1u);
        EXPECT_EQ(upload.store->ReadUnsentEvents(10).size(), 2u);
        EXPECT_EQ(upload.uploader->delivered(), 0);
        // The log is searched too, since a failure message must not carry the write key.
        for (const auto& line : log.lines)
            EXPECT_EQ(line.text.find("secret-write-key"), std::string::npos) << line.text;
    }
}

TEST(PumpedUploader, StopTakesAnAnswerThatIsThereAndGivesUpOneThatIsNot) {
    {
        PumpedUpload upload(2);
        upload.uploader->Pump();
        upload.transport.answer = Response{.status = 200};
        upload.uploader->Stop();
        EXPECT_EQ(upload.uploader->delivered(), 2);
    }
    {
        PumpedUpload upload(2);
        upload.uploader->Pump();
        upload.uploader->Stop();
        EXPECT_EQ(upload.transport.cancels, 1);
        EXPECT_EQ(upload.store->ReadUnsentEvents(10).size(), 2u) << "kept for the next run";
        const auto status = upload.store->ReadStatus();
        ASSERT_TRUE(status.lastDelivery) << "the request given up is stored";
        EXPECT_EQ(status.lastDelivery->outcome, "cut off at the end of the run (the page ended before it was "
                                                "answered), 2 events kept for a later try");
        upload.uploader->Pump();
        EXPECT_EQ(upload.transport.started.size(), 1u) << "a stopped uploader sends nothing";
    }
}

} // namespace
