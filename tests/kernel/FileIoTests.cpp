/*
 * Exercises reading, writing, seeking and resizing through open handles, on the device that the
 * fixture gives to each test. Contents are put in place either through the handle or by the
 * device, and results are read back from the calls or, after the handles close, from the device.
 * Where an error code matters, the last error is first set to a marker value, so a code left over
 * from an earlier call cannot pass for the expected one. Failed calls are also checked for what
 * they must leave alone, such as the file pointer, the contents or a search that is still open.
 */
#include "FileFixture.h"

using FileIo = FileTest;

TEST_F(FileIo, ReadsWritesAndMovesThePointer) {
    HANDLE file = open(u"\\io.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(write(file, "0123456789"));
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);

    // With 10 bytes in the file, -3 from the end gives 10 - 3 = 7 and leaves "789" to read.
    // Position 15 lies past the end: the seek succeeds, and reading there gives nothing.
    struct Row {
        LONG distance;
        DWORD method;
        DWORD position;
        std::string rest;
    } rows[] = {
        {0, FILE_BEGIN, 0, "0123456789"}, {4, FILE_BEGIN, 4, "456789"}, {-3, FILE_END, 7, "789"},
        {-5, FILE_CURRENT, 5, "56789"},   {10, FILE_BEGIN, 10, ""},     {15, FILE_BEGIN, 15, ""},
    };
    for (const auto& row : rows) {
        // readRest moves the pointer, so a relative row first goes to a known place, the end: 10 -
        // 5 = 5.
        if (row.method == FILE_CURRENT)
            SetFilePointer(file, 0, nullptr, FILE_END);
        EXPECT_EQ(SetFilePointer(file, row.distance, nullptr, row.method), row.position)
            << row.distance << " from " << row.method;
        EXPECT_EQ(readRest(file), row.rest) << row.distance << " from " << row.method;
    }
    CloseHandle(file);
}

TEST_F(FileIo, ReadingAtTheEndSucceedsWithNothing) {
    device.writeFile(u"\\short.txt", "ab");
    HANDLE file = open(u"\\short.txt", GENERIC_READ, OPEN_EXISTING);
    char buffer[8];
    // Starts at 99 so that both counts must come from ReadFile. The first read asks for 8 bytes
    // and gets the 2 there are; the second starts at the end and still returns TRUE, with 0.
    DWORD n = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 8, &n, nullptr));
    EXPECT_EQ(n, 2u);
    EXPECT_TRUE(ReadFile(file, buffer, 8, &n, nullptr));
    EXPECT_EQ(n, 0u);
    CloseHandle(file);
}

TEST_F(FileIo, SeekingBeforeTheStartFails) {
    device.writeFile(u"\\s.txt", "abc");
    HANDLE file = open(u"\\s.txt", GENERIC_READ, OPEN_EXISTING);
    // From position 2, moving by -3 would give -1. The call fails and the pointer stays at 2.
    SetFilePointer(file, 2, nullptr, FILE_BEGIN);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 2u) << "the pointer moved";
    SetLastError(0xdeadbeef);
    // 3 is none of FILE_BEGIN, FILE_CURRENT and FILE_END, which are 0, 1 and 2.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(file);
}

TEST_F(FileIo, SixtyFourBitPositionsUseTheHighHalf) {
    HANDLE file = open(u"\\big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    // The high half goes in and comes back through the same variable: 1 and 16 stand for
    // 4294967296 + 16.
    LONG high = 1;
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    ASSERT_TRUE(SetEndOfFile(file)); // sparse: 4 GiB + 16 bytes
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 16u);
    EXPECT_EQ(sizeHigh, 1u);
    // Both halves together form one signed distance: high -1 with low -16 is -16 in 64 bits. From
    // 4 GiB + 16 that leads to exactly 4 GiB, reported as low 0 and high 1.
    high = -1;
    EXPECT_EQ(SetFilePointer(file, -16, &high, FILE_CURRENT), 0u);
    EXPECT_EQ(high, 1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER)
        << "a 32-bit caller cannot be told the position";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // With the low half -1 (0xFFFFFFFF) the distance is 2^63 - 1, and adding the file's size
    // overflows a signed 64-bit position.
    high = 0x7FFFFFFF; // beyond the largest position there is
    SetLastError(0xdeadbeef);
    EXPECT_EQ(SetFilePointer(file, -1, &high, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Moving by 0 asks for the position, still 4 GiB after the two refused seeks.
    high = 0;
    EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_CURRENT), 0u);
    EXPECT_EQ(high, 1) << "the pointer moved";
    CloseHandle(file);
}

TEST_F(FileIo, SetEndOfFileCutsOrGrowsAtThePointer) {
    device.writeFile(u"\\cut.txt", "abcdef");
    HANDLE file = open(u"\\cut.txt", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    SetFilePointer(file, 3, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 3u);
    // Growing from 3 to 5 bytes fills the gap with zeros. The expected string below needs its
    // explicit length, since a plain literal would end at the first zero.
    SetFilePointer(file, 5, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    EXPECT_EQ(device.readFile(u"\\cut.txt"), std::string("abc\0\0", 5));
}

TEST_F(FileIo, HandlesWithoutTheAccessAreRefused) {
    device.writeFile(u"\\a.txt", "abc");
    // Each handle shares reading and writing, so the two can be open on the file together and only
    // their own access can refuse a call.
    HANDLE reader =
        open(u"\\a.txt", GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    HANDLE writer =
        open(u"\\a.txt", GENERIC_WRITE, OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE);
    char buffer[4];
    DWORD n = 7;
    // The two calls run while the array is being filled, before the loop looks at their results.
    struct Row {
        const char* name;
        BOOL result;
    } rows[] = {
        {"write on a reader", WriteFile(reader, "x", 1, &n, nullptr)},
        {"read on a writer", ReadFile(writer, buffer, 4, &n, nullptr)},
    };
    for (const auto& row : rows)
        EXPECT_FALSE(row.result) << row.name;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    CloseHandle(reader);
    CloseHandle(writer);
    EXPECT_EQ(device.readFile(u"\\a.txt"), "abc");
}

TEST_F(FileIo, BadHandlesFailWithInvalidHandle) {
    HANDLE closed = open(u"\\c.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_TRUE(CloseHandle(closed));
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(u"\\*", &data);
    char buffer[4];
    DWORD n;
    // The marker is set again before each call, so each one has to report the error itself. The
    // last entry is a live search handle, which these file calls must refuse like the stale and
    // made-up ones.
    for (HANDLE bad :
         {closed, INVALID_HANDLE_VALUE, HANDLE(nullptr), HANDLE(uintptr_t(12345)), search}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CloseHandle(bad)) << bad;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << bad;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(ReadFile(bad, buffer, 4, &n, nullptr)) << bad;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << bad;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE) << bad;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE)) << bad;
    }
    EXPECT_TRUE(FindClose(search)) << "CloseHandle must not have closed the search";
}
