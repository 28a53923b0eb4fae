// Private interface of the window manager: what its files share.
#pragma once

#include "DeviceInput.h"
#include "MessageQueue.h"
#include "Rectangles.h"
#include "Timers.h"
#include "Window.h"

#include "platform/device/Device.h"
#include "platform/kernel/Trace.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace wince::user {

// Each export prints its line on a trace channel when that is on.
using trace::Channel;
using trace::traced;
using trace::tracedVoid;

// The attached device, with this window manager registered as its input sink; null when the
// process runs on no device.
device::Device* attachedDevice();
uint32_t deviceTime();
SIZE screenSize();

Window* findWindow(HWND hwnd);
// As findWindow, but sets ERROR_INVALID_WINDOW_HANDLE when there is no such window.
Window* windowOrError(HWND hwnd);
HWND topLevelOf(HWND hwnd);
bool isSelfOrDescendant(HWND hwnd, HWND ancestor);
// Visible with all its ancestors.
bool isShown(HWND hwnd);
// The screen position of the window's client area.
POINT clientOrigin(HWND hwnd);
RECT screenRectOf(HWND hwnd);
// The top-most shown window under a screen point, descending into child windows.
HWND windowAt(POINT point);

LRESULT sendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Update regions (UpdateRegion.cpp). Invalidating a window that is not shown does nothing.
void invalidate(HWND hwnd, const RECT* rect, bool erase);
void invalidateTree(HWND hwnd);
void validate(HWND hwnd, const RECT* rect);
void clearUpdateRegions(HWND hwnd);
// Invalidates what the windows behind `source` show of a screen area it no longer covers.
void exposeBehind(HWND source, const RECT& screenArea);

// Erasing (Painting.cpp): the rectangles WM_ERASEBKGND should fill, in client coordinates.
std::vector<RECT> areaToErase(HWND hwnd);

// Activation and focus (Activation.cpp).
void activate(HWND hwnd);
void changeActive(HWND next);
void moveFocus(HWND next);
// The window to activate when `leaving` hides or goes away.
HWND successorOf(HWND leaving);

// Placement (WindowPlacement.cpp).
void showWindow(HWND hwnd);
void hideWindow(HWND hwnd);

} // namespace wince::user
