/*
 * Runs the toolkit on a test device and keeps a log of the widget events. ToolkitRun writes the
 * skin first, then construct() makes the application, and the page is built only when start() is
 * called. Events land in one list in order of arrival, which valuesOf() and eventsOf() filter by
 * source and type.
 */
#include "TestApplication.h"

#include "TestSkin.h"
#include "widgets/Element.h"
#include "widgets/MySlider.h"

namespace toolkit_test {

TestApplication::TestApplication(std::function<void()> buildPage)
    : EventHandler(nullptr, u"Haltora"), buildPage_(std::move(buildPage)) {}

void TestApplication::start() {
    ++starts;
    // Calling an empty std::function throws, and construct() may be given no page builder.
    if (buildPage_) {
        buildPage_();
    }
}

void TestApplication::handleEvent(Element* source, int type) {
    int value = -1;
    if (source != nullptr && source->kind == ElementKind::slider) {
        // The value is copied now because the slider may have moved on by the time a test reads
        // the log. The kind check is what makes the cast valid.
        value = static_cast<MySlider*>(source)->value;
    }
    events.push_back({source, type, GetTickCount(), value});
}

std::vector<int> TestApplication::valuesOf(const Element* source) const {
    std::vector<int> values;
    for (const Event& event : events) {
        if (event.source == source && event.type == valueEvent) {
            values.push_back(event.value);
        }
    }
    return values;
}

std::vector<TestApplication::Event> TestApplication::eventsOf(const Element* source,
                                                              int type) const {
    std::vector<Event> found;
    for (const Event& event : events) {
        if (event.source == source && event.type == type) {
            found.push_back(event);
        }
    }
    return found;
}

ToolkitRun::ToolkitRun(wince::test::TestDeviceOptions options) : device(std::move(options)) {
    writeTestSkin(device);
}

ToolkitRun::~ToolkitRun() {
    application.reset();
}

void ToolkitRun::run(std::function<void()> buildPage) {
    construct(std::move(buildPage));
    runMessageLoop();
}

void ToolkitRun::construct(std::function<void()> buildPage) {
    // On a second call the new application would be made before the old one is deleted.
    application = std::make_unique<TestApplication>(std::move(buildPage));
}

} // namespace toolkit_test
