#include "analytics/MessageId.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <sys/random.h>

// No libuuid in a browser: the same kind of id from the browser's random source
// (crypto.getRandomValues, behind getentropy).
std::string MessageId::New() {
    std::array<std::uint8_t, 16> id{};
    getentropy(id.data(), id.size());
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0f) | 0x40); // version 4: random
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3f) | 0x80); // the RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  id[0], id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                  id[12], id[13], id[14], id[15]);
    return text;
}
