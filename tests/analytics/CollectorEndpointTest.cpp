// Which collector URLs may be plain http: events and the write key go unencrypted, so only to an
// address that cannot lead off this machine.
#include "analytics/CollectorEndpoint.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct UrlCase {
    const char* url;
    bool accepted;
    const char* why;
};

void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.url;
}

// Each row holds for libcurl's URL parser (the desktop) and a browser's (the web build) alike.
// Left out because the two parsers read them differently (each build then connects where its
// own parser says, so neither leaves the machine): "http://127.0.0.1./" and
// "http://127.0.0.1\@evil.example/".
const UrlCase kUrls[] = {
    {"http://127.0.0.1:9000/", true, "the loopback address"},
    {"http://127.255.255.254/", true, "the whole of 127.0.0.0/8 is loopback"},
    {"http://[::1]:9000/", true, "the IPv6 loopback address"},
    {"http://[0:0:0:0:0:0:0:1]/", true, "::1 written out in full"},
    {"http://localhost:9000/", true, "the name the system itself answers"},
    {"http://LOCALHOST/", true, "names have no case; a browser lowers it before it connects"},
    {"http://local%68ost/", true, "percent-encoded, still localhost once decoded"},
    {"http://0x7f000001/", true, "a number: the parser makes it 127.0.0.1, which is what is connected to"},
    {"http://2130706433/", true, "127.0.0.1 as one decimal number, made a dotted quad by the parser"},
    {"http://127.1/", true, "127.0.0.1 in short, made a dotted quad by the parser"},
    {"http://0177.0.0.1/", true, "octal 127, made a dotted quad by the parser"},
    {"http://127.0.0.1#@evil.example/", true, "the host is 127.0.0.1; the rest is a fragment, dropped"},
    {"http://127.attacker.example/", false, "a name that merely starts with 127."},
    {"http://localhost.attacker.example/", false, "a name under someone else's domain"},
    {"http://localhost%2eattacker.example/", false, "the same, its dot percent-encoded"},
    {"http://localhost./", false, "not the exact name: with its dot it is an absolute name for DNS"},
    {"http://127.0.0.1.nip.io/", false, "a name whose DNS answer someone else decides"},
    {"http://127.0.0.1@evil.example/", false, "127.0.0.1 is the user name; the host is evil.example"},
    {"http://evil.example@127.0.0.1/", false, "a loopback host, but a user name in the URL is never taken"},
    {"http://[::ffff:127.0.0.1]/", false, "an IPv4-mapped address, not ::1: kept to the two ranges"},
    {"http://0.0.0.0/", false, "the unspecified address, not loopback"},
    {"http://[::]/", false, "the unspecified IPv6 address"},
    {"http://10.0.0.1/", false, "another machine"},
    {"https://127.attacker.example/", true, "https may go anywhere: the name is checked by TLS"},
};

class CollectorUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(CollectorUrl, PlainHttpOnlyToANumericLoopbackAddressOrLocalhost) {
    const UrlCase& c = GetParam();
    const auto endpoint = CollectorEndpoint::FromUrl(c.url);
    ASSERT_EQ(endpoint.ok(), c.accepted) << c.url << ": " << c.why << " (" << endpoint.error() << ")";
    if (!endpoint) {
        EXPECT_FALSE(endpoint.error().empty());
        return;
    }
    std::string batch = endpoint->batchUrl();
    std::transform(batch.begin(), batch.end(), batch.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (batch.starts_with("http://")) {
        EXPECT_TRUE(batch.starts_with("http://127.") || batch.starts_with("http://[::1]") ||
                    batch.starts_with("http://localhost"))
            << "posts to " << batch << ", not to this machine";
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, CollectorUrl, testing::ValuesIn(kUrls), [](const auto& test) {
    std::string name = std::to_string(test.index) + "_";
    for (const char* ch = test.param.url; *ch; ++ch)
        name += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    return name;
});

} // namespace
