// The queue of screen rectangles waiting to be repainted. It stays short: a rectangle inside a
// queued one is dropped, and queued ones inside a new one are replaced by it.
#include "display/DirectDrawWarp.h"

#include "shell/LockGuard.h"
#include "shell/ToolkitState.h"

namespace {

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

} // namespace

void DirectDrawWarp::invalidate(const RECT* rect, bool restore) {
    if (rect == nullptr) {
        return;
    }
    LockGuard lock(toolkit.rectLock);
    // The merge starts from two queued rectangles; the first two are taken as they come.
    if (dirtyRects.size() <= 1) {
        dirtyRects.push_back(*rect);
        restoreBackground.push_back(restore);
        if (dirtyRects.size() == 1) {
            PostMessageW(toolkit.window, repaintDirtyRectsMessage, 0, 0);
        }
        return;
    }
    size_t i = 0;
    while (i < dirtyRects.size()) {
        if (contains(dirtyRects[i], *rect)) {
            return;
        }
        if (contains(*rect, dirtyRects[i])) {
            dirtyRects.erase(dirtyRects.begin() + static_cast<ptrdiff_t>(i));
            restoreBackground.erase(restoreBackground.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    dirtyRects.push_back(*rect);
    restoreBackground.push_back(restore);
}
