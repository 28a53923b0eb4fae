// A prepared SQLite statement that finalizes itself, with binding and reading of the few column
// types the registry store uses.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wince::kernel {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, const char* sql);
    ~SqliteStatement() { sqlite3_finalize(statement_); }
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
    sqlite3_stmt* statement_ = nullptr;
    int status_;
};

} // namespace wince::kernel
