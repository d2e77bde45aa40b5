#pragma once

#include <string>

// The unique id every event gets when it is reported: a random (version 4) UUID in lower case,
// "1b4e28ba-2fa1-4d2e-883f-0016d3cca427". It travels as the event's messageId, so that a collector
// that receives an event twice can drop the repeat.
class MessageId {
public:
    MessageId() = delete;

    static std::string New();
};
