// The registry's persistent store: an SQLite database in the device root, shared by every
// process of the device. Each change is one transaction, so a crash never loses or tears it and
// two processes may write at once. Names are compared without regard to case and keep their
// case. Every call answers with a platform error code.
#pragma once

#include "SqliteStatement.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wince::kernel {

using KeyId = int64_t;

// The four root keys have fixed identifiers; identifiers of other keys are never reused, so a
// handle to a deleted key cannot reach a newer one.
constexpr KeyId classesRootKey = 1;
constexpr KeyId currentUserKey = 2;
constexpr KeyId localMachineKey = 3;
constexpr KeyId usersKey = 4;

struct RegistryValue {
    std::u16string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct SubkeyEntry {
    std::u16string name;
    std::u16string className;
    int64_t written = 0; // FILETIME ticks
};

class RegistryStore {
public:
    // Opens the store, creating it when missing. A store another process keeps locked gives
    // ERROR_BUSY once the busy timeout is over. A damaged file gives ERROR_BADDB and is left
    // as it is; one that cannot be read or written gives ERROR_REGISTRY_IO_FAILED.
    static std::unique_ptr<RegistryStore> open(const std::filesystem::path& file, uint32_t& error);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // A batch makes the changes between its begin and its commit one transaction: other
    // processes see all of them or none, and a rollback or a crash undoes all of them.
    uint32_t beginBatch();
    uint32_t commitBatch();
    void rollBackBatch();

    // ERROR_SUCCESS, or ERROR_KEY_DELETED when the key is gone.
    uint32_t checkKey(KeyId key);
    uint32_t openKey(KeyId parent, const std::vector<std::u16string>& path, KeyId& key);
    uint32_t createKey(KeyId parent, const std::vector<std::u16string>& path,
                       std::u16string_view className, KeyId& key, bool& created);
    // Deletes the key with all of its subkeys and values; an empty path is the parent itself.
    // A root key is ERROR_ACCESS_DENIED.
    uint32_t deleteKey(KeyId parent, const std::vector<std::u16string>& path);

    uint32_t queryValue(KeyId key, std::u16string_view name, RegistryValue& value);
    uint32_t setValue(KeyId key, std::u16string_view name, uint32_t type, const uint8_t* data,
                      size_t size);
    uint32_t deleteValue(KeyId key, std::u16string_view name);

    // ERROR_NO_MORE_ITEMS past the last one; both in name order without regard to case.
    uint32_t subkeyAt(KeyId key, uint32_t index, SubkeyEntry& subkey);
    uint32_t valueAt(KeyId key, uint32_t index, RegistryValue& value);

private:
    static std::unique_ptr<RegistryStore> openOnce(const std::filesystem::path& file,
                                                   uint32_t& error);
    explicit RegistryStore(sqlite3* database) : database_(database), statements_(database) {}
    uint32_t prepare();
    uint32_t checkIntegrity();
    bool laidOut();
    uint32_t layOut();
    bool holdsLayout();
    uint32_t childOf(KeyId parent, std::u16string_view name, KeyId& child);
    uint32_t insertChild(KeyId parent, std::u16string_view name, std::u16string_view className,
                         KeyId& child);

    sqlite3* database_;
    StatementCache statements_;
};

// The platform's error code for an SQLite result.
uint32_t errorFromSqlite(int result);

} // namespace wince::kernel
