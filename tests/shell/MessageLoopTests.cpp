// The message loop: the start command first, widget events routed to the application
// unchanged, and the ways the loop ends.
#include "TestApplication.h"
#include "TestPage.h"
#include "shell/EventHandler.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace toolkit_test;

namespace {
// The centre of the test page's item.
constexpr int itemX = 87;
constexpr int itemY = 248;
} // namespace

TEST(MessageLoop, HandlesTheStartCommandBeforeInputThatCameEarlier) {
    ToolkitRun program;
    TestPage page;
    program.script().tap(itemX, itemY).wait(100);
    program.construct([&] { buildTestPage(page); });
    // The device delivers the press before the loop has fetched anything.
    program.device.device().waitForEvents(std::nullopt);
    MSG queued;
    ASSERT_TRUE(PeekMessageW(&queued, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    runMessageLoop();
    EXPECT_EQ(program.application->starts, 1);
    // Had the press come before the page existed, the tap would have found no item.
    EXPECT_EQ(program.application->eventsOf(page.item, tapEvent).size(), 1u);
}

TEST(MessageLoop, RoutesWidgetEventsToTheApplicationUnchanged) {
    ToolkitRun program;
    TestPage page;
    program.script()
        .call([&] {
            DWORD thread = GetCurrentThreadId();
            PostThreadMessageW(thread, WM_USER, tapEvent, reinterpret_cast<LPARAM>(page.item));
            PostThreadMessageW(thread, WM_USER, 7, reinterpret_cast<LPARAM>(page.panel));
            PostThreadMessageW(thread, WM_USER, valueEvent,
                               reinterpret_cast<LPARAM>(page.sliders[0]));
        })
        .wait(10);
    program.run([&] { buildTestPage(page); });
    const auto& events = program.application->events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].source, page.item);
    EXPECT_EQ(events[0].type, tapEvent);
    EXPECT_EQ(events[1].source, page.sliders[0]);
    EXPECT_EQ(events[1].type, valueEvent);
    EXPECT_EQ(program.application->starts, 1);
}

TEST(MessageLoop, CloseEndsTheLoopAndTheWindowGoesWithTheDisplay) {
    ToolkitRun program;
    TestPage page;
    bool loopWentOn = false;
    program.script().call([] { PostMessageW(toolkit.window, WM_CLOSE, 0, 0); }).wait(100).call([&] {
        loopWentOn = true;
    });
    program.run([&] { buildTestPage(page); });
    EXPECT_FALSE(loopWentOn);
    HWND window = toolkit.window;
    EXPECT_TRUE(IsWindow(window)) << "the close request reached the window";
    program.application.reset();
    EXPECT_FALSE(IsWindow(window));
}

// Each case runs in a process of its own, as every test does: the toolkit state is the process's.
class QuitMessage : public testing::TestWithParam<void (*)()> {};

TEST_P(QuitMessage, EndsTheLoop) {
    ToolkitRun program;
    bool loopWentOn = false;
    program.script().call(GetParam()).wait(100).call([&] { loopWentOn = true; });
    program.run(nullptr);
    EXPECT_FALSE(loopWentOn);
}

INSTANTIATE_TEST_SUITE_P(WithOrWithoutAWindow, QuitMessage,
                         testing::Values([] { PostQuitMessage(0); },
                                         [] { PostMessageW(toolkit.window, WM_QUIT, 0, 0); }));
