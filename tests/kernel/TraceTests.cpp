// The trace channels: which WINCE_DEBUG values turn which channels on, and what a line says.
#include "platform/kernel/Trace.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace wince::trace;

namespace {

constexpr unsigned reg = unsigned(Channel::reg), file = unsigned(Channel::file),
                   gdi = unsigned(Channel::gdi), msg = unsigned(Channel::msg);

// Turns channels on for one test and back off after it.
struct EnabledChannels {
    explicit EnabledChannels(unsigned channels) { enabledChannels = channels; }
    ~EnabledChannels() { enabledChannels = 0; }
};

} // namespace

TEST(TraceTest, SettingsTurnChannelsOnAndOffInOrder) {
    struct Row {
        const char* setting;
        unsigned channels;
    } rows[] = {
        {nullptr, 0},
        {"", 0},
        {"+reg", reg},
        {"+reg,+file,+gdi,+msg", reg | file | gdi | msg},
        {"+all", allChannels},
        {"+all,-gdi", reg | file | msg},
        {"-gdi,+all", allChannels},
        {"+file,+nothing,reg,+,+msg", file | msg},
        {"+msg,", msg},
        {",,+gdi", gdi},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(parseChannels(row.setting), row.channels)
            << (row.setting ? row.setting : "(no WINCE_DEBUG)");
    }
}

TEST(TraceTest, ALineHoldsTheCallItsArgumentsResultAndLastError) {
    EnabledChannels on(reg);
    RECT rect{1, 2, 3, 4};
    const RECT* area = &rect;
    testing::internal::CaptureStderr();
    SetLastError(2);
    LONG result = traced(Channel::reg, "RegOpenKeyExW", LONG(2), HKEY(uintptr_t(0x80000002)),
                         static_cast<LPCWSTR>(u"Software\\x"), DWORD(0), LONG(-5), area,
                         static_cast<LPCWSTR>(nullptr), static_cast<LPCWSTR>(u"\u00e9"));
    traced(Channel::gdi, "BitBlt", TRUE); // its channel is off
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(printed, "wince:reg: RegOpenKeyExW(0x80000002, \"Software\\x\", 0, -5, {1,2,3,4}, "
                       "0, \"\xc3\xa9\") -> 2 [last error 2]\n");
}

TEST(TraceTest, WithEveryChannelOffNothingIsPrinted) {
    testing::internal::CaptureStderr();
    traced(Channel::reg, "RegCloseKey", LONG(0), nullptr);
    tracedVoid(Channel::msg, "PostQuitMessage", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
