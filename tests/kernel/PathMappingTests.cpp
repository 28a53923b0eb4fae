/*
 * Checks how device paths turn into host files below the device's root folder, and back. Most
 * tests go through the ordinary file calls and then look at the host folder directly, to see what
 * was really created or left alone; the last one calls the translation functions themselves. The
 * rules covered are case-insensitive matching, refusal of dot components and of links that leave
 * the root, and forbidden or overlong names. Refusals are checked by error code as well, with the
 * last error set to a marker beforehand.
 */
#include "FileFixture.h"
#include "platform/kernel/Paths.h"

#include <functional>

namespace fs = std::filesystem;

using PathMapping = FileTest;

TEST_F(PathMapping, MatchesComponentsWithoutRegardToCaseAndKeepsTheirCase) {
    ASSERT_TRUE(CreateDirectoryW(u"\\Program Files", nullptr));
    // The parent is spelled in lower case here. It must match the existing folder and not create a
    // second one beside it, which a case-sensitive host would allow.
    ASSERT_TRUE(CreateDirectoryW(u"\\program files\\Haltora", nullptr));
    HANDLE file = open(u"\\PROGRAM FILES\\haltora\\Data.TXT", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(write(file, "hello"));
    CloseHandle(file);

    // The host shows each component as it was spelled when it was created, not as later calls
    // spelled it.
    EXPECT_TRUE(fs::exists(device.root() / "Program Files" / "Haltora" / "Data.TXT"));
    // Forward slashes and backslashes may be mixed within one path.
    file = open(u"/program FILES/HALTORA\\data.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(readRest(file), "hello");
    CloseHandle(file);
}

TEST_F(PathMapping, PrefersTheExactNameWhenTwoDifferOnlyInCase) {
    device.writeFile(u"\\Windows\\font.ttf", "lower");
    device.writeFile(u"\\Windows\\FONT.TTF", "upper");
    // The first two spellings match a file exactly and must get that one. The third matches
    // neither, and the expected answer is then fixed as FONT.TTF, so the choice does not depend on
    // the order in which the host lists the folder.
    for (auto [path, expected] :
         {std::pair{u"\\Windows\\FONT.TTF", "upper"}, std::pair{u"\\Windows\\font.ttf", "lower"},
          std::pair{u"\\Windows\\Font.ttf", "upper"}}) {
        HANDLE file = open(path, GENERIC_READ, OPEN_EXISTING);
        EXPECT_EQ(readRest(file), expected);
        CloseHandle(file);
    }
}

TEST_F(PathMapping, DotComponentsAreBadPathsAndTouchNothing) {
    auto escape = outside();
    // Dot components are refused outright and not resolved: \.\x.txt and /Windows/../x.txt would
    // stay inside the root and still fail.
    for (LPCWSTR path : {u"\\..\\outside\\x.txt", u"\\Windows\\..\\..\\outside\\x.txt",
                         u"\\.\\x.txt", u"..", u"\\Windows\\.", u"/Windows/../x.txt"}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(open(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_PATHNAME)) << wince::toUtf8(path);
    }
    // CREATE_ALWAYS would have left a file behind for any path that got through, so the empty
    // folder and the missing x.txt show that the refusal came before the file was created.
    EXPECT_EQ(entriesIn(escape), 0u);
    EXPECT_FALSE(fs::exists(device.root() / "x.txt"));
}

TEST_F(PathMapping, LinksThatLeaveTheRootAreBadPathsForEveryCall) {
    auto escape = outside();
    std::ofstream(escape / "secret.txt") << "keep";
    fs::create_directory_symlink(escape, device.root() / "escape");
    // A relative target counts from the folder that holds the link: from Windows one step up is
    // the root, the second leaves it, and outside lies beside it.
    fs::create_directory_symlink("../../outside", device.root() / "Windows" / "relative");
    fs::create_symlink(escape / "secret.txt", device.root() / "secret.txt");
    // The target does not exist, so the link has to be judged by where it points and not by
    // whether it can be opened. Otherwise OPEN_ALWAYS would create the file outside.
    fs::create_symlink(escape / "new.txt", device.root() / "dangling.txt");
    // A link inside the root that leads to one going out.
    fs::create_symlink(device.root() / "secret.txt", device.root() / "Windows" / "chain.txt");
    device.writeFile(u"\\inside.txt", "x");

    // The listing row fills this in, so it has to outlive the table of calls.
    WIN32_FIND_DATAW found;
    struct Row {
        const char* name;
        std::function<bool()> call; // true when the call failed
    } rows[] = {
        {"create in a linked folder",
         [&] {
             return open(u"\\escape\\new.txt", GENERIC_WRITE, CREATE_NEW) == INVALID_HANDLE_VALUE;
         }},
        {"relative link",
         [&] {
             return open(u"\\windows\\RELATIVE\\new.txt", GENERIC_WRITE, CREATE_ALWAYS) ==
                    INVALID_HANDLE_VALUE;
         }},
        {"overwrite a linked file",
         [&] {
             return open(u"\\secret.txt", GENERIC_WRITE, CREATE_ALWAYS) == INVALID_HANDLE_VALUE;
         }},
        {"create through a dangling link",
         [&] {
             return open(u"\\dangling.txt", GENERIC_WRITE, OPEN_ALWAYS) == INVALID_HANDLE_VALUE;
         }},
        {"chain of links",
         [&] {
             return open(u"\\Windows\\chain.txt", GENERIC_READ, OPEN_EXISTING) ==
                    INVALID_HANDLE_VALUE;
         }},
        {"attributes", [&] { return GetFileAttributesW(u"\\escape") == INVALID_FILE_ATTRIBUTES; }},
        {"delete", [&] { return !DeleteFileW(u"\\escape\\secret.txt"); }},
        {"copy out", [&] { return !CopyFileW(u"\\inside.txt", u"\\escape\\copy.txt", FALSE); }},
        {"copy in", [&] { return !CopyFileW(u"\\secret.txt", u"\\copy.txt", FALSE); }},
        {"make a folder", [&] { return !CreateDirectoryW(u"\\escape\\folder", nullptr); }},
        {"move out", [&] { return !MoveFileW(u"\\Windows", u"\\escape\\Windows"); }},
        {"list", [&] { return FindFirstFileW(u"\\escape\\*", &found) == INVALID_HANDLE_VALUE; }},
    };
    // The calls report failure in different ways, by an invalid handle, a false result or invalid
    // attributes. Each row turns its own into true, so one loop can check them all for the same
    // error.
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_TRUE(row.call()) << row.name;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_PATHNAME)) << row.name;
    }
    // Only secret.txt may be in the outside folder: a create, copy or move that slipped through
    // would raise the count, and a delete would lower it.
    EXPECT_EQ(entriesIn(escape), 1u);
    std::ifstream secret(escape / "secret.txt");
    std::string text;
    secret >> text;
    EXPECT_EQ(text, "keep");
    // The refused move must leave its source in place, and the refused copy must leave no target
    // behind.
    EXPECT_TRUE(fs::exists(device.root() / "Windows"));
    EXPECT_FALSE(fs::exists(device.root() / "copy.txt"));
}

TEST_F(PathMapping, LinksThatStayInsideTheRootWork) {
    // The link is also reached in another case, as \system, so link names follow the same matching
    // rule as folders and files.
    fs::create_directory_symlink(device.root() / "Windows", device.root() / "System");
    HANDLE file = open(u"\\system\\note.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(device.root() / "Windows" / "note.txt"));
}

TEST_F(PathMapping, RefusesNamesTheFileSystemCannotHold) {
    // The host could store these characters, so the refusal has to come from the path rules. The
    // last path holds a control character, a tab.
    for (LPCWSTR path : {u"\\a<b.txt", u"\\a|b", u"\\what?.txt", u"\\star*", u"\\a\"b", u"\\c:d",
                         u"\\tab\there"}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(open(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_NAME)) << wince::toUtf8(path);
    }
    // With the leading backslash the path is MAX_PATH + 1 characters long. That gets an error of
    // its own, not the one for a bad character.
    std::u16string tooLong = u"\\" + std::u16string(MAX_PATH, u'a');
    SetLastError(0xdeadbeef);
    EXPECT_EQ(open(tooLong.c_str(), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(PathMapping, TranslatesBetweenDeviceAndHostPaths) {
    device.writeFile(u"\\Windows\\DejaVu.ttf", "x");
    uint32_t error = 0xdeadbeef;
    // The expected path starts from the canonical root, because the root itself may be reached
    // through a link. The name comes back as stored on the host, not as asked for.
    EXPECT_EQ(wince::kernel::hostPathOf(u"\\WINDOWS\\dejavu.TTF", &error),
              fs::canonical(device.root()) / "Windows" / "DejaVu.ttf");
    EXPECT_EQ(error, uint32_t(ERROR_SUCCESS));
    // A missing file in an existing folder and a missing folder give different errors, and both
    // give no path.
    EXPECT_TRUE(wince::kernel::hostPathOf(u"\\Windows\\none.ttf", &error).empty());
    EXPECT_EQ(error, uint32_t(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(wince::kernel::hostPathOf(u"\\none\\none.ttf", &error).empty());
    EXPECT_EQ(error, uint32_t(ERROR_PATH_NOT_FOUND));

    EXPECT_EQ(wince::kernel::devicePathOf(device.root() / "Windows" / "DejaVu.ttf"),
              u"\\Windows\\DejaVu.ttf");
    // The root maps to a single backslash, the one device path that ends in a separator.
    EXPECT_EQ(wince::kernel::devicePathOf(device.root()), u"\\");
    EXPECT_EQ(wince::kernel::devicePathOf(outside() / "x"), u"");
}
