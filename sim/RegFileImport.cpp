/*
 * Carries out parsed .reg changes in order inside one registry batch. An OpenKey change leaves its
 * key open for the value changes after it, and a DeleteKey change closes the open key first. The
 * first error ends the run before the batch is committed.
 */
#include "RegFileImport.h"

#include "platform/kernel/Registry.h"

namespace wmsim {

namespace {

// The key that value lines change: the one the last [KEY] line opened.
class CurrentKey {
public:
    CurrentKey() = default;
    ~CurrentKey() { close(); }
    CurrentKey(const CurrentKey&) = delete;
    CurrentKey& operator=(const CurrentKey&) = delete;

    LONG open(const KeyPath& path) {
        close();
        return RegCreateKeyExW(path.root, path.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    void close() {
        if (key_) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LONG missingIsFine(LONG result) {
    return result == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : result;
}

LONG apply(const RegFileChange& change, CurrentKey& key, ImportCounts& counts) {
    using Kind = RegFileChange::Kind;
    // Counted before the attempt, so a change that fails and a deletion of something missing are
    // counted too.
    ++(change.onValue() ? counts.values : counts.keys);
    switch (change.kind) {
    case Kind::OpenKey:
        return key.open(change.key);
    case Kind::DeleteKey:
        // The open key may be the one deleted or lie below it. The parser lets no value follow
        // until another key is opened.
        key.close();
        return missingIsFine(RegDeleteKeyW(change.key.root, change.key.subKey.c_str()));
    case Kind::SetValue:
        return RegSetValueExW(key.get(), change.name.c_str(), 0, change.data.type,
                              change.data.bytes.data(), DWORD(change.data.bytes.size()));
    case Kind::DeleteValue:
        return missingIsFine(RegDeleteValueW(key.get(), change.name.c_str()));
    }
    return ERROR_INVALID_PARAMETER;
}

} // namespace

LONG importChanges(const std::vector<RegFileChange>& changes, ImportCounts& counts,
                   const RegFileChange*& failed) {
    failed = nullptr;
    wince::kernel::RegistryBatch batch;
    if (LONG error = LONG(batch.begun())) {
        return error;
    }
    // Declared after the batch, so on an early return the key is closed before the batch is
    // destroyed.
    CurrentKey key;
    for (const auto& change : changes) {
        if (LONG error = apply(change, key, counts)) {
            failed = &change;
            return error;
        }
    }
    key.close();
    return LONG(batch.commit());
}

} // namespace wmsim
