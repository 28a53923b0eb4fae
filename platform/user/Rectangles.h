// The rectangle helpers as the window manager itself uses them: the exported calls without their
// trace lines, which would otherwise come with every invalidation, hit test and placement.
#pragma once

#include <windows.h>

namespace wince::user {

BOOL intersectRect(LPRECT target, const RECT* a, const RECT* b);
BOOL offsetRect(LPRECT rect, int dx, int dy);
BOOL ptInRect(const RECT* rect, POINT point);
BOOL equalRect(const RECT* a, const RECT* b);

} // namespace wince::user
