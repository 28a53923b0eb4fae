// The registry calls held against their documentation, case by case.
#include "RegistryFixture.h"
#include "tests/support/Conformance.h"

using conformance::Case;
using conformance::untouched;

namespace {

// Put into a key variable before a call that must fail, so that a null found afterwards was
// written by the call. It stands for no open key.
const HKEY sentinelKey = reinterpret_cast<HKEY>(uintptr_t(0x1234));

// Varies only the parent, path and options; access is 0, and neither a class nor the disposition
// is asked for.
LONG createWithOptions(HKEY parent, LPCWSTR path, DWORD options, HKEY* key) {
    return RegCreateKeyExW(parent, path, 0, nullptr, options, 0, nullptr, key, nullptr);
}

} // namespace

TEST_F(RegistryTest, PathsMayEndInAnyNumberOfBackslashes) {
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"Conf\\Key"));
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The cases build on one another in the order written: the disposition is the one reported by
    // the create just before it, and Conf\New is then opened without its trailing backslashes.
    // Only trailing backslashes are dropped; a leading one or a doubled one in the middle makes
    // the path bad.
    Case cases[] = {
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\Key\\", &key)), ERROR_SUCCESS},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\Key\\\\\\", &key)), ERROR_SUCCESS},
        {CALL(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Conf\\New\\\\", 0, nullptr, 0, 0, nullptr, &key,
                              &disposition)),
         ERROR_SUCCESS},
        {CALL(disposition), REG_CREATED_NEW_KEY},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\New", &key)), ERROR_SUCCESS},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"\\Conf\\Key", &key)), ERROR_BAD_PATHNAME},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"\\", &key)), ERROR_BAD_PATHNAME},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\\\Key", &key)), ERROR_BAD_PATHNAME},
    };
    conformance::checkAll(cases);
}

TEST_F(RegistryTest, AFailedOpenOrCreateLeavesANullKey) {
    HKEY key = sentinelKey;
    // One character more than the 255 a key name may have.
    std::u16string tooLong(256, u'k');
    // Each failing call is followed by a look at the key. The comma expression sets the sentinel
    // again first, because the failure before it has already left the variable null.
    Case cases[] = {
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"None\\Such", &key)), ERROR_FILE_NOT_FOUND},
        {CALL(key), 0},
        {CALL((key = sentinelKey, openKey(HKEY(uintptr_t(0x4321)), u"x", &key))),
         ERROR_INVALID_HANDLE},
        {CALL(key), 0},
        {CALL((key = sentinelKey, createWithOptions(HKEY_LOCAL_MACHINE, u"a\\\\b", 0, &key))),
         ERROR_BAD_PATHNAME},
        {CALL(key), 0},
        {CALL((key = sentinelKey, createWithOptions(HKEY_LOCAL_MACHINE, tooLong.c_str(), 0, &key))),
         ERROR_INVALID_PARAMETER},
        {CALL(key), 0},
    };
    conformance::checkAll(cases);
}

TEST_F(RegistryTest, QueryingValuesFollowsTheSizeRules) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Conf");
    ASSERT_EQ(setString(key, u"text", u"abc"), ERROR_SUCCESS); // 6 bytes, no terminator
    // Starting values that no correct answer would give, so a variable the call did not write
    // shows up.
    DWORD size = 100, type = 77, both = 100;
    BYTE data[16];
    // The three characters take 6 bytes. A missing value sets the size to 0, a buffer of 2 bytes
    // gives ERROR_MORE_DATA with the needed 6, and a null buffer only asks for the size and
    // succeeds even if the size given is 0. Where one variable serves for both type and size, the
    // size must be written last.
    Case cases[] = {
        {CALL(RegQueryValueExW(key, u"missing", nullptr, &type, data, &size)),
         ERROR_FILE_NOT_FOUND},
        {CALL(size), 0},
        {CALL((size = 100, RegQueryValueExW(key, u"missing", nullptr, nullptr, nullptr, &size))),
         ERROR_FILE_NOT_FOUND},
        {CALL(size), 0},
        // One variable for the type and the size: the size is what it holds after the call.
        {CALL(RegQueryValueExW(key, u"text", nullptr, &both, nullptr, &both)), ERROR_SUCCESS},
        {CALL(both), 6},
        {CALL((both = sizeof data, RegQueryValueExW(key, u"text", nullptr, &both, data, &both))),
         ERROR_SUCCESS},
        {CALL(both), 6},
        {CALL((both = 2, RegQueryValueExW(key, u"text", nullptr, &both, data, &both))),
         ERROR_MORE_DATA},
        {CALL(both), 6},
        {CALL((size = 0, RegQueryValueExW(key, u"text", nullptr, &type, nullptr, &size))),
         ERROR_SUCCESS},
        {CALL(type), REG_SZ},
        {CALL(size), 6},
    };
    conformance::checkAll(cases);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumeratingWithAShortNameStillReportsTypeAndSize) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Conf");
    ASSERT_EQ(setDword(key, u"eleven-char", 5), ERROR_SUCCESS);
    WCHAR name[16] = u"untouched";
    // The name has 11 characters and needs 12 places with its terminator, so 4 is too short and 12
    // just fits.
    DWORD nameLength = 4, type = 0, size = 0;
    // The 0xAA bytes show whether a call wrote any data.
    BYTE data[8] = {0xAA, 0xAA, 0xAA, 0xAA};
    // The short name fails the call but still lets the type and size through, and the length stays
    // 4. That is why the second call can reuse it as it is. Once the length is 12, the call
    // succeeds, reports 11 without the terminator, and the first data byte is the stored 5.
    Case cases[] = {
        {CALL(RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, nullptr, &size)),
         ERROR_MORE_DATA},
        {CALL(nameLength), 4},
        {CALL(type), REG_DWORD},
        {CALL(size), 4},
        {CALL((type = 0, size = sizeof data,
               RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, data, &size))),
         ERROR_MORE_DATA},
        {CALL(type), REG_DWORD},
        {CALL(size), 4},
        {CALL(data[0]), 0xAA}, // the data is not delivered without the name
        {CALL((nameLength = 12,
               RegEnumValueW(key, 0, name, &nameLength, nullptr, &type, data, &size))),
         ERROR_SUCCESS},
        {CALL(nameLength), 11},
        {CALL(data[0]), 5},
    };
    conformance::checkAll(cases);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingAnEmptyPathDeletesTheKeyItself) {
    // The child makes sure that the key to be deleted is not empty.
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Conf\\Doomed\\Child");
    RegCloseKey(key);
    HKEY doomed = create(HKEY_LOCAL_MACHINE, u"Conf\\Doomed");
    HKEY machine = nullptr;
    // Opens the root key itself, which gives a second way to name it besides the predefined
    // handle.
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"", &machine), ERROR_SUCCESS);
    HKEY found = nullptr;
    // The order matters: the delete comes first, then the path is no longer found, and the handle
    // that is still open reports a deleted key instead of writing. The parent Conf must survive,
    // both after this delete and after the two refused ones.
    Case cases[] = {
        {CALL(RegDeleteKeyW(doomed, u"")), ERROR_SUCCESS},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\Doomed", &found)), ERROR_FILE_NOT_FOUND},
        {CALL(setDword(doomed, u"x", 1)), ERROR_KEY_DELETED},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf", &found)), ERROR_SUCCESS},
        // A root key cannot go, whether named by its own handle or by an opened one.
        {CALL(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"")), ERROR_ACCESS_DENIED},
        {CALL(RegDeleteKeyW(machine, nullptr)), ERROR_ACCESS_DENIED},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf", &found)), ERROR_SUCCESS},
    };
    conformance::checkAll(cases);
    // A handle to a deleted key still has to be closed.
    RegCloseKey(doomed);
    RegCloseKey(machine);
}

TEST_F(RegistryTest, WindowsCEIgnoresOptionsAndAccessAndDeletesWholeTrees) {
    HKEY key = nullptr, readOnly = nullptr, found = nullptr;
    // The cases form one sequence. The key made as volatile is closed, the store is closed and
    // opened again by the next call, and the key must still be there. The handle opened for
    // queries only is then used to write. Deleting Conf at the end takes Volatile with it,
    // although Conf has a subkey and a handle to it is still open.
    Case cases[] = {
        {CALL(createWithOptions(HKEY_LOCAL_MACHINE, u"Conf\\Volatile", REG_OPTION_VOLATILE, &key)),
         ERROR_SUCCESS, std::nullopt,
         "dwOptions is ignored: a volatile key is kept like any other"},
        {CALL((RegCloseKey(key), wince::kernel::closeRegistry(),
               openKey(HKEY_LOCAL_MACHINE, u"Conf\\Volatile", &found))),
         ERROR_SUCCESS, std::nullopt, "the volatile key is still there when the store reopens"},
        {CALL(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Conf", 0, KEY_QUERY_VALUE, &readOnly)),
         ERROR_SUCCESS},
        {CALL(setDword(readOnly, u"written", 1)), ERROR_SUCCESS, std::nullopt,
         "access masks are not enforced; the desktop refuses a write through a read-only key"},
        {CALL(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Conf")), ERROR_SUCCESS, std::nullopt,
         "a key is deleted with its subkeys; the desktop refuses a key that has any"},
        {CALL(openKey(HKEY_LOCAL_MACHINE, u"Conf\\Volatile", &found)), ERROR_FILE_NOT_FOUND},
    };
    conformance::checkAll(cases);
    RegCloseKey(readOnly);
    RegCloseKey(found);
}
