#include "RegistryStore.h"

#include "FaultInjection.h"
#include "SqliteStatement.h"
#include "platform/base/Unicode.h"

#include <winerror.h>

#include <chrono>
#include <thread>

namespace wince::kernel {

namespace {

// Writers wait this long for one another before a change fails with ERROR_BUSY.
constexpr int busyTimeoutMilliseconds = 10000;
constexpr int64_t ticksPerMicrosecond = 10;
constexpr int64_t ticksFrom1601To1970 = 116444736000000000;

const char* const schema = R"(
CREATE TABLE IF NOT EXISTS registry_keys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    class_name BLOB NOT NULL,
    written INTEGER NOT NULL,
    UNIQUE (parent, folded));
CREATE TABLE IF NOT EXISTS registry_values (
    key INTEGER NOT NULL,
    name BLOB NOT NULL,
    folded BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (key, folded));
INSERT OR IGNORE INTO registry_keys (id, parent, name, folded, class_name, written) VALUES
    (1, NULL, x'', x'01', x'', 0), (2, NULL, x'', x'02', x'', 0),
    (3, NULL, x'', x'03', x'', 0), (4, NULL, x'', x'04', x'', 0);
PRAGMA user_version = 1;
)";
// The header's user version of a store this version laid out: opening it needs no write
// transaction, so that a reader never waits for a writer to open it.
constexpr int64_t laidOutVersion = 1;

// A key and every key below it, then what goes with them.
const char* const deleteSubtreeValues =
    "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT registry_keys.id FROM registry_keys "
    "JOIN tree ON registry_keys.parent = tree.id) DELETE FROM registry_values WHERE key IN tree";
const char* const deleteSubtreeKeys =
    "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT registry_keys.id FROM registry_keys "
    "JOIN tree ON registry_keys.parent = tree.id) DELETE FROM registry_keys WHERE id IN tree";

// Names are matched on their folded form, kept big-endian so that byte order is name order.
std::vector<uint8_t> folded(std::u16string_view name) {
    std::vector<uint8_t> bytes;
    bytes.reserve(name.size() * 2);
    for (char16_t c : name) {
        char16_t fold = foldCase(c);
        bytes.push_back(uint8_t(fold >> 8));
        bytes.push_back(uint8_t(fold & 0xFF));
    }
    return bytes;
}

int64_t fileTimeNow() {
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    auto micro = std::chrono::duration_cast<std::chrono::microseconds>(since1970).count();
    return micro * ticksPerMicrosecond + ticksFrom1601To1970;
}

int execute(sqlite3* database, const char* sql) {
    return sqlite3_exec(database, sql, nullptr, nullptr, nullptr);
}

// BEGIN IMMEDIATE takes the write lock at once, so two writers queue on the busy timeout
// instead of failing when one of them tries to turn a read into a write. Inside a batch (see
// RegistryStore::beginBatch) a change is a savepoint of the batch's transaction instead.
class Transaction {
public:
    explicit Transaction(sqlite3* database)
        : database_(database), nested_(!sqlite3_get_autocommit(database)),
          status_((countChange(),
                   execute(database, nested_ ? "SAVEPOINT change" : "BEGIN IMMEDIATE"))) {}
    ~Transaction() {
        if (status_ == SQLITE_OK && !committed_) {
            execute(database_, nested_ ? "ROLLBACK TO change; RELEASE change" : "ROLLBACK");
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    uint32_t begun() const { return errorFromSqlite(status_); }
    uint32_t commit() {
        committed_ = true;
        return errorFromSqlite(execute(database_, nested_ ? "RELEASE change" : "COMMIT"));
    }

private:
    sqlite3* database_;
    bool nested_;
    int status_;
    bool committed_ = false;
};

// The result of a statement run for its effect.
uint32_t run(SqliteStatement& statement) {
    int result = statement.step();
    return result == SQLITE_DONE ? ERROR_SUCCESS : errorFromSqlite(result);
}

} // namespace

uint32_t errorFromSqlite(int result) {
    switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
    case SQLITE_FORMAT:
    case SQLITE_CONSTRAINT:
        return ERROR_BADDB;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_BUSY;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

std::unique_ptr<RegistryStore> RegistryStore::open(const std::filesystem::path& file,
                                                   uint32_t& error) {
    // Processes that open a new store at the same moment race to lay it out: the loser finds
    // it busy and tries again until the busy timeout.
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMilliseconds);
    for (;;) {
        auto store = openOnce(file, error);
        if (error != ERROR_BUSY || std::chrono::steady_clock::now() >= deadline) {
            return store;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::unique_ptr<RegistryStore> RegistryStore::openOnce(const std::filesystem::path& file,
                                                       uint32_t& error) {
    sqlite3* database = nullptr;
    // Never through a link: writes would land in whatever store it leads to.
    int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    int result = sqlite3_open_v2(file.c_str(), &database, flags, nullptr);
    std::unique_ptr<RegistryStore> store(new RegistryStore(database));
    error = result == SQLITE_OK ? store->prepare() : ERROR_REGISTRY_IO_FAILED;
    return error == ERROR_SUCCESS ? std::move(store) : nullptr;
}

RegistryStore::~RegistryStore() {
    statements_.clear();
    sqlite3_close(database_);
}

// A file that fails the quick check is damaged: nothing is written to it, so that whatever it
// still holds stays for someone to rescue. One that another process holds locked for longer than
// the busy timeout is in use, not damaged.
uint32_t RegistryStore::checkIntegrity() {
    SqliteStatement check(database_, "PRAGMA quick_check");
    if (check.step() != SQLITE_ROW) {
        uint32_t error = errorFromSqlite(check.status());
        return error == ERROR_REGISTRY_IO_FAILED || error == ERROR_BUSY ? error : ERROR_BADDB;
    }
    return check.plainText(0) == "ok" ? ERROR_SUCCESS : ERROR_BADDB;
}

bool RegistryStore::laidOut() {
    SqliteStatement version(database_, "PRAGMA user_version");
    return version.step() == SQLITE_ROW && version.integer(0) >= laidOutVersion;
}

// An empty store gets the layout and the mark. One that holds anything without the mark (an
// earlier version's) must hold the layout already: it is read, never written, and without the
// layout it is damaged or no registry at all, and stays as it is.
uint32_t RegistryStore::layOut() {
    {
        SqliteStatement objects(database_, "SELECT count(*) FROM sqlite_schema");
        if (objects.step() != SQLITE_ROW) {
            return errorFromSqlite(objects.status());
        }
        if (objects.integer(0) != 0) {
            return holdsLayout() ? ERROR_SUCCESS : ERROR_BADDB;
        }
    }
    Transaction transaction(database_);
    if (uint32_t error = transaction.begun()) {
        return error;
    }
    if (int result = execute(database_, schema)) {
        return errorFromSqlite(result);
    }
    return transaction.commit();
}

// Both tables and the four root keys.
bool RegistryStore::holdsLayout() {
    SqliteStatement tables(database_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' "
                                      "AND name IN ('registry_keys', 'registry_values')");
    if (tables.step() != SQLITE_ROW || tables.integer(0) != 2) {
        return false;
    }
    SqliteStatement roots(database_, "SELECT count(*) FROM registry_keys "
                                     "WHERE id BETWEEN 1 AND 4 AND parent IS NULL");
    return roots.step() == SQLITE_ROW && roots.integer(0) == 4;
}

// SQLite's own rollback journal (a store an earlier version left in write-ahead mode stays in
// it) with a full sync on every commit, which keeps each change once it is made. Readers work
// beside a writer until it commits; a start that only reads makes no files.
uint32_t RegistryStore::prepare() {
    sqlite3_busy_timeout(database_, busyTimeoutMilliseconds);
    if (uint32_t error = checkIntegrity()) {
        return error;
    }
    if (int result = execute(database_, "PRAGMA synchronous=FULL")) {
        return errorFromSqlite(result);
    }
    return laidOut() ? ERROR_SUCCESS : layOut();
}

uint32_t RegistryStore::beginBatch() {
    return errorFromSqlite(execute(database_, "BEGIN IMMEDIATE"));
}

uint32_t RegistryStore::commitBatch() {
    uint32_t error = errorFromSqlite(execute(database_, "COMMIT"));
    if (error) {
        rollBackBatch();
    }
    return error;
}

void RegistryStore::rollBackBatch() {
    if (!sqlite3_get_autocommit(database_)) {
        execute(database_, "ROLLBACK");
    }
}

uint32_t RegistryStore::checkKey(KeyId key) {
    SqliteStatement find = statements_.get("SELECT 1 FROM registry_keys WHERE id = ?");
    int result = find.bind(1, key).step();
    if (result == SQLITE_DONE) {
        return ERROR_KEY_DELETED;
    }
    return result == SQLITE_ROW ? ERROR_SUCCESS : errorFromSqlite(result);
}

uint32_t RegistryStore::childOf(KeyId parent, std::u16string_view name, KeyId& child) {
    SqliteStatement find =
        statements_.get("SELECT id FROM registry_keys WHERE parent = ? AND folded = ?");
    auto key = folded(name);
    int result = find.bind(1, parent).bind(2, key.data(), key.size()).step();
    if (result == SQLITE_ROW) {
        child = find.integer(0);
        return ERROR_SUCCESS;
    }
    return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFromSqlite(result);
}

uint32_t RegistryStore::insertChild(KeyId parent, std::u16string_view name,
                                    std::u16string_view className, KeyId& child) {
    SqliteStatement insert =
        statements_.get("INSERT INTO registry_keys (parent, name, folded, class_name, written) "
                        "VALUES (?, ?, ?, ?, ?)");
    auto key = folded(name);
    insert.bind(1, parent).bind(2, name).bind(3, key.data(), key.size()).bind(4, className);
    if (uint32_t error = run(insert.bind(5, fileTimeNow()))) {
        return error;
    }
    child = sqlite3_last_insert_rowid(database_);
    return ERROR_SUCCESS;
}

uint32_t RegistryStore::openKey(KeyId parent, const std::vector<std::u16string>& path, KeyId& key) {
    if (uint32_t error = checkKey(parent)) {
        return error;
    }
    key = parent;
    for (const auto& name : path) {
        if (uint32_t error = childOf(key, name, key)) {
            return error;
        }
    }
    return ERROR_SUCCESS;
}

uint32_t RegistryStore::createKey(KeyId parent, const std::vector<std::u16string>& path,
                                  std::u16string_view className, KeyId& key, bool& created) {
    // A key that is there already is only opened, without waiting for the write lock.
    if (openKey(parent, path, key) == ERROR_SUCCESS) {
        created = false;
        return ERROR_SUCCESS;
    }
    Transaction transaction(database_);
    if (uint32_t error = transaction.begun()) {
        return error;
    }
    if (uint32_t error = checkKey(parent)) {
        return error;
    }
    key = parent;
    created = false;
    for (const auto& name : path) {
        uint32_t error = childOf(key, name, key);
        created = error == ERROR_FILE_NOT_FOUND;
        if (created) {
            error = insertChild(key, name, className, key);
        }
        if (error) {
            return error;
        }
    }
    return transaction.commit();
}

uint32_t RegistryStore::deleteKey(KeyId parent, const std::vector<std::u16string>& path) {
    Transaction transaction(database_);
    KeyId key = parent;
    if (uint32_t error = transaction.begun()) {
        return error;
    }
    if (uint32_t error = openKey(parent, path, key)) {
        return error;
    }
    if (key <= usersKey) {
        return ERROR_ACCESS_DENIED; // a root key, reached through a handle or an empty path
    }
    SqliteStatement values = statements_.get(deleteSubtreeValues);
    if (uint32_t error = run(values.bind(1, key))) {
        return error;
    }
    SqliteStatement keys = statements_.get(deleteSubtreeKeys);
    if (uint32_t error = run(keys.bind(1, key))) {
        return error;
    }
    return transaction.commit();
}

uint32_t RegistryStore::queryValue(KeyId key, std::u16string_view name, RegistryValue& value) {
    if (uint32_t error = checkKey(key)) {
        return error;
    }
    SqliteStatement find = statements_.get("SELECT name, type, data FROM registry_values "
                                           "WHERE key = ? AND folded = ?");
    auto folding = folded(name);
    int result = find.bind(1, key).bind(2, folding.data(), folding.size()).step();
    if (result != SQLITE_ROW) {
        return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFromSqlite(result);
    }
    value = {find.text(0), uint32_t(find.integer(1)), find.bytes(2)};
    return ERROR_SUCCESS;
}

// A value that exists keeps its name's case; only its type and data change.
uint32_t RegistryStore::setValue(KeyId key, std::u16string_view name, uint32_t type,
                                 const uint8_t* data, size_t size) {
    Transaction transaction(database_);
    if (uint32_t error = transaction.begun()) {
        return error;
    }
    if (uint32_t error = checkKey(key)) {
        return error;
    }
    SqliteStatement upsert =
        statements_.get("INSERT INTO registry_values (key, name, folded, type, data) "
                        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (key, folded) "
                        "DO UPDATE SET type = excluded.type, data = excluded.data");
    auto folding = folded(name);
    upsert.bind(1, key).bind(2, name).bind(3, folding.data(), folding.size());
    if (uint32_t error = run(upsert.bind(4, int64_t(type)).bind(5, data, size))) {
        return error;
    }
    SqliteStatement touch = statements_.get("UPDATE registry_keys SET written = ? WHERE id = ?");
    if (uint32_t error = run(touch.bind(1, fileTimeNow()).bind(2, key))) {
        return error;
    }
    return transaction.commit();
}

uint32_t RegistryStore::deleteValue(KeyId key, std::u16string_view name) {
    Transaction transaction(database_);
    if (uint32_t error = transaction.begun()) {
        return error;
    }
    if (uint32_t error = checkKey(key)) {
        return error;
    }
    SqliteStatement remove =
        statements_.get("DELETE FROM registry_values WHERE key = ? AND folded = ?");
    auto folding = folded(name);
    if (uint32_t error = run(remove.bind(1, key).bind(2, folding.data(), folding.size()))) {
        return error;
    }
    if (sqlite3_changes(database_) == 0) {
        return ERROR_FILE_NOT_FOUND;
    }
    return transaction.commit();
}

uint32_t RegistryStore::subkeyAt(KeyId key, uint32_t index, SubkeyEntry& subkey) {
    if (uint32_t error = checkKey(key)) {
        return error;
    }
    SqliteStatement find = statements_.get("SELECT name, class_name, written FROM registry_keys "
                                           "WHERE parent = ? ORDER BY folded LIMIT 1 OFFSET ?");
    int result = find.bind(1, key).bind(2, int64_t(index)).step();
    if (result != SQLITE_ROW) {
        return result == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : errorFromSqlite(result);
    }
    subkey = {find.text(0), find.text(1), find.integer(2)};
    return ERROR_SUCCESS;
}

uint32_t RegistryStore::valueAt(KeyId key, uint32_t index, RegistryValue& value) {
    if (uint32_t error = checkKey(key)) {
        return error;
    }
    SqliteStatement find = statements_.get("SELECT name, type, data FROM registry_values "
                                           "WHERE key = ? ORDER BY folded LIMIT 1 OFFSET ?");
    int result = find.bind(1, key).bind(2, int64_t(index)).step();
    if (result != SQLITE_ROW) {
        return result == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : errorFromSqlite(result);
    }
    value = {find.text(0), uint32_t(find.integer(1)), find.bytes(2)};
    return ERROR_SUCCESS;
}

} // namespace wince::kernel
