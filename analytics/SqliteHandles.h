#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Frees an SQLite object with SQLite's own function for its type: a connection is closed, a
// statement finalized. Declared without sqlite3.h, so that the store's header does not pull it in.
struct SqliteDeleter {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
};

// An SQLite object that is freed when its owner goes. Finalize statements before closing their
// connection: declare the connection first.
template <typename T> using SqlitePtr = std::unique_ptr<T, SqliteDeleter>;
