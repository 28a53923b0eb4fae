#include "setup/DeleteKeyTree.h"

namespace {

size_t lengthOf(LPCWSTR text) {
    size_t length = 0;
    while (text[length]) {
        ++length;
    }
    return length;
}

// Copies `text` with its terminator to `target` when it fits in `capacity` characters.
bool copyBounded(WCHAR* target, size_t capacity, LPCWSTR text, size_t length) {
    if (length + 1 > capacity) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        target[i] = text[i];
    }
    target[length] = 0;
    return true;
}

// `path` ends in a backslash at `prefixLength`; each subkey's name goes after it in turn. A
// name that does not fit ends the walk, as does a subkey that cannot be deleted.
void deleteSubkeys(HKEY root, HKEY key, WCHAR* path, size_t prefixLength) {
    for (;;) {
        WCHAR name[subkeyNameCapacity];
        DWORD nameLength = subkeyNameCapacity;
        if (RegEnumKeyExW(key, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS ||
            !copyBounded(path + prefixLength, keyPathCapacity - prefixLength, name, nameLength)) {
            return;
        }
        bool deleted = deleteKeyTree(root, path);
        path[prefixLength] = 0;
        if (!deleted) {
            return;
        }
    }
}

} // namespace

extern "C" bool deleteKeyTree(HKEY root, LPCWSTR keyPath) {
    WCHAR path[keyPathCapacity];
    if (!keyPath || !copyBounded(path, keyPathCapacity, keyPath, lengthOf(keyPath))) {
        return false;
    }
    if (RegDeleteKeyW(root, path) == ERROR_SUCCESS) {
        return true;
    }
    HKEY key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    size_t length = lengthOf(path);
    if ((length == 0 || path[length - 1] != TEXT('\\')) &&
        copyBounded(path + length, keyPathCapacity - length, TEXT("\\"), 1)) {
        ++length;
    }
    if (length > 0 && path[length - 1] == TEXT('\\')) {
        deleteSubkeys(root, key, path, length);
        path[length - 1] = 0;
    }
    RegCloseKey(key);
    return RegDeleteKeyW(root, path) == ERROR_SUCCESS;
}
