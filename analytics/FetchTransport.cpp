#include "analytics/FetchTransport.h"

// In web/library.js: the page keeps each request under way by its number until Poll takes its
// answer. Failure codes are those of CollectorTransport::Response::Failure.
extern "C" {
int picturebook_fetch_start(const char* url, const char* body, int bodySize, const char* writeKey,
                            int timeoutMs);
// 1 and the answer when request `id` has ended, 0 while it is under way.
int picturebook_fetch_poll(int id, int* status, int* failure, char* detail, int detailSize);
void picturebook_fetch_cancel(int id);
}

FetchTransport::~FetchTransport() {
    Cancel();
}

CollectorTransport::Response FetchTransport::Post(const Request&, const std::function<bool()>&) {
    return {.failure = Response::Failure::Network,
            .detail = "a page cannot wait for an answer (the uploader is pumped there)"};
}

void FetchTransport::Start(const Request& request) {
    Cancel();
    m_underWay = picturebook_fetch_start(request.url.c_str(), request.body.data(),
                                         static_cast<int>(request.body.size()), request.writeKey.c_str(),
                                         static_cast<int>(request.timeout.count()));
}

std::optional<CollectorTransport::Response> FetchTransport::Poll() {
    if (m_underWay == 0) return std::nullopt;
    int status = 0;
    int failure = 0;
    char detail[256] = {};
    if (picturebook_fetch_poll(m_underWay, &status, &failure, detail, sizeof detail) == 0)
        return std::nullopt;
    m_underWay = 0;
    return Response{.failure = static_cast<Response::Failure>(failure), .status = status, .detail = detail};
}

void FetchTransport::Cancel() {
    if (m_underWay == 0) return;
    picturebook_fetch_cancel(m_underWay);
    m_underWay = 0;
}

std::unique_ptr<CollectorTransport> PlatformTransport() {
    return std::make_unique<FetchTransport>();
}
