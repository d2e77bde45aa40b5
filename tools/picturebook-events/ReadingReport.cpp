#include "tools/picturebook-events/ReadingReport.h"

#include "analytics/UtcTimestamp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

using Event = CollectedEvents::Event;

constexpr std::string_view kSection = "IN_APP_SECTION";
constexpr std::string_view kTouch = "IN_APP_TOUCH";
// The section event of a book opening measures from this.
constexpr std::string_view kZeroDateTime = "1/1/0001 12:00:00 AM";
constexpr std::string_view kWordPrefix = "Text_";
constexpr std::string_view kPicturePrefix = "Graphic_";

struct Edition {
    std::string book;
    std::string language;
    auto operator<=>(const Edition&) const = default;
};

// The edition an event comes from; by its APP_ID when it was stored before editions were kept.
Edition EditionOf(const Event& event) {
    if (!event.context.book.empty()) return {event.context.book, event.context.language};
    return {"APP_ID " + std::to_string(event.Integer("APP_ID").value_or(0)), event.context.language};
}

// A tablet's local date-time, "3/4/2026 9:05:00 AM", as "2026-03-04 09:05:00"; none for any other
// text and for the zero date-time.
std::optional<std::string> LocalTime(const std::string& text) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    char half[3] = {};
    if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d %2[AMP]%n", &month, &day, &year, &hour, &minute, &second,
                    half, &used) != 7 ||
        static_cast<std::size_t>(used) != text.size())
        return std::nullopt;
    const std::string_view meridiem(half);
    if (year < 2 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 1 || hour > 12 ||
        minute > 59 || second > 59 || (meridiem != "AM" && meridiem != "PM"))
        return std::nullopt;
    hour = hour % 12 + (meridiem == "PM" ? 12 : 0);
    char out[80];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return out;
}

// When an event happened on its tablet's clock; its stored time (UTC) when it says none.
std::string StartOf(const Event& event) {
    for (const char* parameter : {"TIME_OF_TOUCH", "TIME_ENTER"})
        if (auto local = LocalTime(event.Text(parameter))) return *local;
    std::string utc = event.storedAt.substr(0, 19);
    std::replace(utc.begin(), utc.end(), 'T', ' ');
    return utc;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

struct Reading {
    std::int64_t tablet = 0;
    Edition edition;
    std::string started; // local, "2026-03-04 09:05:00"
    std::set<std::int64_t> pages;
    bool reachedEnd = false;
    std::string endedBy = "unknown";
    double seconds = 0;
};

struct Stays {
    std::int64_t count = 0;
    double seconds = 0;
};

// Everything the tables are made of, by tablet and edition.
struct Counts {
    std::map<std::tuple<std::int64_t, Edition, std::int64_t>, Stays> pages;
    std::map<std::tuple<std::int64_t, Edition, std::string>, Stays> days;
    std::vector<Reading> readings;
    std::map<std::tuple<std::int64_t, Edition, std::string>, std::int64_t> words;
    std::map<std::tuple<std::int64_t, Edition, std::int64_t, std::string>, std::int64_t> pictures;
};

// One tablet's events, in the order they were reported, walked once.
class TabletWalk {
public:
    TabletWalk(std::int64_t tablet, Counts& counts) : m_tablet(tablet), m_counts(counts) {}

    void Run(const Event* begin, const Event* end) {
        for (const Event* it = begin; it != end; ++it) {
            const Event& event = *it;
            const std::int64_t app = event.Integer("APP_ID").value_or(0);
            const std::optional<std::int64_t> page = event.Integer("SECTION_ID");
            if (event.name == kSection) {
                if (app == 0) { // the shelf: whatever was read before is over
                    Close();
                    continue;
                }
                if (IsOpening(event)) {
                    Open(event, nullptr);
                    continue;
                }
                if (page) Stay(event, *page, event.Number("TIME_SPENT").value_or(0));
                Entered(event);
                continue;
            }
            if (event.name != kTouch || app == 0) continue;
            const std::string label = event.Text("LABEL");
            const Event* next = it + 1 != end ? it + 1 : nullptr;
            if (label == "Button_Page_Right_Arrow" && next && next->name == kSection && IsOpening(*next)) {
                Open(*next, &event);
                ++it;
                continue;
            }
            Reading& reading = Ensure(event);
            if (page) reading.pages.insert(*page);
            if (label == "Button_Home") {
                // No section event follows: the stay is from the page's start to this touch.
                const auto touched = UtcTimestamp::Parse(event.storedAt);
                if (page && touched && m_pageStart && *touched >= *m_pageStart)
                    Stay(event, *page, std::chrono::duration<double>(*touched - *m_pageStart).count());
                m_reading->endedBy = "home";
                Close();
            } else if (label == "Button_Home_End" || label == "Button_Read_Again_End") {
                reading.reachedEnd = true;
                reading.endedBy = label == "Button_Home_End" ? "end-home" : "read-again";
            } else if (label.rfind(kWordPrefix, 0) == 0) {
                if (std::string word = ReadingReport::WordOf(label); !word.empty())
                    ++m_counts.words[{m_tablet, EditionOf(event), word}];
            } else if (label.rfind(kPicturePrefix, 0) == 0 && page) {
                ++m_counts.pictures[{m_tablet, EditionOf(event), *page, label.substr(kPicturePrefix.size())}];
            }
        }
        Close();
    }

private:
    // A book opening's section event: measured from the zero date-time, or, right after "Read
    // again", the end page's stay reported a second time.
    bool IsOpening(const Event& section) const {
        if (section.Text("TIME_ENTER") == kZeroDateTime) return true;
        return m_reading && m_reading->endedBy == "read-again" && m_lastSection &&
               section.Integer("APP_ID") == m_lastSection->Integer("APP_ID") &&
               section.Integer("SECTION_ID") == m_lastSection->Integer("SECTION_ID") &&
               section.Text("TIME_ENTER") == m_lastSection->Text("TIME_ENTER");
    }

    // A new reading of the section's book, on its page 0; its SECTION_ID is the page built before.
    void Open(const Event& section, const Event* touch) {
        Close();
        m_reading = Reading{
            .tablet = m_tablet, .edition = EditionOf(section), .started = StartOf(touch ? *touch : section)};
        m_reading->pages.insert(0);
        Entered(section);
    }

    // The reading an event of a book belongs to: the one open, else one that began before the
    // events at hand.
    Reading& Ensure(const Event& event) {
        if (m_reading && m_reading->edition != EditionOf(event)) Close();
        if (!m_reading)
            m_reading = Reading{.tablet = m_tablet, .edition = EditionOf(event), .started = StartOf(event)};
        return *m_reading;
    }

    void Stay(const Event& event, std::int64_t page, double seconds) {
        Reading& reading = Ensure(event);
        reading.pages.insert(page);
        reading.seconds += seconds;
        Stays& stays = m_counts.pages[{m_tablet, EditionOf(event), page}];
        ++stays.count;
        stays.seconds += seconds;
    }

    // A page was entered when this section event was reported.
    void Entered(const Event& section) {
        m_lastSection = &section;
        m_pageStart = UtcTimestamp::Parse(section.storedAt);
    }

    void Close() {
        if (m_reading) {
            Stays& day = m_counts.days[{m_tablet, m_reading->edition, m_reading->started.substr(0, 10)}];
            ++day.count;
            day.seconds += m_reading->seconds;
            m_counts.readings.push_back(std::move(*m_reading));
            m_reading.reset();
        }
        m_lastSection = nullptr;
        m_pageStart.reset();
    }

    std::int64_t m_tablet;
    Counts& m_counts;
    std::optional<Reading> m_reading;
    const Event* m_lastSection = nullptr;
    std::optional<UtcTimestamp::TimePoint> m_pageStart;
};

std::vector<std::string> Key(std::int64_t tablet, const Edition& edition) {
    return {std::to_string(tablet), edition.book, edition.language};
}

template <typename... More> std::vector<std::string> Row(std::vector<std::string> key, More... more) {
    (key.push_back(std::move(more)), ...);
    return key;
}

} // namespace

std::string ReadingReport::WordOf(std::string_view label) {
    if (label.rfind(kWordPrefix, 0) == 0) label.remove_prefix(kWordPrefix.size());
    // Marks that stand before or after a word in a book's text, in UTF-8.
    static constexpr std::array<std::string_view, 11> kMarks = {"“", "”", "‘", "’", "«", "»",
                                                                "…", "¡", "¿", "–", "—"};
    const auto trim = [&](bool front) {
        for (bool more = true; more && !label.empty();) {
            more = false;
            const unsigned char c = static_cast<unsigned char>(front ? label.front() : label.back());
            if (c < 0x80 && !std::isalnum(c)) {
                front ? label.remove_prefix(1) : label.remove_suffix(1);
                more = true;
                continue;
            }
            for (std::string_view mark : kMarks)
                if (front ? label.starts_with(mark) : label.ends_with(mark)) {
                    front ? label.remove_prefix(mark.size()) : label.remove_suffix(mark.size());
                    more = true;
                    break;
                }
        }
    };
    trim(true);
    trim(false);
    std::string word(label);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
}

std::vector<ReadingReport::Table> ReadingReport::Tables(const std::vector<CollectedEvents::Event>& ordered) {
    Counts counts;
    for (std::size_t begin = 0; begin < ordered.size();) {
        std::size_t end = begin;
        while (end < ordered.size() && ordered[end].tabletId == ordered[begin].tabletId)
            ++end;
        TabletWalk(ordered[begin].tabletId, counts).Run(ordered.data() + begin, ordered.data() + end);
        begin = end;
    }
    std::stable_sort(counts.readings.begin(), counts.readings.end(), [](const Reading& a, const Reading& b) {
        return std::tie(a.tablet, a.edition, a.started) < std::tie(b.tablet, b.edition, b.started);
    });

    Table days{"sessions_by_day",
               "Sessions by day",
               {"tablet_id", "book", "language", "day", "readings", "seconds_read"}};
    for (const auto& [key, stays] : counts.days) {
        const auto& [tablet, edition, day] = key;
        days.rows.push_back(
            Row(Key(tablet, edition), day, std::to_string(stays.count), Seconds(stays.seconds)));
    }

    Table pages{
        "page_time", "Time read per page", {"tablet_id", "book", "language", "page", "stays", "seconds"}};
    for (const auto& [key, stays] : counts.pages) {
        const auto& [tablet, edition, page] = key;
        pages.rows.push_back(Row(Key(tablet, edition), std::to_string(page), std::to_string(stays.count),
                                 Seconds(stays.seconds)));
    }

    Table readings{"readings",
                   "How far each reading got",
                   {"tablet_id", "book", "language", "started", "pages_reached", "pages_seen", "reached_end",
                    "ended_by", "seconds"}};
    for (const Reading& reading : counts.readings) {
        const std::int64_t reached = reading.pages.empty() ? 0 : *reading.pages.rbegin() + 1;
        readings.rows.push_back(Row(Key(reading.tablet, reading.edition), reading.started,
                                    std::to_string(reached), std::to_string(reading.pages.size()),
                                    reading.reachedEnd ? "yes" : "no", reading.endedBy,
                                    Seconds(reading.seconds)));
    }

    // Most tapped first.
    std::vector<std::pair<std::tuple<std::int64_t, Edition, std::string>, std::int64_t>> tapped(
        counts.words.begin(), counts.words.end());
    std::stable_sort(tapped.begin(), tapped.end(), [](const auto& a, const auto& b) {
        const auto& [tabletA, editionA, wordA] = a.first;
        const auto& [tabletB, editionB, wordB] = b.first;
        return std::tie(tabletA, editionA, b.second) < std::tie(tabletB, editionB, a.second);
    });
    Table words{"words", "Words tapped most", {"tablet_id", "book", "language", "word", "taps"}};
    for (const auto& [key, taps] : tapped) {
        const auto& [tablet, edition, word] = key;
        words.rows.push_back(Row(Key(tablet, edition), word, std::to_string(taps)));
    }

    Table pictures{"pictures",
                   "Touches on pictures per page",
                   {"tablet_id", "book", "language", "page", "picture", "touches"}};
    for (const auto& [key, touches] : counts.pictures) {
        const auto& [tablet, edition, page, picture] = key;
        pictures.rows.push_back(
            Row(Key(tablet, edition), std::to_string(page), picture, std::to_string(touches)));
    }

    struct Tablet {
        std::set<Edition> editions;
        std::int64_t readings = 0, stays = 0, words = 0, pictures = 0;
        double seconds = 0;
        std::string firstDay, lastDay;
    };
    std::map<std::int64_t, Tablet> tablets;
    for (const Reading& reading : counts.readings) {
        Tablet& tablet = tablets[reading.tablet];
        tablet.editions.insert(reading.edition);
        ++tablet.readings;
        const std::string day = reading.started.substr(0, 10);
        if (tablet.firstDay.empty() || day < tablet.firstDay) tablet.firstDay = day;
        if (day > tablet.lastDay) tablet.lastDay = day;
    }
    for (const auto& [key, stays] : counts.pages) {
        tablets[std::get<0>(key)].stays += stays.count;
        tablets[std::get<0>(key)].seconds += stays.seconds;
    }
    for (const auto& [key, taps] : counts.words)
        tablets[std::get<0>(key)].words += taps;
    for (const auto& [key, touches] : counts.pictures)
        tablets[std::get<0>(key)].pictures += touches;
    Table summary{"summary",
                  "All tablets",
                  {"tablet_id", "editions", "readings", "seconds_read", "page_stays", "words_tapped",
                   "pictures_touched", "first_day", "last_day"},
                  {},
                  1};
    for (const auto& [id, tablet] : tablets)
        summary.rows.push_back({std::to_string(id), std::to_string(tablet.editions.size()),
                                std::to_string(tablet.readings), Seconds(tablet.seconds),
                                std::to_string(tablet.stays), std::to_string(tablet.words),
                                std::to_string(tablet.pictures), tablet.firstDay, tablet.lastDay});

    return {std::move(summary),  std::move(days),  std::move(pages),
            std::move(readings), std::move(words), std::move(pictures)};
}
