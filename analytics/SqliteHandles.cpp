/*
 * Hands each kind of SQLite handle to the library call that releases it.
 */
#include "analytics/SqliteHandles.h"

#include <sqlite3.h>

void SqliteDeleter::operator()(sqlite3* connection) const {
    sqlite3_close(connection);
}

void SqliteDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}
