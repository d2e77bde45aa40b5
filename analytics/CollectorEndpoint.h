#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the uploader posts batches: "<collector URL>/v1/batch". Only https, or plain http to this
// machine, for a collector under test: a numeric loopback address (127.0.0.0/8, [::1]) or the name
// localhost; never another name, which a name server could send anywhere.
class CollectorEndpoint {
public:
    // The endpoint of a collector URL, or none and the reason why it cannot be used.
    static std::optional<CollectorEndpoint> FromUrl(std::string_view url, std::string& error);

    const std::string& batchUrl() const { return m_batchUrl; }
    // The URL as it may be shown in a log line: no user, password or query.
    const std::string& shownUrl() const { return m_shownUrl; }

private:
    std::string m_batchUrl;
    std::string m_shownUrl;
};
