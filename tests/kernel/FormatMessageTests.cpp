/*
 * Checks the system message texts that FormatMessageW gives for error codes. One group of tests
 * has the call allocate the buffer, through allocatedText, and compares texts and lengths; another
 * passes its own buffer to try sizes, line breaks and the flags that choose the source. The list
 * of codes comes from scanning winerror.h, so a code added there without a text makes a test fail.
 */
#include "HeaderScan.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// FORMAT_MESSAGE_IGNORE_INSERTS keeps marks such as %1 in the text as they are; no arguments are
// passed that could replace them.
constexpr DWORD systemText =
    FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// Makes UTF-16 text printable in test messages. Anything outside ASCII becomes '?', so two texts
// that differ only there compare equal.
std::string narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// The system's text as the shell asks for it: a LocalAlloc'd buffer.
std::u16string allocatedText(DWORD code, DWORD* result = nullptr) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
    // that the call fills in, hence the cast below. It starts null so that a failed call gives an
    // empty string.
    LPWSTR text = nullptr;
    DWORD length =
        FormatMessageW(systemText, nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (result)
        *result = length;
    // The text is copied before its buffer is freed.
    std::u16string copy = text ? std::u16string(text, length) : std::u16string();
    LocalFree(text);
    return copy;
}

} // namespace

TEST(SystemMessages, EveryErrorCodeOfTheHeaderHasTextEndingInALineBreak) {
    auto codes = header_scan::errorCodes("winerror.h");
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(codes.empty()) << "winerror.h not read";
    for (const auto& [name, value] : codes) {
        DWORD length = 0;
        auto text = allocatedText(DWORD(value), &length);
        // More than 2 characters means there is something besides the closing line break.
        EXPECT_GT(text.size(), 2u) << name << " has no text";
        EXPECT_EQ(length, text.size()) << name;
        EXPECT_TRUE(text.ends_with(u".\r\n")) << name << ": " << narrow(text);
    }
}

TEST(SystemMessages, GivesTheSystemsEnglishText) {
    struct Row {
        DWORD code;
        std::u16string text;
    } rows[] = {
        {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
        {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
        {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
        {ERROR_BAD_PATHNAME, u"The specified path is invalid.\r\n"},
        {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application.\r\n"},
        {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle.\r\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(narrow(allocatedText(row.code)), narrow(row.text)) << "code " << row.code;
    }
}

TEST(SystemMessages, UnknownCodesFailWithMessageNotFound) {
    for (DWORD code : {DWORD(7), DWORD(99999), DWORD(0x80004005)}) {
        SetLastError(0xdeadbeef);
        // Starts at 1 so that the 0 expected below must come from the call.
        DWORD length = 1;
        EXPECT_TRUE(allocatedText(code, &length).empty()) << code;
        EXPECT_EQ(length, 0u) << code;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND)) << code;
    }
}

TEST(SystemMessages, FillsACallersBufferOnlyWhenTheTextAndTerminatorFit) {
    const std::u16string expected = u"Access is denied.\r\n";
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    WCHAR buffer[64];
    // The text has 19 characters, so 20 is the smallest buffer that also holds the terminator. The
    // call returns 19, without the terminator; with room for 19 it fails and returns 0.
    DWORD exact = DWORD(expected.size() + 1);
    EXPECT_EQ(FormatMessageW(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exact, nullptr),
              expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);

    SetLastError(0xdeadbeef);
    EXPECT_EQ(FormatMessageW(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, exact - 1, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemMessages, AModuleWithTheSystemFallsBackToTheSystem) {
    WCHAR buffer[64];
    // The module handle is null and two sources are allowed, so the text comes from the system.
    // FORMAT_MESSAGE_FROM_HMODULE alone is refused in the last test.
    DWORD flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
    DWORD length = FormatMessageW(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 64, nullptr);
    EXPECT_EQ(std::u16string(buffer, length), u"Access is denied.\r\n");
}

TEST(SystemMessages, AMaximumWidthDropsTheLineBreak) {
    WCHAR buffer[64];
    // With the width mask the closing "\r\n" is left out, so 17 characters remain of the 19.
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    DWORD length = FormatMessageW(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 64, nullptr);
    EXPECT_EQ(std::u16string(buffer, length), u"Access is denied.");
}

TEST(SystemMessages, RefusesSourcesOtherThanTheSystem) {
    WCHAR buffer[64];
    // The last combination includes the system and is still refused, because
    // FORMAT_MESSAGE_FROM_STRING is not accepted even beside it.
    for (DWORD flags :
         {DWORD(0), DWORD(FORMAT_MESSAGE_FROM_STRING), DWORD(FORMAT_MESSAGE_FROM_HMODULE),
          DWORD(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_STRING)}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(FormatMessageW(flags, u"text", ERROR_ACCESS_DENIED, 0, buffer, 64, nullptr), 0u)
            << flags;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << flags;
    }
}
