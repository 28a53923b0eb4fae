// Element: scaling of the origin, the registry of live elements with findLabel, the repaint of
// an element's area, and the warning of a widget that cannot hold children.
#include "ProbeElement.h"
#include "TestApplication.h"
#include "display/DirectDrawWarp.h"
#include "platform/device/TestDevice.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <memory>

using namespace toolkit_test;

TEST(Element, ScalesItsOriginInTheCallersVariables) {
    wince::test::TestDevice device;
    // Half scale on an odd coordinate shows the rounding: 47 * 0.5 = 23.5 is cut to 23.
    toolkit.scaleFactor = 0.5;
    int x = 47, y = 0;
    class OnCallersVariables : public Element {
    public:
        // Takes references and passes them on, so that the base constructor scales the caller's
        // own variables and not copies.
        OnCallersVariables(int& x, int& y, bool unscaled)
            : Element(1, x, y, ElementKind::item, unscaled) {}
        void loadSurf() override {}
        void paint(Surface*, int, int) override {}
        Element* press(int, int) override { return nullptr; }
    };
    OnCallersVariables scaled(x, y, false);
    EXPECT_EQ(x, 23);
    EXPECT_EQ(scaled.bounds.left, 23);
    // The element starts with no extent, so right equals left and bottom equals top.
    EXPECT_EQ(scaled.bounds.right, 23);
    EXPECT_EQ(scaled.bounds.bottom, 0);
    int ux = 47, uy = 9;
    OnCallersVariables unscaled(ux, uy, true);
    EXPECT_EQ(ux, 47);
    EXPECT_EQ(unscaled.bounds.top, 9);
}

TEST(Element, FindLabelReturnsTheFirstLiveLabelWithTheId) {
    wince::test::TestDevice device;
    // Has the wanted id and is created first, but is no label, so the search must look at the kind
    // as well as the id.
    ProbeElement item(5, 0, 0, 1, 1, ElementKind::item);
    // Held by pointer so that it can be destroyed while the later elements live on.
    auto first = std::make_unique<ProbeElement>(5, 0, 0, 1, 1, ElementKind::label);
    ProbeElement middle(6, 0, 0, 1, 1, ElementKind::label);
    ProbeElement second(5, 0, 0, 1, 1, ElementKind::label);
    EXPECT_EQ(findLabel(5), first.get());
    EXPECT_EQ(findLabel(7), nullptr);
    // Destruction takes the element out of the registry. The others keep their order of creation,
    // so the next label with id 5 becomes the first match.
    first.reset();
    EXPECT_EQ(findLabel(5), &second);
    ASSERT_EQ(toolkit.elements.size(), 3u);
    EXPECT_EQ(toolkit.elements[0], &item);
    EXPECT_EQ(toolkit.elements[1], &middle);
    EXPECT_EQ(toolkit.elements[2], &second);
}

TEST(Element, AllElementsShareTheOneTracker) {
    wince::test::TestDevice device;
    ProbeElement a(1, 0, 0, 1, 1), b(2, 0, 0, 1, 1);
    EXPECT_NE(a.tracker, nullptr);
    EXPECT_EQ(a.tracker, b.tracker);
    EXPECT_EQ(a.tracker, toolkit.tracker);
}

TEST(Element, QueuesItsOnScreenAreaClippedToTheScreenAndTheContent) {
    ToolkitRun program;
    program.construct();
    // The content now begins at y 40, and areas above that line must not be repainted.
    toolkit.clientRect.top = 40;
    struct Case {
        RECT screenRect;
        int width, height;
        bool queued;
        RECT expected;
    };
    // Only left and top of the screen rectangle are given; the size comes from the element. The
    // first spans x -10 to 90 and is cut to start at 0, the second would reach 500 by 700 and is
    // cut to 480 by 640, and the third spans y 20 to 50 and keeps 40 to 50.
    const Case cases[] = {
        {{-10, 100, 0, 0}, 100, 50, true, {0, 100, 90, 150}},
        {{400, 600, 0, 0}, 100, 100, true, {400, 600, 480, 640}},
        {{10, 20, 0, 0}, 50, 30, true, {10, 40, 60, 50}},
        {{10, 0, 0, 0}, 50, 30, false, {}},  // entirely above the content
        {{10, 100, 0, 0}, 0, 30, false, {}}, // no width
    };
    for (const Case& c : cases) {
        auto& queue = toolkit.lpDDraw->dirtyRects;
        // Emptied for each case, so that the count below covers a single invalidate and nothing
        // queued earlier.
        queue.clear();
        toolkit.lpDDraw->restoreBackground.clear();
        ProbeElement element(1, 0, 0, c.width, c.height);
        element.screenRect = c.screenRect;
        element.invalidate();
        ASSERT_EQ(queue.size(), c.queued ? 1u : 0u) << c.screenRect.left << "," << c.screenRect.top;
        if (c.queued) {
            EXPECT_TRUE(EqualRect(&queue[0], &c.expected))
                << queue[0].left << "," << queue[0].top << "," << queue[0].right << ","
                << queue[0].bottom;
        }
    }
}

TEST(Element, AddingToALeafWarnsOncePerCallAndAdoptsNothing) {
    wince::test::TestDevice device;
    ProbeElement leaf(1, 0, 0, 10, 10), child(2, 0, 0, 10, 10);
    // Called twice with the same child to show that the warning is not limited to the first time.
    leaf.add(&child, 0, -1, 0);
    leaf.add(&child, 0, -1, 0);
    // The device records message boxes as events, so the test can count them and read their
    // captions.
    auto boxes = device.events("messagebox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text("caption"), "Error : Element.add virtual !");
    // The refused child keeps no parent, so a failed add leaves it as it was.
    EXPECT_EQ(child.parent, nullptr);
}
