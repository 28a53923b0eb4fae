// A prepared SQLite statement that finalizes itself (or goes back to its cache), with binding and
// reading of the few column types the registry store uses.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wince::kernel {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // The result of preparing, then of the last step.
    int status() const { return status_; }

    SqliteStatement& bind(int index, int64_t value);
    SqliteStatement& bind(int index, std::u16string_view text); // stored as UTF-16 bytes
    SqliteStatement& bind(int index, const void* bytes, size_t size);

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step();

    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::u16string text(int column) const;
    // A column SQLite itself wrote as text, such as the result of a pragma.
    std::string plainText(int column) const;
    std::vector<uint8_t> bytes(int column) const;

private:
    friend class StatementCache;
    // Borrows a statement the cache keeps; it is made ready for its next use when this goes.
    SqliteStatement(sqlite3_stmt* kept, bool& inUse);

    sqlite3_stmt* statement_ = nullptr;
    int status_;
    bool* inUse_ = nullptr; // set while borrowed from a cache
};

// Statements of one connection prepared on their first use and kept for the next, since
// preparing costs more than running the small queries most calls make. The SQL must live as
// long as the cache (string literals): it is known by its address. Clear it before the
// connection closes; clearing it while one of its statements is borrowed ends the process.
class StatementCache {
public:
    explicit StatementCache(sqlite3* database) : database_(database) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement still in use when it is asked for again is prepared afresh for the new use.
    SqliteStatement get(const char* sql);
    void clear();

private:
    struct Kept {
        sqlite3_stmt* statement;
        bool inUse;
    };
    sqlite3* database_;
    std::unordered_map<const char*, Kept> kept_;
};

} // namespace wince::kernel
