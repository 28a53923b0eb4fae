/*
 * Opens files through the fixture and checks which combinations of disposition, access, attributes
 * and sharing succeed. Tables drive most of it: a row prepares or names a file, open is called
 * with the last error set to 0xdeadbeef, and the handle and error are compared with the row.
 * Contents are read back afterwards, because a refused open must not have emptied the file.
 * Handles are closed between rows, since one left open would change the sharing result of the
 * next.
 */
#include "FileFixture.h"

#include <functional>

namespace fs = std::filesystem;

using OpeningFiles = FileTest;

TEST_F(OpeningFiles, DispositionsFollowThePlatformsRules) {
    // Success does not always mean a last error of 0. CREATE_ALWAYS and OPEN_ALWAYS on an existing
    // file open it and still report ERROR_ALREADY_EXISTS, which is how a caller learns that the
    // file was there before.
    struct Row {
        DWORD creation;
        bool exists;
        bool opens;
        DWORD error;          // last error after the call
        std::string contents; // of the file afterwards
    } rows[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, ""},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    for (const auto& row : rows) {
        // Removing the file first makes each row independent of the one before; removing a missing
        // file is not an error.
        fs::remove(device.hostPath(u"\\f.txt"));
        if (row.exists)
            device.writeFile(u"\\f.txt", "old");
        SetLastError(0xdeadbeef);
        HANDLE file = open(u"\\f.txt", GENERIC_READ | GENERIC_WRITE, row.creation);
        // The error is saved at once, before building the message or closing the handle can change
        // it.
        DWORD error = GetLastError();
        std::string what = "disposition " + std::to_string(row.creation) +
                           (row.exists ? " on an existing file" : " on a missing file");
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, row.opens) << what;
        EXPECT_EQ(error, row.error) << what;
        CloseHandle(file);
        // The file is there afterwards if it was there before or the open made it. OPEN_EXISTING
        // on a missing file has neither, so nothing may be created.
        EXPECT_EQ(device.fileExists(u"\\f.txt"), row.exists || row.opens) << what;
        if (device.fileExists(u"\\f.txt")) {
            EXPECT_EQ(device.readFile(u"\\f.txt"), row.contents) << what;
        }
    }
}

TEST_F(OpeningFiles, FailsWithTheDocumentedErrors) {
    // This file serves two rows: as a path component that is not a folder, and as the target of a
    // truncation without write access.
    device.writeFile(u"\\Windows\\plain.txt", "x");
    struct Row {
        const char* name;
        LPCWSTR path;
        DWORD access;
        DWORD creation;
        DWORD error;
    } rows[] = {
        {"missing folder", u"\\none\\f.txt", GENERIC_WRITE, CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"file used as a folder", u"\\Windows\\plain.txt\\f.txt", GENERIC_WRITE, CREATE_ALWAYS,
         ERROR_PATH_NOT_FOUND},
        {"a folder", u"\\Windows", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"the root", u"\\", GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"no disposition", u"\\f.txt", GENERIC_READ, 0, ERROR_INVALID_PARAMETER},
        {"unknown disposition", u"\\f.txt", GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
        {"truncate without write access", u"\\Windows\\plain.txt", GENERIC_READ, TRUNCATE_EXISTING,
         ERROR_INVALID_PARAMETER},
        {"no path", nullptr, GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"empty path", u"", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& row : rows) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(open(row.path, row.access, row.creation), INVALID_HANDLE_VALUE) << row.name;
        EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
    // The refused TRUNCATE_EXISTING must fail before it touches the contents.
    EXPECT_EQ(device.readFile(u"\\Windows\\plain.txt"), "x");
}

TEST_F(OpeningFiles, ReadOnlyFilesRefuseWritingAndTruncation) {
    HANDLE file = open(u"\\ro.txt", GENERIC_WRITE, CREATE_NEW, 0, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(write(file, "kept")); // the handle that made it may still write
    CloseHandle(file);
    // The archive attribute comes on top of the one asked for at creation.
    EXPECT_EQ(GetFileAttributesW(u"\\ro.txt"),
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    // The second pair asks only for reading, yet CREATE_ALWAYS would empty the file, so it is
    // refused like an open for writing.
    for (auto [access, creation] : {std::pair{DWORD(GENERIC_WRITE), DWORD(OPEN_EXISTING)},
                                    std::pair{DWORD(GENERIC_READ), DWORD(CREATE_ALWAYS)}}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(open(u"\\ro.txt", access, creation), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    file = open(u"\\ro.txt", GENERIC_READ, OPEN_EXISTING);
    // Reading is still allowed, and "kept" shows that the refused CREATE_ALWAYS did not truncate.
    EXPECT_EQ(readRest(file), "kept");
    CloseHandle(file);
}

TEST_F(OpeningFiles, SharingModesAreEnforcedBetweenOpenHandles) {
    device.writeFile(u"\\shared.txt", "data");
    const DWORD read = GENERIC_READ, write = GENERIC_WRITE, both = read | write;
    const DWORD shareRead = FILE_SHARE_READ, shareWrite = FILE_SHARE_WRITE;
    // The check runs both ways: each handle's access must be covered by the other's share mode.
    // With a first handle that writes and a second that reads, the second must itself share
    // writing. With FILE_SHARE_READ alone it fails; adding FILE_SHARE_WRITE lets it open. An
    // access of 0 needs no sharing from the other side and blocks nobody.
    struct Row {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    } rows[] = {
        {read, 0, read, shareRead, false},          // the first shares nothing
        {read, shareRead, read, shareRead, true},   // readers that share reading
        {read, shareRead, write, shareRead, false}, // the first does not share writing
        {read, shareRead | shareWrite, write, shareRead, true},
        {write, shareRead, read, shareRead, false}, // the second does not share the first's writing
        {write, shareRead, read, shareRead | shareWrite, true},
        {both, shareRead | shareWrite, both, shareRead | shareWrite, true},
        {0, 0, both, 0, true}, // a query handle uses nothing
        {both, 0, 0, 0, true},
    };
    for (const auto& row : rows) {
        HANDLE first = open(u"\\shared.txt", row.firstAccess, OPEN_EXISTING, row.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        SetLastError(0xdeadbeef);
        // The other spelling shows that sharing is tracked by file and not by the name used to
        // open it.
        HANDLE second = open(u"\\SHARED.TXT", row.secondAccess, OPEN_EXISTING, row.secondShare);
        // Shifting by 30 leaves the two generic access bits as a small number: 2 for reading, 1
        // for writing, 3 for both.
        std::string what = "first " + std::to_string(row.firstAccess >> 30) + "/" +
                           std::to_string(row.firstShare) + ", second " +
                           std::to_string(row.secondAccess >> 30) + "/" +
                           std::to_string(row.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, row.secondOpens) << what;
        if (!row.secondOpens) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << what;
        }
        CloseHandle(second);
        CloseHandle(first);
    }
}

TEST_F(OpeningFiles, ASharingViolationLeavesTheFileAsItWas) {
    device.writeFile(u"\\held.txt", "keep");
    HANDLE held = open(u"\\held.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ);
    // CREATE_ALWAYS would empty the file, so the sharing check has to come before the truncation.
    EXPECT_EQ(open(u"\\held.txt", GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(device.readFile(u"\\held.txt"), "keep");
    CloseHandle(held);
    // Closing the handle lifts the restriction.
    HANDLE now = open(u"\\held.txt", GENERIC_WRITE, CREATE_ALWAYS);
    // The same open that failed above now succeeds, so the closed handle no longer counts against
    // it.
    EXPECT_NE(now, INVALID_HANDLE_VALUE);
    CloseHandle(now);
}
