// What the desktop and the browser share; each parses URLs with its own parser
// (CollectorEndpointDesktop.cpp, CollectorEndpointBrowser.cpp).
#include "analytics/CollectorEndpoint.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <string>

const char* const CollectorEndpoint::kHttpsOnly =
    "it must start with https:// (plain http only to this machine: "
    "127.0.0.0/8, [::1] or localhost, not a name that could lead elsewhere)";

bool CollectorEndpoint::IsLoopback(std::string_view host) {
    const std::string text(host);
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        in6_addr address{};
        return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &address) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&address);
    }
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
    // Names are the same in any case; a browser's parser lowers them, libcurl's keeps them.
    constexpr std::string_view kLocalhost = "localhost";
    return std::equal(host.begin(), host.end(), kLocalhost.begin(), kLocalhost.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}
