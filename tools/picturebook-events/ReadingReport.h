#pragma once

#include "tools/picturebook-events/CollectedEvents.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What an educator counts, as tables: per tablet and book edition, the readings by day, the time
// read per page, how far each reading got, the words tapped and the pictures touched per page;
// and a summary per tablet. The rules for counting that docs/analytics.md gives are applied here,
// once: a book opening's pair of events is neither a stay nor a turn, and starts a reading; "Read
// again" counts the end page once; the stay on a page left by Home is rebuilt from the touch's
// stored time and the page's start; words count without their punctuation and case.
class ReadingReport {
public:
    struct Table {
        // Its CSV file's name, without ".csv".
        std::string name;
        std::string title;
        std::vector<std::string> columns;
        // Every cell as text, numbers already written as they are shown: the HTML and the CSV
        // show the same.
        std::vector<std::vector<std::string>> rows;
        // The leading columns that say whose a row is: tablet_id (the summary), or tablet_id,
        // book and language.
        std::size_t keyColumns = 3;
    };

    ReadingReport() = delete;

    // summary, sessions_by_day, page_time, readings, words, pictures; rows by tablet and edition.
    static std::vector<Table> Tables(const std::vector<CollectedEvents::Event>& ordered);

    // The word a LABEL names as it is counted: "Text_Ball." is "ball"; empty for no word.
    static std::string WordOf(std::string_view label);
};
