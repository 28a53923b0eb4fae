/*
 * Exercises the registry calls from a single process: making, opening, listing and deleting keys,
 * storing and reading values, and the error code each misuse gets. The tests build their keys
 * through the fixture's helpers and count on finding none of them there beforehand. Contents are
 * then compared through two listing helpers, which walk a key by index and return its names in
 * UTF-8, in the order the enumeration gave them. Names are often looked up in another case than
 * they were stored in, as lookups must ignore case while listings keep the stored spelling.
 */
#include "RegistryFixture.h"

#include <vector>

namespace {

// Two levels deep, so creating it also makes SOFTWARE, which some tests open and list as the
// parent.
constexpr auto softwareKey = u"SOFTWARE\\Velmora_Haltora";

// Asks for index 0, 1, 2 and so on until a call fails. An error other than the end of the list
// fails the test, but the names gathered so far are still returned.
std::vector<std::string> subkeyNames(HKEY key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        // Goes in as the buffer's capacity and comes back as the name's length, so it must be set
        // anew on each round; otherwise a short name would shrink the room for the next.
        DWORD length = 256;
        LONG error = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.push_back(wince::toUtf8(std::u16string_view(name, length)));
    }
}

// Works like subkeyNames but over values; the null type and data pointers ask for the names alone.
std::vector<std::string> valueNames(HKEY key) {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        DWORD length = 256;
        LONG error = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.push_back(wince::toUtf8(std::u16string_view(name, length)));
    }
}

using Names = std::vector<std::string>;

} // namespace

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNew) {
    DWORD disposition = 0;
    HKEY first = create(HKEY_LOCAL_MACHINE, softwareKey, &disposition);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // Another case and a trailing backslash must still lead to the key made above.
    HKEY second = create(HKEY_LOCAL_MACHINE, u"software\\VELMORA_HALTORA\\", &disposition);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    HKEY software = nullptr;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Software", &software), ERROR_SUCCESS);
    EXPECT_EQ(subkeyNames(software), Names{"Velmora_Haltora"}) << "the first spelling stays";
    for (HKEY key : {first, second, software})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, RootKeysAreSeparateTrees) {
    HKEY machine = create(HKEY_LOCAL_MACHINE, u"Shared");
    EXPECT_EQ(setDword(machine, u"where", 1), ERROR_SUCCESS);
    // The same path under another root gives a key of its own, so the value set under the first
    // must be missing here.
    HKEY user = create(HKEY_CURRENT_USER, u"Shared");
    LONG error;
    dword(user, u"where", &error);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    HKEY other;
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_USERS}) {
        EXPECT_EQ(openKey(root, u"Shared", &other), ERROR_FILE_NOT_FOUND);
    }
    RegCloseKey(machine);
    RegCloseKey(user);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes) {
    HKEY key = create(HKEY_LOCAL_MACHINE, softwareKey);
    const std::u16string path = u"\\Program Files\\Haltora\\resources\\VGA\\";
    const BYTE binary[] = {0, 1, 2, 0xFF};
    // The literal's own terminator ends the list: 3 + 1 + 3 + 1 + 1 = 9 characters, or 18 bytes,
    // all counted by sizeof below.
    const char16_t multi[] = u"one\0two\0";
    // One value to store, with the type and the exact bytes that must come back. The rows include
    // a string without terminator, an unusual type number, no data at all and an empty name.
    struct Row {
        LPCWSTR name;
        DWORD type;
        std::vector<BYTE> data;
    } rows[] = {
        {u"SourcesDirectory", REG_SZ,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(path.data()),
                           reinterpret_cast<const BYTE*>(path.data() + path.size()))},
        {u"velmoraVersion", REG_DWORD, {7, 0, 0, 0}},
        {u"blob", REG_BINARY, std::vector<BYTE>(binary, binary + 4)},
        {u"list", REG_MULTI_SZ,
         std::vector<BYTE>(reinterpret_cast<const BYTE*>(multi),
                           reinterpret_cast<const BYTE*>(multi) + sizeof multi)},
        {u"odd", 0x1234, {9}},
        {u"empty", REG_BINARY, {}},
        {u"", REG_SZ, {'d', 0}}, // the default value
    };
    // All rows are stored before the first is read back, so a value that overwrote another would
    // show up.
    for (const auto& row : rows) {
        ASSERT_EQ(
            RegSetValueExW(key, row.name, 0, row.type, row.data.data(), DWORD(row.data.size())),
            ERROR_SUCCESS);
    }
    for (const auto& row : rows) {
        DWORD type = 0, size = 0;
        std::string name = wince::toUtf8(row.name);
        // With a null data pointer the call reports only type and size.
        ASSERT_EQ(RegQueryValueExW(key, row.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS)
            << name;
        EXPECT_EQ(type, row.type) << name;
        ASSERT_EQ(size, row.data.size()) << name;
        // The buffer is 8 bytes larger than needed, so the size that comes back must be the data's
        // and not the buffer's. It also keeps the pointer non-null for the empty row.
        std::vector<BYTE> data(size + 8, 0xAA);
        size = DWORD(data.size());
        ASSERT_EQ(RegQueryValueExW(key, row.name, nullptr, &type, data.data(), &size),
                  ERROR_SUCCESS)
            << name;
        data.resize(size);
        EXPECT_EQ(data, row.data) << name;
    }
    DWORD size = 4;
    BYTE data[4];
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, data, &size), ERROR_SUCCESS)
        << "a null name is the default value";
    // The default value's row holds the two bytes 'd' and 0, a single UTF-16 character.
    EXPECT_EQ(size, 2u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AShortBufferGetsMoreDataAndTheNeededSize) {
    HKEY key = create(HKEY_LOCAL_MACHINE, softwareKey);
    ASSERT_EQ(setString(key, u"langFile", u"english.txt"), ERROR_SUCCESS);
    BYTE buffer[8];
    memset(buffer, 0x55, sizeof buffer);
    DWORD size = sizeof buffer, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"LANGFILE", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    // The needed size is in bytes: 11 characters of 2 bytes each. The type is reported as well,
    // although the data did not fit.
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // A buffer of just the needed size must be enough, with no extra room asked for a terminator
    // that was never stored.
    size = 22;
    BYTE exact[22];
    EXPECT_EQ(RegQueryValueExW(key, u"langfile", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(memcmp(exact, u"english.txt", 22), 0);
    // A data buffer whose size is not given is refused, even though the value exists.
    EXPECT_EQ(RegQueryValueExW(key, u"langFile", nullptr, nullptr, exact, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SettingAValueAgainReplacesItButKeepsItsName) {
    HKEY key = create(HKEY_LOCAL_MACHINE, softwareKey);
    EXPECT_EQ(setDword(key, u"Count", 1), ERROR_SUCCESS);
    // Differs from the first name only in case and changes the type too, so one entry must remain,
    // under the first spelling but with the new type and data.
    EXPECT_EQ(setString(key, u"COUNT", u"two"), ERROR_SUCCESS);
    EXPECT_EQ(valueNames(key), Names{"Count"});
    DWORD type = 0, size = 0;
    RegQueryValueExW(key, u"count", nullptr, &type, nullptr, &size);
    EXPECT_EQ(type, DWORD(REG_SZ));
    // "two" without terminator is 3 * 2 = 6 bytes, where the DWORD before it had 4.
    EXPECT_EQ(size, 6u);

    EXPECT_EQ(RegDeleteValueW(key, u"count"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"count"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(valueNames(key).empty());
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationIsInNameOrderWithoutRegardToCase) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Order");
    // Made out of order and in mixed case. Ordering by character code would put "DELTA" before
    // "beta", because capitals have lower codes; the accented name comes last either way.
    for (auto name : {u"beta", u"Alpha", u"gamma", u"DELTA", u"\u00e9t\u00e9"}) {
        RegCloseKey(create(key, name));
        EXPECT_EQ(setDword(key, name, 1), ERROR_SUCCESS);
    }
    Names expected{"Alpha", "beta", "DELTA", "gamma", "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(subkeyNames(key), expected);
    EXPECT_EQ(valueNames(key), expected);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationWithAShortNameBufferGetsMoreData) {
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Short");
    RegCloseKey(create(key, u"twelve chars"));
    EXPECT_EQ(setDword(key, u"five!", 5), ERROR_SUCCESS);
    WCHAR name[16];
    // The name has 12 characters, so 13 is the smallest capacity that works.
    DWORD length = 12; // no room for the terminator
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 13;
    FILETIME written{};
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, &written),
              ERROR_SUCCESS);
    // The length that comes back leaves out the terminator, unlike the capacity that went in.
    EXPECT_EQ(length, 12u);
    // A FILETIME counts steps of 100 ns from 1601, and its high half becomes non-zero after about
    // seven minutes, so any present-day time passes while an unfilled one fails.
    EXPECT_NE(written.dwHighDateTime, 0u);

    length = 5;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 6;
    // The name now fits, but 2 bytes are too few for a DWORD, so this failure comes from the data
    // alone.
    DWORD type = 0, value = 0, size = 2;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                            &size),
              ERROR_MORE_DATA)
        << "the data does not fit";
    // The needed size is left in size, and the next call uses it as the capacity.
    EXPECT_EQ(size, 4u);
    length = 6;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                            &size),
              ERROR_SUCCESS);
    // Built without a length, the string ends at the first zero, so this also checks that the name
    // was terminated.
    EXPECT_EQ(std::u16string(name), u"five!");
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(RegEnumValueW(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRemovesItsSubkeysAndValues) {
    HKEY top = create(HKEY_LOCAL_MACHINE, softwareKey);
    // Makes Skins, VGA and Dark in one call, so the deletion has to reach three levels below top.
    HKEY deep = create(top, u"Skins\\VGA\\Dark");
    ASSERT_EQ(setDword(top, u"velmoraVersion", 3), ERROR_SUCCESS);
    ASSERT_EQ(setDword(deep, u"depth", 3), ERROR_SUCCESS);
    // Shares the parent SOFTWARE with the deleted key and shows that the deletion stays within its
    // own subtree.
    HKEY sibling = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other");
    ASSERT_EQ(setDword(sibling, u"kept", 1), ERROR_SUCCESS);

    // Both top and deep are still open here; open handles do not prevent the deletion.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\velmora_haltora"), ERROR_SUCCESS);

    HKEY gone;
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, softwareKey, &gone), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(openKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora\\Skins", &gone),
              ERROR_FILE_NOT_FOUND);
    LONG error;
    EXPECT_EQ(dword(sibling, u"kept", &error), 1u);
    HKEY software;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"SOFTWARE", &software), ERROR_SUCCESS);
    EXPECT_EQ(subkeyNames(software), Names{"Other"});

    // Made again, the key starts empty: nothing of the old tree is left behind.
    HKEY again = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmora_Haltora\\Skins\\VGA\\Dark");
    EXPECT_TRUE(valueNames(again).empty());
    dword(again, u"depth", &error);
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    for (HKEY key : {top, deep, sibling, software, again})
        RegCloseKey(key);
}

// A handle belongs to the key it was opened on, not to its path. Once the key is gone, the calls
// tried here report that, whether the key was deleted itself or along with its parent.
TEST_F(RegistryTest, HandlesToADeletedKeyGetKeyDeleted) {
    HKEY parent = create(HKEY_LOCAL_MACHINE, u"Parent");
    HKEY child = create(parent, u"Child");
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Parent"), ERROR_SUCCESS);
    DWORD value = 1, size = 4;
    WCHAR name[8];
    DWORD length = 8;
    HKEY sub;
    for (HKEY key : {parent, child}) {
        EXPECT_EQ(setDword(key, u"x", 1), ERROR_KEY_DELETED);
        EXPECT_EQ(
            RegQueryValueExW(key, u"x", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_KEY_DELETED);
        EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
                  ERROR_KEY_DELETED);
        EXPECT_EQ(RegCreateKeyExW(key, u"new", 0, nullptr, 0, 0, nullptr, &sub, nullptr),
                  ERROR_KEY_DELETED);
    }
    // A key made again under the same name is a new key; the old handles stay dead.
    HKEY remade = create(HKEY_LOCAL_MACHINE, u"Parent\\Child");
    EXPECT_EQ(setDword(child, u"x", 1), ERROR_KEY_DELETED);
    // Handles to deleted keys still have to be closed, and closing them succeeds.
    for (HKEY key : {parent, child, remade})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, BadArgumentsGetThePlatformsErrors) {
    HKEY key = nullptr;
    DWORD value = 0, size = 4;
    // Key names may have at most 255 characters, so this is one too long.
    std::u16string longName(256, u'k');
    // Pairs the result of a call with the error it must give. The calls run while the table is
    // being filled, in row order; the loop below only compares, and the name tells which row
    // failed.
    struct Row {
        const char* name;
        LONG result;
        LONG error;
    } rows[] = {
        {"open a missing key", openKey(HKEY_LOCAL_MACHINE, u"None\\Such", &key),
         ERROR_FILE_NOT_FOUND},
        {"open with a bad handle", openKey(HKEY(uintptr_t(0x4321)), u"x", &key),
         ERROR_INVALID_HANDLE},
        {"open without a result", RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"x", 0, 0, nullptr),
         ERROR_INVALID_PARAMETER},
        {"a path starting with a backslash",
         RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"\\x", 0, nullptr, 0, 0, nullptr, &key, nullptr),
         ERROR_BAD_PATHNAME},
        {"an empty name in a path",
         RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"a\\\\b", 0, nullptr, 0, 0, nullptr, &key, nullptr),
         ERROR_BAD_PATHNAME},
        {"a name too long",
         RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, 0, nullptr, &key,
                         nullptr),
         ERROR_INVALID_PARAMETER},
        {"query a missing value",
         RegQueryValueExW(HKEY_LOCAL_MACHINE, u"none", nullptr, nullptr,
                          reinterpret_cast<BYTE*>(&value), &size),
         ERROR_FILE_NOT_FOUND},
        {"set without data", RegSetValueExW(HKEY_LOCAL_MACHINE, u"x", 0, REG_BINARY, nullptr, 4),
         ERROR_INVALID_PARAMETER},
        {"delete a missing key", RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"None"), ERROR_FILE_NOT_FOUND},
        {"delete a root key", RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED},
        {"close a bad handle", RegCloseKey(HKEY(uintptr_t(0x4321))), ERROR_INVALID_HANDLE},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.result, row.error) << row.name;
    }
    HKEY made = create(HKEY_LOCAL_MACHINE, u"Closed");
    EXPECT_EQ(RegCloseKey(made), ERROR_SUCCESS);
    // A closed handle is invalid, which is a different error from that of an open handle whose key
    // was deleted.
    EXPECT_EQ(RegCloseKey(made), ERROR_INVALID_HANDLE) << "closed twice";
    EXPECT_EQ(setDword(made, u"x", 1), ERROR_INVALID_HANDLE);
    // The predefined roots need no opening, yet closing one is accepted.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, KeyNamesMayHoldSlashes) {
    // Only the backslash separates levels, so this makes Paths with one subkey named "a/b", not a
    // key b below a.
    HKEY key = create(HKEY_LOCAL_MACHINE, u"Paths\\a/b");
    HKEY parent;
    ASSERT_EQ(openKey(HKEY_LOCAL_MACHINE, u"Paths", &parent), ERROR_SUCCESS);
    EXPECT_EQ(subkeyNames(parent), Names{"a/b"});
    RegCloseKey(key);
    RegCloseKey(parent);
}
