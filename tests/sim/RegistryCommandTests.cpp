// wmsim reg on a real device, checked through the platform's own registry calls.
#include "tests/sim/WmsimRunner.h"

#include "platform/base/Unicode.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wmsim::test::AttachedDevice;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;
using wmsim::test::writeFile;

// Drives `wmsim reg` from both ends: values set by the command are read back through the
// platform's registry calls, and values stored by those calls are read back through the command.
// The fixture creates a device for each test, reg() runs the command on it, and storedIn()
// attaches to a device to read types and bytes. Tests of refused input export the registry
// beforehand and compare it afterwards, so the export text serves as a picture of it. Later tests
// send exports and hand-written .reg files through import, where a file takes effect as a whole or
// not at all.
constexpr char testKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Test";

class RegistryCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runWmsim({"create", device.string()}).status, 0); }

    // Takes the arguments by value, so putting the command and the device in front leaves the
    // caller's table row as it was.
    wmsim::test::WmsimResult reg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"reg", device.string()});
        return runWmsim(arguments);
    }

    // What the platform reads for HKLM\SOFTWARE\Test\<name>: its type and bytes.
    std::pair<DWORD, std::vector<uint8_t>> stored(const std::u16string& name) {
        return storedIn(device, name);
    }

    static std::pair<DWORD, std::vector<uint8_t>> storedIn(const fs::path& root,
                                                           const std::u16string& name) {
        AttachedDevice attached(root);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, KEY_READ, &key), 0);
        DWORD type = 0, size = 0;
        // The first query passes no buffer and learns type and size; the second fills a buffer of
        // exactly that size.
        RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
        std::vector<uint8_t> bytes(size);
        RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        return {type, bytes};
    }

    TemporaryFolder folder;
    fs::path device = folder / "device";
};

TEST_F(RegistryCommandTest, SetStoresWhatQueryShows) {
    // Strings are stored as UTF-16 with a terminator, so "ab" takes 6 bytes. In REG_MULTI_SZ the
    // typed characters \0 separate the strings, and the list gets one more terminator at its end:
    // 10 bytes for a and b. Numbers are little-endian, so 0xdeadBEEF becomes EF BE AD DE, and
    // 4294967295 is the largest that fits. The line break after an empty value proves that no data
    // was printed.
    struct Case {
        const char* type;
        const char* data;
        DWORD storedType;
        std::vector<uint8_t> bytes;
        const char* shown;
    } cases[] = {
        {"REG_SZ", "ab", REG_SZ, {'a', 0, 'b', 0, 0, 0}, "REG_SZ    ab"},
        {"REG_SZ", "", REG_SZ, {0, 0}, "REG_SZ    \n"},
        {"REG_EXPAND_SZ",
         "%x%",
         REG_EXPAND_SZ,
         {'%', 0, 'x', 0, '%', 0, 0, 0},
         "REG_EXPAND_SZ    %x%"},
        {"REG_MULTI_SZ",
         "a\\0b",
         REG_MULTI_SZ,
         {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0},
         "REG_MULTI_SZ    a\\0b"},
        {"REG_DWORD", "16", REG_DWORD, {16, 0, 0, 0}, "REG_DWORD    0x10"},
        {"REG_DWORD", "0xdeadBEEF", REG_DWORD, {0xEF, 0xBE, 0xAD, 0xDE}, "0xdeadbeef"},
        {"REG_DWORD", "4294967295", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, "0xffffffff"},
        {"REG_BINARY", "00ff10", REG_BINARY, {0x00, 0xFF, 0x10}, "REG_BINARY    00FF10"},
        {"REG_BINARY", "", REG_BINARY, {}, "REG_BINARY    \n"},
    };
    for (const auto& c : cases) {
        auto set = reg({"set", testKey, "v", c.type, c.data});
        ASSERT_EQ(set.status, 0) << c.type << " " << c.data << ": " << set.err;
        auto [type, bytes] = stored(u"v");
        EXPECT_EQ(type, c.storedType) << c.type << " " << c.data;
        EXPECT_EQ(bytes, c.bytes) << c.type << " " << c.data;
        // The short root name in lower case must lead to the key that was set as
        // HKEY_LOCAL_MACHINE\SOFTWARE\Test.
        auto query = reg({"query", "hklm\\software\\test", "v"});
        ASSERT_EQ(query.status, 0) << query.err;
        EXPECT_NE(query.out.find(c.shown), std::string::npos) << query.out;
    }
}

TEST_F(RegistryCommandTest, ExportPrintsTheStandardTextForm) {
    {
        // Lives in a block of its own, so the attachment ends before `export` runs on the device.
        AttachedDevice attached(device);
        HKEY key = nullptr, sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        // A string stored without its terminator, as setup programs may write it.
        std::u16string path = u"\\a \"b\"\\";
        // 7 characters make 14 bytes, with no terminator counted. The export still prints a quoted
        // string, with a backslash before each quote and each backslash.
        RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.data()),
                       DWORD(path.size() * 2));
        DWORD number = 0x2A;
        RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
        // 30 bytes do not go on one line of the export: 24 stand on the first, which ends in a
        // backslash, and 6 on the next.
        std::vector<uint8_t> blob(30, 0xAB);
        // The empty name is the key's default value, printed as @.
        RegSetValueExW(key, u"", 0, REG_BINARY, blob.data(), DWORD(blob.size()));
        // Three bytes are no whole number of UTF-16 units, so the string is printed as hex(1), the
        // 1 being REG_SZ.
        uint8_t odd[] = {'x', 0, 'y'};
        RegSetValueExW(key, u"Odd", 0, REG_SZ, odd, 3);
        RegCreateKeyExW(key, u"Inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
        RegCloseKey(sub);
        RegCloseKey(key);
    }
    auto result = reg({"export", "HKLM\\SOFTWARE\\Test"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Compared as a whole, so the order is checked too: @, Count, Odd, Path, although Path was
    // stored first.
    EXPECT_EQ(result.out,
              "Windows Registry Editor Version 5.00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
              "@=hex:ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,ab,\\\n"
              "  ab,ab,ab,ab,ab,ab\n"
              "\"Count\"=dword:0000002a\n"
              "\"Odd\"=hex(1):78,00,79\n"
              "\"Path\"=\"\\\\a \\\"b\\\"\\\\\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Inner]\n"
              "\n");
}

TEST_F(RegistryCommandTest, DeleteRemovesAValueOrAKeyWithEverythingUnderIt) {
    ASSERT_EQ(reg({"set", testKey, "a", "REG_DWORD", "1"}).status, 0);
    ASSERT_EQ(reg({"set", testKey, "b", "REG_DWORD", "2"}).status, 0);
    // Creates Deep and Deeper in one step, which gives the later deletion nested keys to go
    // through.
    ASSERT_EQ(reg({"set", std::string(testKey) + "\\Deep\\Deeper", "c", "REG_SZ", "x"}).status, 0);

    ASSERT_EQ(reg({"delete", testKey, "a"}).status, 0);
    EXPECT_NE(reg({"query", testKey, "a"}).status, 0);
    EXPECT_EQ(reg({"query", testKey, "b"}).status, 0);

    ASSERT_EQ(reg({"delete", testKey}).status, 0);
    auto gone = reg({"query", std::string(testKey) + "\\Deep\\Deeper"});
    EXPECT_NE(gone.status, 0);
    EXPECT_NE(gone.err.find("there is no key"), std::string::npos) << gone.err;
    EXPECT_EQ(reg({"query", "HKLM\\SOFTWARE"}).status, 0);
}

TEST_F(RegistryCommandTest, BadInputChangesNothing) {
    ASSERT_EQ(reg({"set", testKey, "keep", "REG_SZ", "me"}).status, 0);
    // With no key named, export prints the whole registry, which makes its text a picture to
    // compare with.
    std::string before = reg({"export"}).out;
    // Some rows sit right at a limit: 0x100000000 is one above the largest 32-bit value, and "abc"
    // leaves a digit without its partner. In the last row the doubled backslash makes an empty key
    // name.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"set", "HKXX\\a", "v", "REG_SZ", "x"}, "a key starts with HKEY_LOCAL_MACHINE"},
        {{"set", testKey, "v", "REG_TEXT", "x"}, "unknown type REG_TEXT"},
        {{"set", testKey, "v", "REG_DWORD", "12x"}, "32-bit number"},
        {{"set", testKey, "v", "REG_DWORD", "0x100000000"}, "32-bit number"},
        {{"set", testKey, "v", "REG_DWORD", ""}, "32-bit number"},
        {{"set", testKey, "v", "REG_BINARY", "abc"}, "pairs of hexadecimal digits"},
        {{"set", testKey, "v", "REG_BINARY", "zz"}, "pairs of hexadecimal digits"},
        {{"set", testKey, "v", "REG_SZ"}, "wrong arguments for set"},
        {{"query"}, "wrong arguments for query"},
        {{"export", "HKLM", "more"}, "wrong arguments for export"},
        {{"frob", testKey}, "unknown action frob"},
        {{"query", "HKLM\\SOFTWARE\\None"}, "there is no key HKEY_LOCAL_MACHINE\\SOFTWARE\\None"},
        {{"delete", "HKLM\\SOFTWARE\\None"}, "there is no key"},
        {{"delete", testKey, "none"}, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Test has no value none"},
        {{"delete", "HKLM"}, "a root key cannot be deleted"},
        {{"set", "HKLM\\a\\\\b", "v", "REG_SZ", "x"}, "HKEY_LOCAL_MACHINE\\a\\\\b"},
    };
    for (const auto& c : cases) {
        auto result = reg(c.arguments);
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in: " << result.err;
    }
    // Compared once after the loop, so a failure here does not tell which row caused it.
    EXPECT_EQ(reg({"export"}).out, before);
    auto notADevice = runWmsim({"reg", folder.path().string(), "export"});
    EXPECT_NE(notADevice.status, 0);
    EXPECT_NE(notADevice.err.find("is not a device"), std::string::npos) << notADevice.err;
}

} // namespace

namespace {

// Stores values as a program may, including what `reg set` cannot write.
void storeRaw(const fs::path& device, const std::u16string& subKey, const std::u16string& name,
              DWORD type, const std::vector<uint8_t>& bytes) {
    AttachedDevice attached(device);
    HKEY key = nullptr;
    // In a helper, ASSERT_EQ returns from the helper alone; the calling test goes on with the
    // failure recorded.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              0);
    // The size is passed as given, so odd lengths and missing terminators are handed over
    // unchanged: {'x', 0, 'y'} goes in as 3 bytes.
    ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), DWORD(bytes.size())), 0);
    RegCloseKey(key);
}

// Puts the low byte first and adds no terminator: u"a" gives 61 00. Surrogates are not checked, so
// a lone 0xD800 becomes 00 D8.
std::vector<uint8_t> utf16(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

std::string utf16File(const std::string& text) {
    // The byte order mark of little-endian UTF-16, which the order of the two bytes in the loop
    // must match.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : wince::fromUtf8(text)) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

} // namespace

TEST_F(RegistryCommandTest, AnExportImportedIntoANewDeviceGivesTheSameExport) {
    std::vector<uint8_t> terminated = utf16(u"text"), broken = utf16(u"line\r\nbreak");
    terminated.insert(terminated.end(), {0, 0});
    // Covers awkward forms: unterminated and odd-sized strings, a line break, a 3-byte REG_DWORD,
    // types given as bare numbers. The multi-string passes its length 5, since the literal would
    // otherwise end at the first zero. The order matters, because a check below picks the qword as
    // values[9].
    struct Value {
        std::u16string key, name;
        DWORD type;
        std::vector<uint8_t> bytes;
    } values[] = {
        {u"SOFTWARE\\Test", u"plain", REG_SZ, terminated},
        {u"SOFTWARE\\Test", u"unterminated", REG_SZ, utf16(u"text")},
        {u"SOFTWARE\\Test", u"line break", REG_SZ, broken},
        {u"SOFTWARE\\Test", u"lone surrogate", REG_SZ, utf16(std::u16string(1, char16_t(0xD800)))},
        {u"SOFTWARE\\Test", u"odd", REG_SZ, {'x', 0, 'y'}},
        {u"SOFTWARE\\Test", u"", REG_EXPAND_SZ, utf16(u"%x%")},
        {u"SOFTWARE\\Test", u"quote \" and \\", REG_MULTI_SZ,
         utf16(std::u16string(u"a\0b\0\0", 5))},
        {u"SOFTWARE\\Test", u"number", REG_DWORD, {1, 2, 3, 4}},
        {u"SOFTWARE\\Test", u"short number", REG_DWORD, {1, 2, 3}},
        {u"SOFTWARE\\Test", u"qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
        {u"SOFTWARE\\Test", u"own type", 0x20000, {9}},
        {u"SOFTWARE\\Test", u"nothing", REG_NONE, {}},
        {u"SOFTWARE\\Test", u"long", REG_BINARY, std::vector<uint8_t>(100, 0x5A)},
        {u"SOFTWARE\\Test\\Spaced Name\\Brackets[1]", u"ünïcode", REG_SZ, terminated},
    };
    for (const auto& value : values) {
        storeRaw(device, value.key, value.name, value.type, value.bytes);
    }
    // One value under a second root; with the 14 of the table it makes the 15 that import reports.
    ASSERT_EQ(reg({"set", "HKCU\\Other", "v", "REG_SZ", "x"}).status, 0);
    auto exported = reg({"export"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    writeFile(folder / "all.reg", exported.out);

    TemporaryFolder freshFolder;
    fs::path fresh = freshFolder / "device";
    ASSERT_EQ(runWmsim({"create", fresh.string()}).status, 0);
    auto imported = runWmsim({"reg", fresh.string(), "import", (folder / "all.reg").string()});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out,
              "imported " + (folder / "all.reg").string() + ": 9 keys and 15 values\n");
    EXPECT_EQ(runWmsim({"reg", fresh.string(), "export"}).out, exported.out);
    // Equal exports alone could hide a change that the text does not show, so two values are also
    // compared byte for byte.
    EXPECT_EQ(storedIn(fresh, u"qword"), std::make_pair(DWORD(11), values[9].bytes));
    EXPECT_EQ(storedIn(fresh, u"line break"), std::make_pair(DWORD(REG_SZ), broken));
}

TEST_F(RegistryCommandTest, ImportReadsRegeditsForms) {
    ASSERT_EQ(reg({"set", std::string(testKey) + "\\Old\\Deeper", "v", "REG_SZ", "x"}).status, 0);
    ASSERT_EQ(reg({"set", testKey, "gone", "REG_SZ", "x"}).status, 0);
    // Deleting a key or value that is not there must be no error. Other lines vary the form: a
    // short root name in lower case, spaces around =, a dword of 2 digits, and hex data split over
    // two lines, which joins to 01,02,03.
    std::string file = "Windows Registry Editor Version 5.00\r\n"
                       "\r\n"
                       "; a comment\r\n"
                       "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Old]\r\n"
                       "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Never There]\r\n"
                       "[hklm\\SOFTWARE\\Test]\r\n"
                       "\"gone\"=-\r\n"
                       "\"never there\"=-\r\n"
                       "@=\"default\"\r\n"
                       "\"n\" = dword:2a\r\n"
                       "\"bytes\"=hex:01,02,\\\r\n"
                       "    03\r\n"
                       "\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n";
    std::string expected = "Windows Registry Editor Version 5.00\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                           "@=\"default\"\n"
                           "\"bytes\"=hex:01,02,03\n"
                           "\"n\"=dword:0000002a\n"
                           "\"q\"=hex(b):01,00,00,00,00,00,00,00\n"
                           "\n";
    // Regedit writes UTF-16 with a byte order mark; an editor may add a UTF-8 one.
    for (const std::string& bytes : {file, "\xEF\xBB\xBF" + file, utf16File(file)}) {
        writeFile(folder / "in.reg", bytes);
        auto result = reg({"import", (folder / "in.reg").string()});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(reg({"export", testKey}).out, expected);
        // Puts Old back for the next round. "gone" is not restored, so later rounds delete a value
        // that is already missing.
        ASSERT_EQ(reg({"set", std::string(testKey) + "\\Old\\Deeper", "v", "REG_SZ", "x"}).status,
                  0);
    }
}

TEST_F(RegistryCommandTest, ABadRegFileIsRefusedWithItsLineAndChangesNothing) {
    // Files built on `start` delete this key before their bad line, so it would be lost if import
    // kept the changes of the lines it had read.
    ASSERT_EQ(reg({"set", std::string(testKey) + "\\Sub", "keep", "REG_SZ", "me"}).status, 0);
    std::string before = reg({"export"}).out;
    // Each file first makes changes that must not stay.
    std::string start = "Windows Registry Editor Version 5.00\n"
                        "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Sub]\n"
                        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\New]\n"
                        "\"v\"=dword:00000001\n";
    // One character over the 255 that Windows allows in a key name.
    std::string longName(256, 'k');
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"[HKLM\\a]\n", "line 1: a .reg file starts with"},
        {"REGEDIT4\n\n[HKLM\\a]\n", "line 1: a .reg file starts with"},
        {"\n\nWindows Registry Editor Version 4.00\n", "line 3: a .reg file starts with"},
        {"Windows Registry Editor Version 5.00\n\"v\"=\"x\"\n", "line 2: a value before the first"},
        {start + "\"w\"=dword:123456789\n", "line 5: dword: wants 1 to 8 hexadecimal digits"},
        {start + "\"w\"=dword:-1\n", "line 5: dword:"},
        {start + "\"w\"=hex:0,1\n", "line 5: hex data is pairs"},
        {start + "\"w\"=hex:01,zz\n", "line 5: hex data is pairs"},
        {start + "\"w\"=hex:01,\\\n  02,\n", "line 5: hex data is pairs"},
        {start + "\"w\"=hex(2:01\n", "line 5: hex(TYPE)"},
        {start + "\"w\"=hex(x):01\n", "line 5: hex(TYPE)"},
        {start + "\"w\"=\"open\n", "line 5: the closing quote is missing"},
        {start + "\"w\"=\"a\\n\"\n", "line 5: in quotes only"},
        {start + "\"w\"=\n", "line 5: the data is not"},
        {start + "\"w\\x\"=\"a\"\n", "line 5: in quotes only"},
        {start + "\"w\"=\"a\" b\n", "line 5: text after the closing quote"},
        {start + "\"w\"=text\n", "line 5: the data is not"},
        {start + "\"w\"\n", "line 5: the value's name is followed by ="},
        {start + "w=\"x\"\n", "line 5: a line is a [key]"},
        {start + "[HKLM\\a\n", "line 5: a key line ends with ]"},
        {start + "[HKXX\\a]\n", "line 5: a key starts with"},
        {start + "[-HKLM]\n", "line 5: a root key cannot be deleted"},
        {start + "[-HKLM\\b]\n\"v\"=\"x\"\n", "line 6: a value under a key that is deleted"},
        {start + "[HKLM\\a\\\\b]\n", "line 5: HKEY_LOCAL_MACHINE\\a\\\\b: "},
        {start + "[HKLM\\" + longName + "]\n", "line 5: HKEY_LOCAL_MACHINE\\" + longName + ": "},
    };
    for (const auto& c : cases) {
        writeFile(folder / "bad.reg", c.text);
        auto result = reg({"import", (folder / "bad.reg").string()});
        // 1 rather than 2, because the command line is right and the file it names is not.
        EXPECT_EQ(result.status, 1) << c.message;
        std::string where = "wmsim: " + (folder / "bad.reg").string() + " ";
        EXPECT_EQ(result.err.substr(0, where.size() + c.message.size()), where + c.message)
            << result.err;
        EXPECT_NE(result.err.find("\nwmsim: nothing was imported\n"), std::string::npos);
        EXPECT_EQ(reg({"export"}).out, before) << c.message;
    }
}

TEST_F(RegistryCommandTest, TheRegistryChannelTracesEachCallToStandardError) {
    ASSERT_EQ(reg({"set", testKey, "v", "REG_DWORD", "7"}).status, 0);
    auto traced =
        runWmsim({"reg", device.string(), "query", testKey, "v"}, {{"WINCE_DEBUG", "+reg"}});
    ASSERT_EQ(traced.status, 0) << traced.err;
    // 0x80000002 is the predefined handle value of HKEY_LOCAL_MACHINE.
    EXPECT_NE(traced.err.find("wince:reg: RegOpenKeyExW(0x80000002, \"SOFTWARE\\Test\""),
              std::string::npos)
        << traced.err;
    EXPECT_NE(traced.err.find("wince:reg: RegQueryValueExW("), std::string::npos) << traced.err;
    EXPECT_EQ(traced.err.find("wince:file:"), std::string::npos) << "the file channel is off";
    // Without a channel nothing may appear on standard error, and standard output must equal that
    // of the traced run, so tracing does not mix into the results.
    auto quiet = runWmsim({"reg", device.string(), "query", testKey, "v"}, {{"WINCE_DEBUG", {}}});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, traced.out);
}
