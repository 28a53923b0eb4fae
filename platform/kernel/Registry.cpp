// The registry API over the device's store (RegistryStore).
#include "Registry.h"

#include "Handles.h"
#include "RegistryStore.h"
#include "Trace.h"
#include "platform/base/Unicode.h"
#include "platform/device/Device.h"

#include <windows.h>

#include <unistd.h>

#include <mutex>
#include <optional>

using namespace wince::kernel;
using wince::trace::Channel;
using wince::trace::traced;

namespace {

// Counts UTF-16 units of one name in a path, without a terminator: a name of 255 passes and one of
// 256 is ERROR_INVALID_PARAMETER. The whole path has no limit here.
constexpr size_t maximumKeyNameLength = 255;
constexpr char registryFileName[] = "registry.db";

// What an HKEY other than a root stands for. It holds the row's identifier and no store state, so
// a handle outlives closeRegistry(). If the key is deleted meanwhile, the store's checkKey finds
// no row and the call gets ERROR_KEY_DELETED; identifiers are AUTOINCREMENT, so an old handle
// cannot come to mean a newer key.
class OpenKey final : public KernelObject {
public:
    explicit OpenKey(KeyId id) : id(id) {}
    bool closesWithCloseHandle() const override { return false; }
    const KeyId id;
};

// One connection per process. A child made by fork() must not use its parent's connection,
// so it is left alone there and the child opens its own.
struct Connection {
    // Guards the fields below and is held while a call runs on the store, whose SQLite connection
    // is opened without a mutex of its own.
    std::mutex lock;
    std::filesystem::path file;
    // The process that opened the store; 0 until the first open, which matches no caller's
    // getpid().
    pid_t owner = 0;
    std::unique_ptr<RegistryStore> store;
};

Connection& connection() {
    static Connection registry;
    return registry;
}

// The store of the attached device, opened when first needed. Callers hold the lock.
RegistryStore* storeOf(Connection& registry, uint32_t& error) {
    auto* device = wince::device::Device::current();
    if (!device) {
        error = ERROR_REGISTRY_IO_FAILED;
        return nullptr;
    }
    auto file = device->root() / registryFileName;
    // release() and not reset(): the destructor would close the parent's SQLite connection from
    // within the child. The object is given up on purpose, and the empty pointer makes the next
    // test open a new store.
    if (registry.owner != getpid()) {
        (void)registry.store.release();
    }
    // The store is empty at first use, after closeRegistry(), after a failed open and after a
    // fork. A different file means that the current device has another root; the assignment then
    // closes the old store.
    if (!registry.store || registry.file != file) {
        registry.store = RegistryStore::open(file, error);
        registry.file = file;
        registry.owner = getpid();
    }
    // A store that was already open skips the call to open(), so `error` would otherwise keep
    // whatever the caller's variable held.
    error = registry.store ? ERROR_SUCCESS : error;
    return registry.store.get();
}

// The root constants are compared first because they are fixed values and not entries of the
// handle table. Nothing comes back for a handle that is neither a root nor an OpenKey, which
// withKey turns into ERROR_INVALID_HANDLE.
std::optional<KeyId> keyOf(HKEY key) {
    if (key == HKEY_CLASSES_ROOT)
        return classesRootKey;
    if (key == HKEY_CURRENT_USER)
        return currentUserKey;
    if (key == HKEY_LOCAL_MACHINE)
        return localMachineKey;
    if (key == HKEY_USERS)
        return usersKey;
    if (auto open = objectOf<OpenKey>(key)) {
        return open->id;
    }
    return std::nullopt;
}

// Key paths separate with '\' only; a key name may hold '/'. A path may end with any number of
// '\' but not start with one, and holds no empty names.
LONG splitKeyPath(LPCWSTR subKey, std::vector<std::u16string>& path) {
    std::u16string_view text = wince::wideView(subKey);
    // Tested before the trailing separators go, so that a path of nothing but "\" is an error and
    // does not shrink to the empty path, which names the parent key itself.
    if (!text.empty() && text.front() == u'\\') {
        return ERROR_BAD_PATHNAME;
    }
    while (!text.empty() && text.back() == u'\\') {
        text.remove_suffix(1);
    }
    // For "A\BC" the first pass takes [0,1) and moves start to 2; the second finds no separator,
    // takes [2,4) and moves start to 5, past the size of 4, which ends the loop. Empty text leaves
    // the path empty.
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        size_t end = std::min(text.find(u'\\', start), text.size());
        // Two separators in a row: in "A\\B" the second pass starts at 2 and finds a separator
        // right there.
        if (end == start) {
            return ERROR_BAD_PATHNAME;
        }
        if (end - start > maximumKeyNameLength) {
            return ERROR_INVALID_PARAMETER;
        }
        path.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return ERROR_SUCCESS;
}

// Runs one call on the store with the key's identifier, the connection held throughout.
template <typename Call>
LONG withKey(HKEY key, Call call) {
    // The handle is resolved to an identifier before the lock is taken, so another thread closing
    // the handle cannot disturb the call. The lock is not recursive: `call` must not lead back
    // into withKey or anything else that locks the connection.
    auto id = keyOf(key);
    if (!id) {
        return ERROR_INVALID_HANDLE;
    }
    auto& registry = connection();
    std::lock_guard guard(registry.lock);
    uint32_t error;
    RegistryStore* store = storeOf(registry, error);
    return store ? LONG(call(*store, *id)) : LONG(error);
}

HKEY handleFor(KeyId id) {
    return static_cast<HKEY>(addHandle(std::make_shared<OpenKey>(id)));
}

// Copies a name with its terminator when it fits in `capacity` characters.
bool copyName(const std::u16string& name, LPWSTR target, DWORD capacity) {
    // The capacity includes the terminator: "Run" needs 4. Nothing is written when the name does
    // not fit.
    if (name.size() + 1 > capacity) {
        return false;
    }
    name.copy(target, name.size());
    target[name.size()] = 0;
    return true;
}

// The data rules of RegQueryValueExW and RegEnumValueW: no buffer asks for the size, a short
// one gets ERROR_MORE_DATA and the size it needs. The capacity is read before anything is
// written and the size is written last, so that one variable may serve for type and size.
LONG deliverData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (!dataSize) {
        if (type) {
            *type = value.type;
        }
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    }
    DWORD capacity = *dataSize;
    if (type) {
        *type = value.type;
    }
    *dataSize = DWORD(value.data.size());
    if (!data) {
        return ERROR_SUCCESS;
    }
    // With 8 bytes of data and room for 4, the caller gets ERROR_MORE_DATA, a size of 8 and an
    // untouched buffer. An empty value fits a capacity of 0.
    if (capacity < value.data.size()) {
        return ERROR_MORE_DATA;
    }
    std::copy(value.data.begin(), value.data.end(), data);
    return ERROR_SUCCESS;
}

// The calls themselves; the exported names below trace them.

LONG createKey(HKEY parent, LPCWSTR subKey, LPWSTR className, PHKEY result, LPDWORD disposition) {
    std::vector<std::u16string> path;
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    // The path is checked before the parent handle, so a bad path is reported even when the handle
    // is bad too.
    if (LONG error = splitKeyPath(subKey, path)) {
        return error;
    }
    KeyId key = 0;
    bool created = false;
    // The class goes to every key this call adds along the path; keys that exist keep theirs.
    // `created` ends up describing the last name, and an empty path counts as opening the parent.
    LONG error = withKey(parent, [&](RegistryStore& store, KeyId id) {
        return store.createKey(id, path, wince::wideView(className), key, created);
    });
    if (error) {
        return error;
    }
    *result = handleFor(key);
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG openKey(HKEY parent, LPCWSTR subKey, PHKEY result) {
    std::vector<std::u16string> path;
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    // An empty path opens the parent again under a handle of its own, which needs its own close.
    if (LONG error = splitKeyPath(subKey, path)) {
        return error;
    }
    KeyId key = 0;
    LONG error = withKey(
        parent, [&](RegistryStore& store, KeyId id) { return store.openKey(id, path, key); });
    if (error) {
        return error;
    }
    *result = handleFor(key);
    return ERROR_SUCCESS;
}

LONG closeKey(HKEY key) {
    // keyOf accepts roots and open keys, so a key it knows that is no OpenKey must be a root.
    if (keyOf(key) && !objectOf<OpenKey>(key)) {
        return ERROR_SUCCESS; // a root key: nothing to close
    }
    if (!objectOf<OpenKey>(key)) {
        return ERROR_INVALID_HANDLE;
    }
    removeHandle(key);
    return ERROR_SUCCESS;
}

// A missing value reports a size of 0.
LONG queryValue(HKEY key, LPCWSTR valueName, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    // Refused before the store is read; deliverData would notice only once the value had been
    // found.
    if (data && !dataSize) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryValue value;
    LONG error = withKey(key, [&](RegistryStore& store, KeyId id) {
        return store.queryValue(id, wince::wideView(valueName), value);
    });
    if (error == ERROR_FILE_NOT_FOUND && dataSize) {
        *dataSize = 0;
    }
    return error ? error : deliverData(value, type, data, dataSize);
}

LONG setValue(HKEY key, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD dataSize) {
    // Null data with a size of 0 is allowed and stores an empty value.
    if (!data && dataSize) {
        return ERROR_INVALID_PARAMETER;
    }
    return withKey(key, [&](RegistryStore& store, KeyId id) {
        return store.setValue(id, wince::wideView(valueName), type, data, dataSize);
    });
}

LONG deleteValue(HKEY key, LPCWSTR valueName) {
    return withKey(key, [&](RegistryStore& store, KeyId id) {
        return store.deleteValue(id, wince::wideView(valueName));
    });
}

// An empty path deletes the key itself; the root keys cannot be deleted.
LONG deleteKey(HKEY parent, LPCWSTR subKey) {
    std::vector<std::u16string> path;
    if (LONG error = splitKeyPath(subKey, path)) {
        return error;
    }
    // The store removes the key with all keys and values below it in one transaction, so a failure
    // part way leaves the whole subtree in place.
    return withKey(parent,
                   [&](RegistryStore& store, KeyId id) { return store.deleteKey(id, path); });
}

LONG enumKey(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPWSTR className,
             LPDWORD classLength, PFILETIME lastWriteTime) {
    if (!name || !nameLength) {
        return ERROR_INVALID_PARAMETER;
    }
    SubkeyEntry subkey;
    // The index is a position in the order of folded names, looked up afresh on each call. With A,
    // B and C, deleting A moves B to index 0, so going on to index 1 would skip B.
    LONG error = withKey(
        key, [&](RegistryStore& store, KeyId id) { return store.subkeyAt(id, index, subkey); });
    if (error) {
        return error;
    }
    // On a short buffer the length is left as the caller gave it. On success it excludes the
    // terminator, so a caller must set it back to the full capacity before the next call.
    if (!copyName(subkey.name, name, *nameLength)) {
        return ERROR_MORE_DATA;
    }
    *nameLength = DWORD(subkey.name.size());
    if (className && classLength) {
        // By now the name and its length have been delivered, even if the class turns out not to
        // fit.
        if (!copyName(subkey.className, className, *classLength)) {
            return ERROR_MORE_DATA;
        }
        *classLength = DWORD(subkey.className.size());
    }
    if (lastWriteTime) {
        *lastWriteTime = {DWORD(subkey.written), DWORD(uint64_t(subkey.written) >> 32)};
    }
    return ERROR_SUCCESS;
}

// A name that does not fit still reports the value's type and size.
LONG enumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD type, LPBYTE data,
               LPDWORD dataSize) {
    if (!name || !nameLength || (data && !dataSize)) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryValue value;
    LONG error = withKey(
        key, [&](RegistryStore& store, KeyId id) { return store.valueAt(id, index, value); });
    if (error) {
        return error;
    }
    if (!copyName(value.name, name, *nameLength)) {
        // The null buffer makes this a size query: no data is copied, and its result is dropped in
        // favour of the name's error.
        deliverData(value, type, nullptr, dataSize);
        return ERROR_MORE_DATA;
    }
    *nameLength = DWORD(value.name.size());
    // May still be ERROR_MORE_DATA for the data, with the name already delivered.
    return deliverData(value, type, data, dataSize);
}

} // namespace

namespace wince::kernel {

void closeRegistry() {
    auto& registry = connection();
    std::lock_guard guard(registry.lock);
    // In a forked child the parent's store is given up unclosed, and the reset below then has
    // nothing to do.
    if (registry.owner != getpid()) {
        (void)registry.store.release();
    }
    registry.store.reset();
}

RegistryBatch::RegistryBatch() {
    auto& registry = connection();
    // Held only while the batch begins. The transaction lives on in the connection, so the
    // registry calls made during the batch can take the lock themselves.
    std::lock_guard guard(registry.lock);
    RegistryStore* store = storeOf(registry, error_);
    if (store) {
        error_ = store->beginBatch();
    }
    // Stays false when the store could not be opened or the transaction not begun; commit() then
    // returns that error and the destructor does nothing.
    open_ = error_ == ERROR_SUCCESS;
}

RegistryBatch::~RegistryBatch() {
    if (!open_) {
        return;
    }
    auto& registry = connection();
    std::lock_guard guard(registry.lock);
    uint32_t error;
    if (RegistryStore* store = storeOf(registry, error)) {
        store->rollBackBatch();
    }
}

uint32_t RegistryBatch::commit() {
    if (!open_) {
        return error_;
    }
    // Cleared before the attempt, so the destructor never rolls back after a commit(). A commit
    // that fails is rolled back by commitBatch itself.
    open_ = false;
    auto& registry = connection();
    std::lock_guard guard(registry.lock);
    uint32_t error;
    RegistryStore* store = storeOf(registry, error);
    return store ? store->commitBatch() : error;
}

} // namespace wince::kernel

extern "C" {

// Windows CE ignores the options (a volatile key is kept like any other) and the access mask.
LONG WINAPI RegCreateKeyExW(HKEY parent, LPCWSTR subKey, DWORD reserved, LPWSTR className,
                            DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                            PHKEY result, LPDWORD disposition) {
    // The call is an argument of traced(), so it has finished before traced() runs. __func__ has
    // to be taken here to give the exported name. The arguments createKey does not take go to the
    // trace only.
    return traced(Channel::reg, __func__, createKey(parent, subKey, className, result, disposition),
                  parent, subKey, reserved, className, options, access, security, result,
                  disposition);
}

LONG WINAPI RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result) {
    return traced(Channel::reg, __func__, openKey(parent, subKey, result), parent, subKey, options,
                  access, result);
}

LONG WINAPI RegCloseKey(HKEY key) {
    return traced(Channel::reg, __func__, closeKey(key), key);
}

LONG WINAPI RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
    // `reserved` is traced but not checked, here and in the other calls that have it.
    return traced(Channel::reg, __func__, queryValue(key, valueName, type, data, dataSize), key,
                  valueName, reserved, type, data, dataSize);
}

LONG WINAPI RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type,
                           const BYTE* data, DWORD dataSize) {
    return traced(Channel::reg, __func__, setValue(key, valueName, type, data, dataSize), key,
                  valueName, reserved, type, data, dataSize);
}

LONG WINAPI RegDeleteValueW(HKEY key, LPCWSTR valueName) {
    return traced(Channel::reg, __func__, deleteValue(key, valueName), key, valueName);
}

LONG WINAPI RegDeleteKeyW(HKEY parent, LPCWSTR subKey) {
    return traced(Channel::reg, __func__, deleteKey(parent, subKey), parent, subKey);
}

LONG WINAPI RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                          LPWSTR className, LPDWORD classLength, PFILETIME lastWriteTime) {
    return traced(Channel::reg, __func__,
                  enumKey(key, index, name, nameLength, className, classLength, lastWriteTime), key,
                  index, name, nameLength, reserved, className, classLength, lastWriteTime);
}

LONG WINAPI RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                          LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    return traced(Channel::reg, __func__,
                  enumValue(key, index, name, nameLength, type, data, dataSize), key, index, name,
                  nameLength, reserved, type, data, dataSize);
}

} // extern "C"
