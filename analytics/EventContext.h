#pragma once

#include <string>

// What travels beside an event's parameters, which stay as they are: the book edition it comes
// from. An empty text is none: the shelf's events have neither, nor events stored before editions
// were kept.
struct EventContext {
    // The book's asset name, as the shelf names it and in lower case: "kiki_en".
    std::string book;
    // The language of the edition read: "English", "Swahili".
    std::string language;

    bool operator==(const EventContext&) const = default;
};
