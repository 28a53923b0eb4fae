/*
 * Runs SQLite statements through bind, step and column reads, and lends out prepared ones for
 * reuse. An error from preparing or binding stays in status_: later binds then do nothing and step
 * returns it, so a caller can chain the binds and check once. A statement is either owned and
 * finalized by its object, or borrowed, in which case a flag in the cache stays set until the
 * object goes.
 */
#include "SqliteStatement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wince::kernel {

// statement_ is declared before status_, so its null default is in place before preparing stores
// the handle; in the other order the default would overwrite it.
SqliteStatement::SqliteStatement(sqlite3* database, const char* sql)
    : status_(sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr)) {}

SqliteStatement::SqliteStatement(sqlite3_stmt* kept, bool& inUse)
    : statement_(kept), status_(SQLITE_OK), inUse_(&inUse) {
    inUse = true;
}

SqliteStatement::~SqliteStatement() {
    if (!inUse_) {
        sqlite3_finalize(statement_);
        return;
    }
    // Resetting ends a run left partway through its rows but keeps the bound values, so these are
    // cleared separately, or the next borrower would start with them.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    *inUse_ = false;
}

SqliteStatement StatementCache::get(const char* sql) {
    auto found = kept_.find(sql);
    if (found == kept_.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(database_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return SqliteStatement(database_, sql); // carries the error of preparing
        }
        found = kept_.emplace(sql, Kept{statement, false}).first;
    }
    // Sharing the borrowed statement would disturb the rows its borrower is still stepping
    // through.
    if (found->second.inUse) {
        return SqliteStatement(database_, sql);
    }
    // The borrower holds a reference to the flag inside the map, which stays valid as later calls
    // add entries: an unordered_map does not move its elements when it grows.
    return SqliteStatement(found->second.statement, found->second.inUse);
}

void StatementCache::clear() {
    for (auto& [sql, kept] : kept_) {
        if (kept.inUse) {
            // Its borrower would reset a finalized statement when it is done with it.
            fprintf(stderr, "statement cache cleared while \"%s\" is borrowed\n", sql);
            abort();
        }
        sqlite3_finalize(kept.statement);
    }
    kept_.clear();
}

SqliteStatement& SqliteStatement::bind(int index, int64_t value) {
    if (status_ == SQLITE_OK) {
        status_ = sqlite3_bind_int64(statement_, index, value);
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::u16string_view text) {
    return bind(index, text.data(), text.size() * sizeof(char16_t));
}

SqliteStatement& SqliteStatement::bind(int index, const void* bytes, size_t size) {
    // After a step the status is SQLITE_ROW or SQLITE_DONE, so values have to be bound before the
    // first step. SQLITE_TRANSIENT has SQLite copy the bytes, and the caller's buffer may go at
    // once.
    if (status_ == SQLITE_OK) {
        // A zero-length blob, not NULL, so that empty names and empty data stay what they are.
        status_ = size == 0 ? sqlite3_bind_zeroblob(statement_, index, 0)
                            : sqlite3_bind_blob64(statement_, index, bytes, size, SQLITE_TRANSIENT);
    }
    return *this;
}

int SqliteStatement::step() {
    if (status_ != SQLITE_OK && status_ != SQLITE_ROW && status_ != SQLITE_DONE) {
        return status_;
    }
    status_ = sqlite3_step(statement_);
    return status_;
}

std::u16string SqliteStatement::text(int column) const {
    const void* data = sqlite3_column_blob(statement_, column);
    // The byte count is halved into characters: 6 bytes give 3. A zero-length blob comes back as a
    // null pointer and gives an empty string.
    std::u16string text(size_t(sqlite3_column_bytes(statement_, column)) / sizeof(char16_t), 0);
    if (data) {
        memcpy(text.data(), data, text.size() * sizeof(char16_t)); // blobs need not be aligned
    }
    return text;
}

std::string SqliteStatement::plainText(int column) const {
    auto* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

std::vector<uint8_t> SqliteStatement::bytes(int column) const {
    auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement_, column));
    size_t size = size_t(sqlite3_column_bytes(statement_, column));
    return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

} // namespace wince::kernel
