// The application object of the toolkit's tests: it builds the page it is given when the start
// command comes, and records every widget event that reaches it.
#pragma once

#include "platform/device/TestDevice.h"
#include "shell/EventHandler.h"

#include <functional>
#include <memory>
#include <vector>

namespace toolkit_test {

class TestApplication : public EventHandler {
public:
    struct Event {
        Element* source;
        int type;
        DWORD tick;
        int value; // a slider's value when the event was handled, else -1
    };

    explicit TestApplication(std::function<void()> buildPage);
    ~TestApplication() override = default;

    void handleEvent(Element* source, int type) override;
    void start() override;

    // The values a slider reported, in order.
    std::vector<int> valuesOf(const Element* source) const;
    std::vector<Event> eventsOf(const Element* source, int type) const;

    int starts = 0;
    std::vector<Event> events;

private:
    std::function<void()> buildPage_;
};

// A test device with the test skin, and the program run on it as WinMain runs it: the
// application is made, the message loop runs until the script is over, and the application is
// deleted when the run object goes.
class ToolkitRun {
public:
    explicit ToolkitRun(wince::test::TestDeviceOptions options = {});
    ~ToolkitRun();

    wince::test::ScriptBuilder script() { return device.script(); }
    // Makes the application and runs the message loop until the script is over.
    void run(std::function<void()> buildPage);
    // Makes the application (resources, window, surfaces) without running the loop.
    void construct(std::function<void()> buildPage = nullptr);

    wince::test::TestDevice device;
    std::unique_ptr<TestApplication> application;
};

} // namespace toolkit_test
