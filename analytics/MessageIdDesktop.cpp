#include "analytics/MessageId.h"

#include <uuid/uuid.h>

std::string MessageId::New() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}
