// Every test starts with the toolkit's state as a new process has it, and with no thread message
// of an earlier test left in the queue (a start command that no loop fetched, say). ctest runs
// each test in a process of its own; a test program run whole must give the same results.
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

class FreshToolkit : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        MSG message;
        HWND threadMessagesOnly = reinterpret_cast<HWND>(-1);
        while (PeekMessageW(&message, threadMessagesOnly, 0, 0, PM_REMOVE)) {
        }
        toolkit = ToolkitState();
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshToolkit);
    return true;
}();

} // namespace
