/*
 * Checks the calls that work on paths rather than on open handles: asking for attributes, making
 * and removing folders, and deleting files. Each test goes through a table of paths or calls in
 * which an error of 0 means that no error is expected, and reads the last error right after a
 * failed call. Some tables are sequences in which a row relies on what an earlier one did, so
 * their order matters. The folder and delete tests end by looking at the host folder behind the
 * device, to see what really remained.
 */
#include "FileFixture.h"

#include <functional>

namespace fs = std::filesystem;

using FileSystem = FileTest;

TEST_F(FileSystem, AttributesTellFilesFromFoldersAndMissingFromBadPaths) {
    device.writeFile(u"\\Windows\\f.txt", "x");
    // Paths match without regard to case. A missing last name in an existing folder gives
    // ERROR_FILE_NOT_FOUND; a missing folder on the way, or a file used as one, gives
    // ERROR_PATH_NOT_FOUND.
    struct Row {
        LPCWSTR path;
        DWORD attributes;
        DWORD error;
    } rows[] = {
        {u"\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\windows", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"\\Windows\\F.TXT", FILE_ATTRIBUTE_ARCHIVE, 0},
        {u"\\Windows\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {u"\\none\\none.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"\\Windows\\f.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {nullptr, INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        // A null path is a row of its own and cannot be converted for the message.
        std::string what = row.path ? wince::toUtf8(row.path) : "null";
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileAttributesW(row.path), row.attributes) << what;
        if (row.error) {
            EXPECT_EQ(GetLastError(), row.error) << what;
        }
    }
}

TEST_F(FileSystem, FoldersAreMadeAndRemovedAsThePlatformSays) {
    device.writeFile(u"\\Windows\\f.txt", "x");
    // The calls are stored as functions so that they run one by one in the loop, each with its own
    // last error. The rows build on each other: the first makes \Data, the second collides with it
    // as \DATA, and the last removes it as \data.
    struct Row {
        const char* name;
        std::function<BOOL()> call;
        DWORD error; // 0: the call succeeds
    } rows[] = {
        {"make", [] { return CreateDirectoryW(u"\\Data", nullptr); }, 0},
        {"make again in another case", [] { return CreateDirectoryW(u"\\DATA", nullptr); },
         ERROR_ALREADY_EXISTS},
        {"make over a file", [] { return CreateDirectoryW(u"\\windows\\F.txt", nullptr); },
         ERROR_ALREADY_EXISTS},
        {"make the root", [] { return CreateDirectoryW(u"\\", nullptr); }, ERROR_ALREADY_EXISTS},
        {"make without the parent", [] { return CreateDirectoryW(u"\\a\\b", nullptr); },
         ERROR_PATH_NOT_FOUND},
        {"remove a full folder", [] { return RemoveDirectoryW(u"\\Windows"); },
         ERROR_DIR_NOT_EMPTY},
        {"remove a file", [] { return RemoveDirectoryW(u"\\Windows\\f.txt"); }, ERROR_DIRECTORY},
        {"remove a missing folder", [] { return RemoveDirectoryW(u"\\none"); },
         ERROR_FILE_NOT_FOUND},
        {"remove the root", [] { return RemoveDirectoryW(u"\\"); }, ERROR_ACCESS_DENIED},
        {"remove", [] { return RemoveDirectoryW(u"\\data"); }, 0},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        // The BOOL is compared with a bool, so success has to be exactly TRUE, that is 1.
        EXPECT_EQ(row.call(), row.error == 0) << row.name;
        if (row.error) {
            EXPECT_EQ(GetLastError(), row.error) << row.name;
        }
    }
    EXPECT_FALSE(fs::exists(device.root() / "Data"));
    EXPECT_TRUE(fs::exists(device.root() / "Windows" / "f.txt"));
}

TEST_F(FileSystem, DeleteFileRefusesFoldersReadOnlyAndOpenFiles) {
    device.writeFile(u"\\open.txt", "x");
    device.writeFile(u"\\gone.txt", "x");
    // The read-only attribute is set at creation, where the new handle may still write. Closing
    // that handle leaves the attribute as the only reason to refuse the delete.
    HANDLE ro = open(u"\\ro.txt", GENERIC_WRITE, CREATE_NEW, 0, FILE_ATTRIBUTE_READONLY);
    CloseHandle(ro);
    HANDLE held = open(u"\\open.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    // The first row deletes gone.txt under another case, so the second finds it missing; swapped,
    // they would fail.
    struct Row {
        LPCWSTR path;
        DWORD error;
    } rows[] = {
        {u"\\GONE.txt", 0},
        {u"\\gone.txt", ERROR_FILE_NOT_FOUND},
        {u"\\none\\x.txt", ERROR_PATH_NOT_FOUND},
        {u"\\Windows", ERROR_ACCESS_DENIED},
        {u"\\ro.txt", ERROR_ACCESS_DENIED},
        {u"\\open.txt", ERROR_SHARING_VIOLATION},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DeleteFileW(row.path), row.error == 0) << wince::toUtf8(row.path);
        if (row.error) {
            EXPECT_EQ(GetLastError(), row.error) << wince::toUtf8(row.path);
        }
    }
    // Once the handle is closed the same delete succeeds, so the open handle was all that stood in
    // its way.
    CloseHandle(held);
    EXPECT_TRUE(DeleteFileW(u"\\open.txt"));
    EXPECT_TRUE(fs::exists(device.root() / "ro.txt"));
}
