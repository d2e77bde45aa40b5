#pragma once

#include "engine/core/Result.h"

#include <optional>
#include <string>
#include <string_view>

// Where the uploader posts batches: "<collector URL>/v1/batch". Only https, or plain http to this
// machine, for a collector under test: a numeric loopback address (127.0.0.0/8, [::1]) or the name
// localhost; never another name, which a name server could send anywhere.
class CollectorEndpoint {
public:
    // The endpoint of a collector URL, or why it cannot be used.
    static engine::Result<CollectorEndpoint> FromUrl(std::string_view url);

    const std::string& batchUrl() const { return m_batchUrl; }
    // The URL as it may be shown in a log line: no user, password or query.
    const std::string& shownUrl() const { return m_shownUrl; }

private:
    // Why a URL that is neither https nor plain http to this machine is refused.
    static const char* const kHttpsOnly;
    // Plain http goes only where no name server has a say: a numeric loopback address, or the name
    // localhost, which the system itself answers. `host` is as the URL parser left it: numeric
    // forms such as 0x7f000001 or 127.1 are already dotted quads, IPv6 addresses are in brackets.
    static bool IsLoopback(std::string_view host);

    std::string m_batchUrl;
    std::string m_shownUrl;
};
