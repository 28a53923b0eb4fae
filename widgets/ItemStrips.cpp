/*
 * Maps an item's style and state to a skin strip and a frame number in it. An ItemStrip holds
 * references into the global ToolkitState, so loading through one fills the shared image and sizes
 * for all items of that style. loadItemStrips has to run before the sizes are read; MyItem does so
 * in its constructor. A frame number has meaning only together with the strip that the same style
 * and state choose.
 */
#include "widgets/ItemStrips.h"

#include "shell/ToolkitState.h"
#include "widgets/MyItem.h"
#include "widgets/SkinImage.h"

namespace {

constexpr int focusedButtonFrame = 3;

void loadStrip(const ItemStrip& strip) {
    if (strip.image != nullptr) {
        return;
    }
    strip.image = loadSkinImage(strip.path);
    // The frames lie side by side at equal width; the division truncates, so a 245-pixel strip of
    // 6 frames gives 40 and leaves 5 columns unused.
    strip.frameWidth = strip.image->width / strip.frames;
    strip.height = strip.image->height;
}

bool hasThirdStateStrip(int style) {
    return style == checkboxStyle || style == switchStyle;
}

} // namespace

bool isItemStyle(int style) {
    return style >= checkboxStyle && style <= smallButtonStyle;
}

ItemStrip itemStrip(int style, bool thirdState) {
    ToolkitState& t = toolkit;
    switch (style) {
    case checkboxStyle:
        if (thirdState) {
            return {t.checkboxThirdImage, t.checkboxThirdFrameWidth, t.checkboxThirdHeight,
                    t.checkboxThirdPath, 2};
        }
        return {t.checkboxImage, t.checkboxFrameWidth, t.checkboxHeight, t.checkboxPath, 6};
    case switchStyle:
        if (thirdState) {
            return {t.switchThirdImage, t.switchThirdFrameWidth, t.switchThirdHeight,
                    t.switchThirdPath, 2};
        }
        return {t.switchImage, t.switchFrameWidth, t.switchHeight, t.switchPath, 7};
    case buttonStyle:
        return {t.buttonImage, t.buttonFrameWidth, t.buttonHeight, t.buttonPath, 4};
    case largeButtonStyle:
        return {t.largeButtonImage, t.largeButtonFrameWidth, t.largeButtonHeight, t.largeButtonPath,
                4};
    default:
        return {t.smallButtonImage, t.smallButtonFrameWidth, t.smallButtonHeight, t.smallButtonPath,
                4};
    }
}

bool usesThirdStateStrip(int style, int state) {
    return hasThirdStateStrip(style) && (state == thirdState || state == thirdDisabledState);
}

int itemFrame(int style, int state, bool focused) {
    if (usesThirdStateStrip(style, state)) {
        // thirdState (6) gives frame 0 and thirdDisabledState (7) frame 1, the two frames of this
        // strip.
        return state - thirdState;
    }
    if (style == checkboxStyle) {
        return state;
    }
    if (style == switchStyle) {
        // Both pressed states share frame 6; the four states below them are their own frame
        // numbers.
        return state == pressedOffState || state == pressedOnState ? 6 : state;
    }
    switch (state) {
    case pressedOffState:
    case pressedOnState:
        return 1;
    case offDisabledState:
    case onDisabledState:
        return 2;
    default:
        return focused ? focusedButtonFrame : 0;
    }
}

void loadItemStrips(int style) {
    if (!isItemStyle(style)) {
        return;
    }
    loadStrip(itemStrip(style, false));
    if (hasThirdStateStrip(style)) {
        loadStrip(itemStrip(style, true));
    }
}
