// MyItem: a tap toggles it and posts one event, a disabled item ignores taps, a press that turns
// into a drag changes nothing, and the hit area around it.
#include "TestApplication.h"
#include "TestPage.h"
#include "TestSkin.h"
#include "shell/ToolkitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace toolkit_test;

namespace {
// The test page's check box: 80 x 50 at (47, 223).
constexpr int itemLeft = 47, itemTop = 223, itemBottom = 273;
// The centre of the box: 47 + 80 / 2 = 87 and 223 + 50 / 2 = 248.
constexpr int itemX = 87, itemY = 248;
} // namespace

TEST(Item, ATapTogglesItAndPostsOneEvent) {
    ToolkitRun program;
    TestPage page;
    uint16_t whenOn = 0;
    // The script is only recorded here; its steps run inside program.run, after the page is built.
    // That is why the lambdas capture by reference and may use page.item.
    program.script()
        .tap(itemX, itemY)
        .wait(400)
        .call([&] { whenOn = program.device.pixel565(itemX, itemY); })
        .tap(itemX, itemY)
        .wait(400);
    program.run([&] { buildTestPage(page); });
    // Switching on and switching off post a tap event alike, so two taps give two.
    EXPECT_EQ(program.application->eventsOf(page.item, tapEvent).size(), 2u);
    EXPECT_EQ(whenOn, screenPixel(skinColours.itemFrames[onState]));
    EXPECT_EQ(page.item->state, offState);
    EXPECT_EQ(program.device.pixel565(itemX, itemY), screenPixel(skinColours.itemFrames[offState]));
}

TEST(Item, ADisabledItemIgnoresTaps) {
    ToolkitRun program;
    TestPage page;
    program.script().tap(itemX, itemY).wait(400);
    program.run([&] {
        buildTestPage(page);
        // Set after the page is built but before the first scripted step, so the tap already meets
        // a disabled item.
        page.item->state = offDisabledState;
    });
    EXPECT_TRUE(program.application->events.empty());
    EXPECT_EQ(page.item->state, offDisabledState);
    EXPECT_EQ(program.device.pixel565(itemX, itemY),
              screenPixel(skinColours.itemFrames[offDisabledState]));
}

TEST(Item, APressThatTurnsIntoADragLeavesItAsItWas) {
    ToolkitRun program;
    TestPage page;
    // Read 20 ms into the press, before the finger moves; it shows that the item did react and was
    // then put back.
    int whilePressed = -1;
    program.script()
        .press(itemX, itemY)
        .wait(20)
        .call([&] { whilePressed = page.item->state; })
        .move(itemX + 60, itemY)
        .wait(20)
        .release()
        .wait(100);
    program.run([&] { buildTestPage(page); });
    EXPECT_EQ(whilePressed, pressedOffState);
    EXPECT_EQ(page.item->state, offState);
    EXPECT_TRUE(program.application->events.empty());
}

// The limits are exclusive: x = 42 misses and 43 hits, y = 213 misses and 214 hits. At the bottom
// there is no margin, so 272 hits and 273 misses.
TEST(Item, TakesPressesFiveBesideItAndTenAboveButNotBelow) {
    ToolkitRun program;
    TestPage page;
    struct Case {
        int x, y;
        bool taken;
    };
    std::vector<std::pair<Case, bool>> results;
    program.script().wait(10).call([&] {
        // The caption to the right of a box counts towards its width.
        int right = itemLeft + std::max<int>(page.item->width(), page.item->caption->bounds.right);
        const Case cases[] = {
            {itemLeft - 5, itemY, false},  {itemLeft - 4, itemY, true},  {right + 4, itemY, true},
            {right + 5, itemY, false},     {itemX, itemTop - 10, false}, {itemX, itemTop - 9, true},
            {itemX, itemBottom - 1, true}, {itemX, itemBottom, false},
        };
        for (const Case& c : cases) {
            // The item is called directly, without the touch path; press returns the element that
            // takes the touch. The release afterwards keeps one case from leaving the item pressed
            // for the next.
            bool taken = page.item->press(c.x, c.y) == page.item;
            results.push_back({c, taken});
            page.item->release();
        }
    });
    program.run([&] { buildTestPage(page); });
    // Without this check, a script step that did not run would leave the loop below empty and the
    // test would pass.
    ASSERT_EQ(results.size(), 8u);
    for (const auto& [c, taken] : results) {
        EXPECT_EQ(taken, c.taken) << "at " << c.x << "," << c.y;
    }
}
