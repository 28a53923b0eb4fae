/*
 * Searches folders through FindFirstFileW and FindNextFileW and checks which names come back, in
 * what order and with which error the search ends. SetUp fills \List with names of mixed case,
 * with and without dots, plus a subfolder; the find helper runs a search to its end and returns
 * the names as UTF-8. Tests that need other contents add their own files, folders or links first.
 */
#include "FileFixture.h"

#include <vector>

namespace fs = std::filesystem;

namespace {

class FindFile : public FileTest {
protected:
    // The names are written out of order, so a sorted result cannot come from the order of
    // creation. The files go first because create_directory makes one level only and needs List to
    // be there.
    void SetUp() override {
        for (auto name : {u"beta.txt", u"Alpha.TXT", u"gamma.png", u"alpha2.txt", u"a.b.c",
                          u"noextension", u"\u00e9t\u00e9.txt", u"Zeta.txt"}) {
            device.writeFile(u"\\List\\" + std::u16string(name), "x");
        }
        fs::create_directory(device.root() / "List" / "Folder");
    }

    // Every name FindFirstFileW/FindNextFileW report, in order; the error that ended it.
    std::vector<std::string> find(LPCWSTR pattern, DWORD* end = nullptr) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        SetLastError(0xdeadbeef);
        HANDLE search = FindFirstFileW(pattern, &data);
        if (search == INVALID_HANDLE_VALUE) {
            // No search was opened, so there is nothing to close and the error is that of
            // FindFirstFileW itself.
            if (end)
                *end = GetLastError();
            return names;
        }
        // FindFirstFileW has already filled data with the first match, so it is recorded before
        // asking for the next.
        do {
            names.push_back(wince::toUtf8(data.cFileName));
        } while (FindNextFileW(search, &data));
        // Read before FindClose, which could change the last error.
        if (end)
            *end = GetLastError();
        EXPECT_TRUE(FindClose(search));
        return names;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(FindFile, ReportsMatchesSortedWithoutRegardToCase) {
    struct Row {
        LPCWSTR pattern;
        Names names;
    } rows[] = {
        {u"\\List\\*",
         {"a.b.c", "Alpha.TXT", "alpha2.txt", "beta.txt", "Folder", "gamma.png", "noextension",
          "Zeta.txt", "\xc3\xa9t\xc3\xa9.txt"}},
        {u"\\list\\*.*",
         {"a.b.c", "Alpha.TXT", "alpha2.txt", "beta.txt", "Folder", "gamma.png", "noextension",
          "Zeta.txt", "\xc3\xa9t\xc3\xa9.txt"}},
        {u"\\LIST\\*.txt",
         {"Alpha.TXT", "alpha2.txt", "beta.txt", "Zeta.txt", "\xc3\xa9t\xc3\xa9.txt"}},
        {u"\\List\\alpha?.txt", {"alpha2.txt"}},
        {u"\\List\\?????.*", {"Alpha.TXT", "gamma.png"}},
        {u"\\List\\a*", {"a.b.c", "Alpha.TXT", "alpha2.txt"}},
        {u"\\List\\*a*a*", {"Alpha.TXT", "alpha2.txt", "gamma.png"}},
        {u"\\List\\*.b.*", {"a.b.c"}},
        {u"\\List\\BETA.TXT", {"beta.txt"}},
        {u"/List/folder", {"Folder"}},
        {u"\\List\\\u00c9T\u00c9.TXT", {"\xc3\xa9t\xc3\xa9.txt"}},
        {u"\\List", {"List"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(find(row.pattern), row.names) << wince::toUtf8(row.pattern);
    }
}

TEST_F(FindFile, EndsWithNoMoreFilesAndNeverReportsDotEntries) {
    DWORD end = 0;
    // With no "." or ".." to report, an empty folder fails on the first call. Once it holds a
    // file, the search opens and ends with ERROR_NO_MORE_FILES instead.
    auto names = find(u"\\List\\Folder\\*", &end);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(end, DWORD(ERROR_FILE_NOT_FOUND)) << "an empty folder has no match";

    device.writeFile(u"\\List\\Folder\\only", "x");
    names = find(u"\\List\\Folder\\*", &end);
    EXPECT_EQ(names, Names{"only"});
    EXPECT_EQ(end, DWORD(ERROR_NO_MORE_FILES));
}

TEST_F(FindFile, FailsForMissingFoldersAndMissingNames) {
    // A trailing backslash leaves no name to look for. A file cannot serve as the folder, ".." may
    // not climb above the root, and wildcards belong only in the last part of the path.
    struct Row {
        LPCWSTR pattern;
        DWORD error;
    } rows[] = {
        {u"\\List\\*.jpg", ERROR_FILE_NOT_FOUND}, {u"\\List\\", ERROR_FILE_NOT_FOUND},
        {u"\\none\\*", ERROR_PATH_NOT_FOUND},     {u"\\List\\beta.txt\\*", ERROR_PATH_NOT_FOUND},
        {u"\\..\\*", ERROR_BAD_PATHNAME},         {u"\\Li*\\*", ERROR_INVALID_NAME},
    };
    for (const auto& row : rows) {
        DWORD end = 0;
        EXPECT_TRUE(find(row.pattern, &end).empty()) << wince::toUtf8(row.pattern);
        EXPECT_EQ(end, row.error) << wince::toUtf8(row.pattern);
    }
}

TEST_F(FindFile, FillsAttributesAndSizes) {
    device.writeFile(u"\\Sized\\five.bin", "12345");
    fs::create_directory(device.root() / "Sized" / "Sub");
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(u"\\Sized\\*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"five.bin");
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // The high half counts steps of 2^32 * 100 ns, about 430 seconds, so a time that was never
    // filled in would leave it 0.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    ASSERT_TRUE(FindNextFileW(search, &data));
    EXPECT_EQ(std::u16string(data.cFileName), u"Sub");
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // After this the handle is dead: both the next search call and a second close must report it
    // as invalid.
    FindClose(search);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FindFile, LeavesOutLinksThatLeadOutsideTheRoot) {
    // One link leads out of the device root and one stays inside. The inner one is listed under
    // its own name.
    fs::create_directory_symlink(outside(), device.root() / "List" / "escape");
    fs::create_symlink(device.root() / "List" / "beta.txt", device.root() / "List" / "link.txt");
    auto names = find(u"\\List\\*.txt");
    EXPECT_EQ(names, (Names{"Alpha.TXT", "alpha2.txt", "beta.txt", "link.txt", "Zeta.txt",
                            "\xc3\xa9t\xc3\xa9.txt"}));
    // The pattern above could not have matched this name, so the outward link is asked for
    // directly and must not be found.
    EXPECT_TRUE(find(u"\\List\\escape").empty());
}
