// The one process-wide record through which the toolkit shares the screen geometry, the window
// and its surfaces, the skin, the scale factor, the shared fonts and images, and a few flags.
// Each field has one owner that sets it; the others only read it.
#pragma once

#include "shell/WideString.h"

#include <windows.h>

#include <memory>
#include <vector>

struct IImagingFactory;
struct Surface;
class DirectDrawWarp;
class Element;
class EventHandler;
class GestureTracker;
class MySlider;

struct ToolkitState {
    // Frame sizes of the MyItem skin strips, set by MyItem::loadSurf.
    int32_t checkboxThirdHeight = 0;
    int32_t switchThirdFrameWidth = 0;
    int32_t checkboxHeight = 0;
    int32_t switchThirdHeight = 0;
    int32_t buttonHeight = 0;
    int32_t checkboxThirdFrameWidth = 0;
    int32_t largeButtonHeight = 0;
    int32_t smallButtonHeight = 0;
    int32_t largeButtonFrameWidth = 0;
    int32_t buttonFrameWidth = 0;
    int32_t checkboxFrameWidth = 0;
    int32_t switchFrameWidth = 0;
    int32_t smallButtonFrameWidth = 0;
    int32_t switchHeight = 0;

    // Guards the dirty-rectangle queue only.
    CRITICAL_SECTION rectLock = {};
    // The content area: the client rectangle, its top moved below the title bar by the Section.
    RECT clientRect = {};
    // The client rectangle as obtained at display set-up; its top is the top of the drawable area.
    RECT initialClientRect = {};
    // The rectangle being repainted now; widgets limit their drawing to it.
    RECT updateRect = {};
    // Held while a frame is composed and the screen DC is in use.
    CRITICAL_SECTION paintLock = {};
    // Guards every GestureTracker field; re-entrant.
    CRITICAL_SECTION trackerLock = {};

    // The shared label fonts (10 point, 9 point, 9 point italic), never deleted.
    HFONT labelFontLarge = nullptr;
    HFONT labelFontSmall = nullptr;
    HFONT labelFontItalic = nullptr;

    // The MyItem skin strips, loaded on first use and never released.
    Surface* checkboxImage = nullptr;
    Surface* switchImage = nullptr;
    Surface* buttonImage = nullptr;
    Surface* largeButtonImage = nullptr;
    Surface* smallButtonImage = nullptr;
    Surface* checkboxThirdImage = nullptr;
    Surface* switchThirdImage = nullptr;

    // The MySlider strips, loaded on first use and never released.
    Surface* sliderTrackImage = nullptr;
    Surface* sliderKnobImage = nullptr;
    // The slider whose return animation (window timer 2) runs.
    MySlider* returningSlider = nullptr;
    // The slider whose knob the held Action key moves (window timer 5).
    MySlider* keySlider = nullptr;
    int32_t sliderFrameWidth = 0;
    int32_t sliderHeight = 0;
    int32_t knobFrameWidth = 0;
    int32_t knobHeight = 0;

    DirectDrawWarp* lpDDraw = nullptr;
    HINSTANCE instance = nullptr;
    // The full-screen window; owner of the error boxes.
    HWND window = nullptr;
    DirectDrawWarp* directDrawWarp = nullptr;
    Surface* primarySurface = nullptr;
    // Screen-sized work surface where frames are composed.
    Surface* backBuffer = nullptr;
    // Screen-sized surface holding the dimmed snapshot of the screen taken at start-up.
    Surface* screenCopy = nullptr;
    // Painting is allowed; false while an error box is up and while the page is being built.
    bool drawingEnabled = false;
    bool portrait = false;
    bool scrollBarShown = false;
    HFONT titleFont = nullptr;
    std::unique_ptr<WideString> dotLinePath;
    // From the 480-pixel skin geometry to this screen.
    double scaleFactor = 0.0;

    // Full paths of the skin images.
    std::unique_ptr<WideString> titleBarPath;
    std::unique_ptr<WideString> dividerSectionPath;
    std::unique_ptr<WideString> largeButtonPath;
    std::unique_ptr<WideString> smallButtonPath;
    std::unique_ptr<WideString> buttonPath;
    std::unique_ptr<WideString> switchPath;
    std::unique_ptr<WideString> checkboxPath;
    std::unique_ptr<WideString> inputPath;
    std::unique_ptr<WideString> listItemPath;
    std::unique_ptr<WideString> pivotLeftArrowPath;
    std::unique_ptr<WideString> pivotRightArrowPath;
    std::unique_ptr<WideString> comboDownPath;
    std::unique_ptr<WideString> listItemBottomPath;
    std::unique_ptr<WideString> listItemMiddlePath;
    std::unique_ptr<WideString> msgBoxBackgroundPath;
    std::unique_ptr<WideString> backgroundPath;
    std::unique_ptr<WideString> switchThirdPath;
    std::unique_ptr<WideString> checkboxThirdPath;
    std::unique_ptr<WideString> sliderTrackPath;
    std::unique_ptr<WideString> sliderKnobPath;

    // The application object that receives widget events.
    EventHandler* application = nullptr;
    IImagingFactory* imagingFactory = nullptr;
    Surface* titleBarImage = nullptr;
    // The scroll-bar overlay; only its DirectDraw surface is used.
    Surface* scrollBar = nullptr;
    int32_t titleBarHeight = 0;
    int32_t titleBarWidth = 0;
    GestureTracker* tracker = nullptr;
    // Every live Element, in order of construction.
    std::vector<Element*> elements;
    // Error boxes shown so far; when it would pass 3 the program ends instead.
    int32_t errorCount = 0;
    // Fills the work surfaces; a label asks for it with background colour 1.
    COLORREF backgroundColor = RGB(232, 232, 232);
    // While set, the next UpdateFrame has the Section paint straight onto the screen.
    bool redrawAll = true;
    // The install directory, ending in a backslash.
    WideString applicationDirectory;
};

extern ToolkitState toolkit;
