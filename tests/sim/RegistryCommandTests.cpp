// wmsim reg on a real device, checked through the platform's own registry calls.
#include "tests/sim/WmsimRunner.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using wmsim::test::AttachedDevice;
using wmsim::test::runWmsim;
using wmsim::test::TemporaryFolder;

constexpr char testKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Test";

class RegistryCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runWmsim({"create", device.string()}).status, 0); }

    wmsim::test::WmsimResult reg(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"reg", device.string()});
        return runWmsim(arguments);
    }

    // What the platform reads for HKLM\SOFTWARE\Test\<name>: its type and bytes.
    std::pair<DWORD, std::vector<uint8_t>> stored(const std::u16string& name) {
        AttachedDevice attached(device);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, KEY_READ, &key), 0);
        DWORD type = 0, size = 0;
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
        auto query = reg({"query", "hklm\\software\\test", "v"});
        ASSERT_EQ(query.status, 0) << query.err;
        EXPECT_NE(query.out.find(c.shown), std::string::npos) << query.out;
    }
}

TEST_F(RegistryCommandTest, ExportPrintsTheStandardTextForm) {
    {
        AttachedDevice attached(device);
        HKEY key = nullptr, sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  0);
        // A string stored without its terminator, as setup programs may write it.
        std::u16string path = u"\\a \"b\"\\";
        RegSetValueExW(key, u"Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.data()),
                       DWORD(path.size() * 2));
        DWORD number = 0x2A;
        RegSetValueExW(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
        std::vector<uint8_t> blob(30, 0xAB);
        RegSetValueExW(key, u"", 0, REG_BINARY, blob.data(), DWORD(blob.size()));
        uint8_t odd[] = {'x', 0, 'y'};
        RegSetValueExW(key, u"Odd", 0, REG_SZ, odd, 3);
        RegCreateKeyExW(key, u"Inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
        RegCloseKey(sub);
        RegCloseKey(key);
    }
    auto result = reg({"export", "HKLM\\SOFTWARE\\Test"});
    ASSERT_EQ(result.status, 0) << result.err;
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
    ASSERT_EQ(reg({"set", std::string(testKey) + "\\Deep\\Deeper", "c", "REG_SZ", "x"}).status, 0);

    ASSERT_EQ(reg({"delete", testKey, "a"}).status, 0);
    EXPECT_NE(reg({"query", testKey, "a"}).status, 0);
    EXPECT_EQ(reg({"query", testKey, "b"}).status, 0);

    ASSERT_EQ(reg({"delete", testKey}).status, 0);
    auto gone = reg({"query", std::string(testKey) + "\\Deep\\Deeper"});
    EXPECT_NE(gone.status, 0);
    EXPECT_NE(gone.err.find("cannot find"), std::string::npos) << gone.err;
    EXPECT_EQ(reg({"query", "HKLM\\SOFTWARE"}).status, 0);
}

TEST_F(RegistryCommandTest, BadInputChangesNothing) {
    ASSERT_EQ(reg({"set", testKey, "keep", "REG_SZ", "me"}).status, 0);
    std::string before = reg({"export"}).out;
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
        {{"frob", testKey}, "wrong arguments for frob"},
        {{"query", "HKLM\\SOFTWARE\\None"}, "cannot find"},
        {{"delete", "HKLM\\SOFTWARE\\None"}, "cannot find"},
        {{"delete", testKey, "none"}, "cannot find"},
        {{"delete", "HKLM"}, "a root key cannot be deleted"},
        {{"set", "HKLM\\a\\\\b", "v", "REG_SZ", "x"}, "HKEY_LOCAL_MACHINE\\a\\\\b"},
    };
    for (const auto& c : cases) {
        auto result = reg(c.arguments);
        EXPECT_NE(result.status, 0) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\" in: " << result.err;
    }
    EXPECT_EQ(reg({"export"}).out, before);
    auto notADevice = runWmsim({"reg", folder.path().string(), "export"});
    EXPECT_NE(notADevice.status, 0);
    EXPECT_NE(notADevice.err.find("is not a device"), std::string::npos) << notADevice.err;
}

} // namespace

TEST_F(RegistryCommandTest, TheRegistryChannelTracesEachCallToStandardError) {
    ASSERT_EQ(reg({"set", testKey, "v", "REG_DWORD", "7"}).status, 0);
    auto traced =
        runWmsim({"reg", device.string(), "query", testKey, "v"}, {{"WINCE_DEBUG", "+reg"}});
    ASSERT_EQ(traced.status, 0) << traced.err;
    EXPECT_NE(traced.err.find("wince:reg: RegOpenKeyExW(0x80000002, \"SOFTWARE\\Test\""),
              std::string::npos)
        << traced.err;
    EXPECT_NE(traced.err.find("wince:reg: RegQueryValueExW("), std::string::npos) << traced.err;
    EXPECT_EQ(traced.err.find("wince:file:"), std::string::npos) << "the file channel is off";
    auto quiet = runWmsim({"reg", device.string(), "query", testKey, "v"}, {{"WINCE_DEBUG", {}}});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, traced.out);
}
