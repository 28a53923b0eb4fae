/*
 * Windows live in a map keyed by handle value, which owns them, while a separate list holds
 * top-level handles from front to back. Each change to that list places one handle and then
 * regroups the topmost windows at its head. Other code keeps handles and looks the window up
 * again, because a pointer is good only until remove() frees the object.
 */
#include "Window.h"

#include <algorithm>

namespace wince::user {

WindowTable& windows() {
    // Allocated on first use and never deleted, so the table still works while static objects are
    // destroyed at exit.
    static auto* table = new WindowTable;
    return *table;
}

Window& WindowTable::create() {
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(nextHandle_);
    nextHandle_ += handleStep;
    // Taken before the move; moving the unique_ptr leaves the Window at the same address.
    Window& created = *window;
    windows_.emplace(reinterpret_cast<uintptr_t>(created.handle), std::move(window));
    return created;
}

Window* WindowTable::find(HWND hwnd) const {
    auto found = windows_.find(reinterpret_cast<uintptr_t>(hwnd));
    return found == windows_.end() ? nullptr : found->second.get();
}

void WindowTable::remove(HWND hwnd) {
    std::erase(zOrder_, hwnd);
    if (active_ == hwnd) {
        active_ = nullptr;
    }
    if (focus_ == hwnd) {
        focus_ = nullptr;
    }
    windows_.erase(reinterpret_cast<uintptr_t>(hwnd));
}

void WindowTable::addTopLevel(HWND hwnd) {
    zOrder_.insert(zOrder_.begin(), hwnd);
    restoreTopmostBand();
}

void WindowTable::moveInZOrder(HWND hwnd, size_t position) {
    std::erase(zOrder_, hwnd);
    // The handle is already erased here, so the clamp uses the shortened list: sendToBack() on
    // three windows passes 3 and inserts at 2, the end.
    zOrder_.insert(zOrder_.begin() + std::ptrdiff_t(std::min(position, zOrder_.size())), hwnd);
    restoreTopmostBand();
}

void WindowTable::bringToFront(HWND hwnd) {
    moveInZOrder(hwnd, 0);
}

void WindowTable::sendToBack(HWND hwnd) {
    moveInZOrder(hwnd, zOrder_.size());
}

void WindowTable::placeBehind(HWND hwnd, HWND above) {
    std::erase(zOrder_, hwnd);
    auto at = std::find(zOrder_.begin(), zOrder_.end(), above);
    // When above is not in the list, the window goes to the front.
    zOrder_.insert(at == zOrder_.end() ? zOrder_.begin() : at + 1, hwnd);
    restoreTopmostBand();
}

void WindowTable::restoreTopmostBand() {
    // A stable partition keeps the order inside both groups: a, T, b with only T topmost becomes
    // T, a, b.
    std::stable_partition(zOrder_.begin(), zOrder_.end(), [this](HWND hwnd) {
        Window* window = find(hwnd);
        return window && window->topmost();
    });
}

std::vector<HWND> WindowTable::all() const {
    std::vector<HWND> handles;
    for (auto& [key, window] : windows_) {
        handles.push_back(window->handle);
    }
    return handles;
}

} // namespace wince::user
