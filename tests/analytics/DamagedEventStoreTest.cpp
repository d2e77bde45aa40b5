// A damaged analytics.db never switches the store off: it is kept aside beside a new store, with
// one warning, whether the damage shows when the store opens or only when it is written.
#include "analytics/SqliteEventStore.h"
#include "analytics/SqliteHandles.h"
#include "engine/log/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TestBundle.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using P = AnalyticsParameter;
using testsupport::TempFolder;
namespace fs = std::filesystem;

const std::vector<AnalyticsParameter> kTouch = {P("TABLET_ID", std::int64_t{5001}), P("LABEL", "Text_a")};

std::string Bytes(const fs::path& file) {
    return engine::ReadWholeFile(file).value_or("<unreadable>");
}

// A healthy store of `count` events, closed (its log checkpointed into the file).
void WriteStore(const fs::path& file, int count) {
    SqliteEventStore store(file);
    std::vector<AnalyticsEvent> events;
    for (int i = 0; i < count; ++i)
        events.push_back(AnalyticsEvent::Reported(
            "IN_APP_TOUCH", {P("N", std::int64_t{i}), P("LABEL", "Text_" + std::string(200, 'x'))}));
    ASSERT_TRUE(store.Append(events));
}

// Overwrites page `number` (from 1) of the file with bytes that are no page.
void Scribble(const fs::path& file, std::int64_t number, std::int64_t pages = 1) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((number - 1) * 4096);
    out << std::string(pages * 4096, '\xa5');
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make; // makes the damaged file
    const char* why;                           // in the warning, in brackets
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

const DamageCase kDamage[] = {
    {"NotADatabase", [](const fs::path& file) { engine::WriteFileAtomically(file, std::string(4096, 'x')); },
     "file is not a database"},
    {"HeaderOnly",
     [](const fs::path& file) { engine::WriteFileAtomically(file, std::string("SQLite format 3\0", 16)); },
     "file is not a database"},
    {"SchemaPageOverwritten",
     [](const fs::path& file) {
         WriteStore(file, 50);
         // Past the 100-byte header: the header still says SQLite, the schema is gone.
         std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
         out.seekp(100);
         out << std::string(4096 - 100, '\xa5');
     },
     "database disk image is malformed"},
    {"CutInHalf",
     [](const fs::path& file) {
         WriteStore(file, 3000);
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     "database disk image is malformed"},
    {"AFolder",
     [](const fs::path& file) {
         fs::create_directory(file);
         engine::WriteFileAtomically(file / "inside", "kept");
     },
     "it is a folder, not a file"},
#ifndef __EMSCRIPTEN__
    {"APipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0644); }, "it is not a regular file"},
#endif
};

class DamagedStore : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStore, IsKeptAsideWithOneWarningAndANewStoreKeepsEvents) {
    const DamageCase& c = GetParam();
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    c.make(file);
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? Bytes(file) : "";

    engine::LogCapture log;
    {
        SqliteEventStore store(file);
        ASSERT_TRUE(store.isOpen());
        store.LogEvent("IN_APP_TOUCH", kTouch);
        EXPECT_EQ(store.ReadEvents().size(), 1u);
        EXPECT_EQ(store.damage(), c.why);
        ASSERT_TRUE(store.keptAside());
        EXPECT_EQ(SqliteEventStore::KeptAsideIn(folder.path()), std::vector<fs::path>{*store.keptAside()});
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(log.lines[0].text, "Analytics event store \"" + file.string() + "\" is damaged (" + c.why +
                                         "); a new store is started and the old file is kept as \"" +
                                         store.keptAside()->string() + "\".");
        // Nothing of the old file is lost.
        if (wasFile) {
            EXPECT_EQ(Bytes(*store.keptAside()), before);
        } else if (fs::is_directory(*store.keptAside())) {
            EXPECT_EQ(Bytes(*store.keptAside() / "inside"), "kept");
        }
    }
    // The next start finds the new store whole.
    engine::LogCapture again;
    SqliteEventStore store(file);
    EXPECT_EQ(store.ReadEvents().size(), 1u);
    EXPECT_FALSE(store.damage());
    EXPECT_TRUE(again.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, testing::ValuesIn(kDamage),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(DamagedEventStore, ItsWriteAheadLogGoesAsideWithIt) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    const auto log = fs::path(file.string() + "-wal");
    engine::WriteFileAtomically(file, std::string(4096, 'x'));
    engine::WriteFileAtomically(log, "the log of the damaged file");
    engine::WriteFileAtomically(file.string() + "-shm", std::string(32768, '\0'));
    {
        SqliteEventStore store(file);
        ASSERT_TRUE(store.keptAside());
        EXPECT_EQ(Bytes(store.keptAside()->string() + "-wal"), "the log of the damaged file");
        store.LogEvent("IN_APP_TOUCH", kTouch);
    }
    EXPECT_EQ(SqliteEventStore(file).ReadEvents().size(), 1u);
}

TEST(DamagedEventStore, AToolThatOnlyReadsLeavesItWhereItIs) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    engine::WriteFileAtomically(file, std::string(4096, 'x'));
    engine::LogCapture log;
    SqliteEventStore store(file, SqliteEventStore::Durability::SurvivesPowerLoss,
                           SqliteEventStore::IfDamaged::Report);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.damage(), "file is not a database");
    EXPECT_FALSE(store.keptAside());
    EXPECT_EQ(Bytes(file), std::string(4096, 'x'));
    EXPECT_TRUE(SqliteEventStore::KeptAsideIn(folder.path()).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("cannot be opened"), std::string::npos) << log.lines[0].text;
}

// The page that holds the newest row of `table`: where the next insert goes. None when this
// SQLite has no dbstat table.
std::optional<std::int64_t> RightmostLeaf(const fs::path& file, const char* table) {
    sqlite3* opened = nullptr;
    sqlite3_open(file.c_str(), &opened);
    SqlitePtr<sqlite3> db(opened);
    sqlite3_stmt* statement = nullptr;
    // Paths are hex child numbers, so the last one in order is the right-most page.
    sqlite3_prepare_v2(db.get(),
                       "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path DESC "
                       "LIMIT 1",
                       -1, &statement, nullptr);
    SqlitePtr<sqlite3_stmt> owned(statement);
    if (!statement) return std::nullopt;
    sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(statement, 0);
}

TEST(DamagedEventStore, DamageMetOnlyByWritingStartsANewStoreWhoseIdsFollowTheOld) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    WriteStore(file, 3000);
    const auto leaf = RightmostLeaf(file, "events");
    if (!leaf) GTEST_SKIP() << "this SQLite has no dbstat table to find the page with";
    Scribble(file, *leaf);

    engine::LogCapture log;
    SqliteEventStore store(file);
    ASSERT_TRUE(store.isOpen()) << "the damage is not on the pages opening reads";
    ASSERT_FALSE(store.keptAside());
    // The uploader has a batch of the old rows under way.
    const auto batch = store.ReadUnsentEvents(100);
    ASSERT_EQ(batch.size(), 100u);

    store.LogEvent("IN_APP_TOUCH", kTouch);
    ASSERT_TRUE(store.keptAside());
    EXPECT_EQ(store.damage(), "database disk image is malformed");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("is damaged (database disk image is malformed); a new store is started"),
              std::string::npos)
        << log.lines[0].text;
    auto events = store.ReadEvents();
    ASSERT_EQ(events.size(), 1u) << "the event went into the new store";
    EXPECT_EQ(events[0].parameters, kTouch);
    EXPECT_GT(events[0].id, batch.back().id);

    // The old batch is delivered: it marks nothing of the new store.
    std::vector<std::int64_t> ids;
    for (const auto& event : batch)
        ids.push_back(event.id);
    store.MarkSent(ids);
    EXPECT_EQ(store.ReadUnsentEvents().size(), 1u);
    store.LogEvent("IN_APP_TOUCH", kTouch);
    EXPECT_EQ(store.ReadEvents().size(), 2u);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(DamagedEventStore, ANewStoreAnotherReaderPutThereMeanwhileIsTakenAsItIs) {
    TempFolder folder;
    const auto file = folder / SqliteEventStore::kFileName;
    WriteStore(file, 3000);
    const auto leaf = RightmostLeaf(file, "events");
    if (!leaf) GTEST_SKIP() << "this SQLite has no dbstat table to find the page with";
    Scribble(file, *leaf);
    SqliteEventStore store(file);
    ASSERT_TRUE(store.isOpen());
    // Meanwhile another reader on the folder met the damage, kept it aside and started anew.
    fs::rename(file, folder / "analytics.db.damaged-by-the-other-1");
    SqliteEventStore(file).LogEvent("IN_APP_SECTION", {});

    engine::LogCapture log;
    store.LogEvent("IN_APP_TOUCH", kTouch);
    EXPECT_FALSE(store.keptAside()) << "the other reader's new store stays where it is";
    EXPECT_TRUE(log.lines.empty()) << "the other reader has said so";
    const auto events = SqliteEventStore(file).ReadEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].parameters, kTouch);
}

} // namespace
