// The trace channels: which WINCE_DEBUG values turn which channels on, and what a line says.
#include "platform/kernel/Trace.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace wince::trace;

namespace {

// Plain unsigned values, so the rows below can join channels with | and take them away with ~.
constexpr unsigned reg = unsigned(Channel::reg), file = unsigned(Channel::file),
                   gdi = unsigned(Channel::gdi), msg = unsigned(Channel::msg),
                   win = unsigned(Channel::win), shell = unsigned(Channel::shell),
                   module = unsigned(Channel::module), synchronization = unsigned(Channel::sync),
                   nls = unsigned(Channel::nls), heap = unsigned(Channel::heap),
                   power = unsigned(Channel::power), ole = unsigned(Channel::ole);

// Turns channels on for one test and back off after it.
struct EnabledChannels {
    // Replaces the whole mask rather than adding to it, so exactly these channels are on.
    explicit EnabledChannels(unsigned channels) { enabledChannels = channels; }
    // Sets 0, not the value found before, so two of these must not overlap: the end of the inner
    // one would also turn off the channels of the outer one.
    ~EnabledChannels() { enabledChannels = 0; }
};

} // namespace

// Entries take effect from left to right: "+all,-gdi" ends without gdi, while "-gdi,+all" ends
// with every channel. Unknown names, names without a sign, a lone sign and empty entries are
// skipped without stopping the rest, so "+file,+nothing,reg,+,+msg" still gives file | msg. The
// row naming all twelve channels ties allChannels to exactly those bits.
TEST(TraceTest, SettingsTurnChannelsOnAndOffInOrder) {
    struct Row {
        const char* setting;
        unsigned channels;
    } rows[] = {
        {nullptr, 0},
        {"", 0},
        {"+reg", reg},
        {"+reg,+file,+gdi,+msg", reg | file | gdi | msg},
        {"+win,+shell,+module,+sync", win | shell | module | synchronization},
        {"+nls,+heap,+power,+ole", nls | heap | power | ole},
        {"+reg,+file,+gdi,+msg,+win,+shell,+module,+sync,+nls,+heap,+power,+ole", allChannels},
        {"+all", allChannels},
        {"+all,-gdi", allChannels & ~gdi},
        {"+all,-win,-msg", allChannels & ~(win | msg)},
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
    // The printed line ends with the last error, so it needs a known value before the call.
    SetLastError(2);
    // The result comes before the arguments and is handed back, so a call can be wrapped in place.
    // How an argument prints depends on its type: the key in hexadecimal, a RECT pointer as its
    // four numbers, a null string as 0, and é as its two UTF-8 bytes c3 a9.
    LONG result = traced(Channel::reg, "RegOpenKeyExW", LONG(2), HKEY(uintptr_t(0x80000002)),
                         static_cast<LPCWSTR>(u"Software\\x"), DWORD(0), LONG(-5), area,
                         static_cast<LPCWSTR>(nullptr), static_cast<LPCWSTR>(u"\u00e9"));
    traced(Channel::gdi, "BitBlt", TRUE); // its channel is off
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(printed, "wince:reg: RegOpenKeyExW(0x80000002, \"Software\\x\", 0, -5, {1,2,3,4}, "
                       "0, \"\xc3\xa9\") -> 2 [last error 2]\n");
}

// Sets no channels itself and relies on the mask being 0, as EnabledChannels leaves it.
TEST(TraceTest, WithEveryChannelOffNothingIsPrinted) {
    testing::internal::CaptureStderr();
    traced(Channel::reg, "RegCloseKey", LONG(0), nullptr);
    tracedVoid(Channel::msg, "PostQuitMessage", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TraceTest, ALayerCallPrintsItsLineOnItsOwnChannelOnly) {
    struct Row {
        unsigned channels;
        void (*call)();
        const char* printed;
    } rows[] = {
        {win, [] { IsWindow(nullptr); }, "wince:win: IsWindow(NULL) -> 0 [last error 0]\n"},
        {win,
         [] {
             // The point lies inside, since 1 <= 2 < 3 and 2 <= 3 < 4, hence the result 1.
             RECT rect{1, 2, 3, 4};
             PtInRect(&rect, POINT{2, 3});
         },
         "wince:win: PtInRect({1,2,3,4}, {2,3}) -> 1 [last error 0]\n"},
        {module, [] { GetModuleHandleW(u"nothing"); },
         "wince:module: GetModuleHandleW(\"nothing\") -> NULL [last error 126]\n"},
        {module, [] { IsWindow(nullptr); }, ""},
        {allChannels & ~module, [] { GetModuleHandleW(u"nothing"); }, ""},
    };
    for (const Row& row : rows) {
        EnabledChannels on(row.channels);
        // The last error outlives a call, so a value left by earlier code would otherwise show up
        // in the expected lines.
        SetLastError(ERROR_SUCCESS);
        testing::internal::CaptureStderr();
        row.call();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.printed);
    }
}
