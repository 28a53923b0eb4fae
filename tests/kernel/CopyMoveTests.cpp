/*
 * Copies, moves and replaces files on the fixture's device and checks the result, the last error
 * and what is left on disk. Each test puts files in place through device, calls CopyFileW,
 * MoveFileW or DeleteAndRenameFile, often with the name in another case, then reads the contents
 * back. Failures are listed in tables, with the last error set to 0xdeadbeef before each call.
 * Handles that cause sharing violations must stay open until their table is done.
 */
#include "FileFixture.h"

#include <functional>

namespace fs = std::filesystem;

using CopyMove = FileTest;

TEST_F(CopyMove, CopyHonoursFailIfExists) {
    device.writeFile(u"\\a.txt", "new");
    device.writeFile(u"\\b.txt", "old");
    SetLastError(0xdeadbeef);
    // The names differ only in case, so this is the existing b.txt and the TRUE flag must stop the
    // copy.
    EXPECT_FALSE(CopyFileW(u"\\a.txt", u"\\B.TXT", TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(device.readFile(u"\\b.txt"), "old");

    EXPECT_TRUE(CopyFileW(u"\\a.txt", u"\\B.TXT", FALSE));
    EXPECT_EQ(device.readFile(u"\\b.txt"), "new") << "replaced under its own name";
    EXPECT_TRUE(CopyFileW(u"\\A.txt", u"\\Windows\\c.txt", TRUE));
    EXPECT_EQ(device.readFile(u"\\Windows\\c.txt"), "new");
    EXPECT_EQ(device.readFile(u"\\a.txt"), "new");
    // The four entries are a.txt, b.txt, Windows and device.json; a leftover temporary file would
    // make five. The copy c.txt lies inside Windows and is not counted.
    EXPECT_EQ(entriesIn(device.root()), 4u) << "a copy left something behind"; // +device.json
}

TEST_F(CopyMove, CopyKeepsTheReadOnlyAttributeAndLargeContents) {
    std::string contents;
    // The pattern repeats every 26 bytes, which does not divide the usual block sizes, so swapped
    // blocks would show: 4096 leaves a remainder of 14.
    for (int i = 0; i < 200000; ++i)
        contents += char('a' + i % 26);
    // The attribute does not bind the handle that creates the file, so the contents can still be
    // written. That handle has to be closed before the copy, as it shares nothing.
    HANDLE file = open(u"\\big.txt", GENERIC_WRITE, CREATE_NEW, 0, FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(write(file, contents));
    CloseHandle(file);
    EXPECT_TRUE(CopyFileW(u"\\big.txt", u"\\copy.txt", TRUE));
    EXPECT_EQ(device.readFile(u"\\copy.txt"), contents);
    EXPECT_EQ(GetFileAttributesW(u"\\copy.txt") & FILE_ATTRIBUTE_READONLY,
              DWORD(FILE_ATTRIBUTE_READONLY));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CopyFileW(u"\\Windows\\..\\x", u"\\copy.txt", FALSE));
    SetLastError(0xdeadbeef);
    // FALSE permits replacing a file but does not override the read-only attribute, which the
    // target received from the first copy.
    EXPECT_FALSE(CopyFileW(u"\\big.txt", u"\\copy.txt", FALSE)) << "the target is read-only";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(CopyMove, CopyFailsWithTheDocumentedErrors) {
    device.writeFile(u"\\a.txt", "a");
    // This handle stays open through the loop, because the last two rows need w.txt to be in use.
    HANDLE writer = open(u"\\w.txt", GENERIC_WRITE, CREATE_NEW);
    struct Row {
        const char* name;
        LPCWSTR from, to;
        DWORD error;
    } rows[] = {
        {"missing source", u"\\none.txt", u"\\x.txt", ERROR_FILE_NOT_FOUND},
        {"source in a missing folder", u"\\none\\a.txt", u"\\x.txt", ERROR_PATH_NOT_FOUND},
        {"target in a missing folder", u"\\a.txt", u"\\none\\x.txt", ERROR_PATH_NOT_FOUND},
        {"a folder", u"\\Windows", u"\\x", ERROR_ACCESS_DENIED},
        {"onto a folder", u"\\a.txt", u"\\Windows", ERROR_ACCESS_DENIED},
        {"onto itself", u"\\a.txt", u"\\A.TXT", ERROR_SHARING_VIOLATION},
        {"a file being written unshared", u"\\w.txt", u"\\x.txt", ERROR_SHARING_VIOLATION},
        {"onto a file being written", u"\\a.txt", u"\\w.txt", ERROR_SHARING_VIOLATION},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        // Passing FALSE keeps an existing target from failing for that reason alone, so the folder
        // and sharing errors can be reached.
        EXPECT_FALSE(CopyFileW(row.from, row.to, FALSE)) << row.name;
        EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
    CloseHandle(writer);
    EXPECT_EQ(device.readFile(u"\\a.txt"), "a");
    // Several failing rows name this target, and none may leave even an empty file there.
    EXPECT_FALSE(device.fileExists(u"\\x.txt"));
}

TEST_F(CopyMove, MoveNeverReplacesATarget) {
    device.writeFile(u"\\a.txt", "a");
    device.writeFile(u"\\b.txt", "b");
    SetLastError(0xdeadbeef);
    // An existing target gives ERROR_ALREADY_EXISTS here, where CopyFileW reports
    // ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFileW(u"\\a.txt", u"\\B.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(device.readFile(u"\\a.txt"), "a");
    EXPECT_EQ(device.readFile(u"\\b.txt"), "b");

    EXPECT_TRUE(MoveFileW(u"\\A.TXT", u"\\Windows\\moved.txt"));
    EXPECT_FALSE(device.fileExists(u"\\a.txt"));
    EXPECT_EQ(device.readFile(u"\\Windows\\moved.txt"), "a");
}

TEST_F(CopyMove, MoveCanChangeOnlyTheCaseOfAName) {
    device.writeFile(u"\\name.txt", "n");
    // Ignoring case, the target already exists, but it is the source itself, so the rule against
    // replacing must not apply.
    EXPECT_TRUE(MoveFileW(u"\\name.txt", u"\\Name.TXT"));
    // Device lookups ignore case, so the spelling is checked on the host, whose file system must
    // tell the two names apart.
    EXPECT_TRUE(fs::exists(device.root() / "Name.TXT"));
    EXPECT_FALSE(fs::exists(device.root() / "name.txt"));
}

TEST_F(CopyMove, MoveTakesAFolderWithEverythingInIt) {
    device.writeFile(u"\\Old\\Sub\\f.txt", "f");
    EXPECT_TRUE(MoveFileW(u"\\old", u"\\Windows\\New"));
    EXPECT_EQ(device.readFile(u"\\Windows\\New\\Sub\\f.txt"), "f");
    EXPECT_FALSE(fs::exists(device.root() / "Old"));

    SetLastError(0xdeadbeef);
    // A folder cannot move below itself. Sub exists, so the refusal is about the nesting and not a
    // missing path.
    EXPECT_FALSE(MoveFileW(u"\\Windows\\New", u"\\Windows\\New\\Sub\\Inner"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(CopyMove, MoveFailsWithTheDocumentedErrors) {
    device.writeFile(u"\\a.txt", "a");
    // Sharing reading is not enough to allow a move; held.txt must still be refused while this
    // handle is open.
    HANDLE held = open(u"\\held.txt", GENERIC_WRITE, CREATE_NEW, FILE_SHARE_READ);
    struct Row {
        const char* name;
        LPCWSTR from, to;
        DWORD error;
    } rows[] = {
        {"missing source", u"\\none.txt", u"\\x.txt", ERROR_FILE_NOT_FOUND},
        {"target in a missing folder", u"\\a.txt", u"\\none\\x.txt", ERROR_PATH_NOT_FOUND},
        {"onto a folder", u"\\a.txt", u"\\Windows", ERROR_ALREADY_EXISTS},
        {"an open file", u"\\held.txt", u"\\x.txt", ERROR_SHARING_VIOLATION},
        {"the root", u"\\", u"\\x", ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(MoveFileW(row.from, row.to)) << row.name;
        EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
    CloseHandle(held);
}

TEST_F(CopyMove, DeleteAndRenameReplacesTheDestinationInOneStep) {
    device.writeFile(u"\\Settings.dat", "old");
    device.writeFile(u"\\settings.tmp", "new");
    // The destination comes first and the source second, the reverse of MoveFileW.
    EXPECT_TRUE(DeleteAndRenameFile(u"\\SETTINGS.DAT", u"\\settings.TMP"));
    EXPECT_EQ(device.readFile(u"\\Settings.dat"), "new");
    EXPECT_FALSE(device.fileExists(u"\\settings.tmp"));

    // The destination has to exist already: a missing one is an error, not a plain rename.
    struct Row {
        const char* name;
        LPCWSTR destination, source;
        DWORD error;
    } rows[] = {
        {"missing destination", u"\\none.dat", u"\\Settings.dat", ERROR_FILE_NOT_FOUND},
        {"missing source", u"\\Settings.dat", u"\\none.tmp", ERROR_FILE_NOT_FOUND},
        {"a folder", u"\\Windows", u"\\Settings.dat", ERROR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeleteAndRenameFile(row.destination, row.source)) << row.name;
        EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
    // Settings.dat is the source or the destination in each failing row, so a call that deleted
    // before checking both names would lose it here.
    EXPECT_EQ(device.readFile(u"\\Settings.dat"), "new");
}
