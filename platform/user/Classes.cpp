// Window classes: RegisterClassW, UnregisterClassW.
#include "User.h"

#include "platform/base/Unicode.h"

#include <algorithm>

namespace wince::user {

namespace {

// Extra window bytes beyond this are refused rather than allocated for every window.
constexpr int mostWindowExtraBytes = 4096;

// IS_INTRESOURCE holds when the bits above the low 16 are zero, so a null pointer passes too;
// find() turns null away before asking.
bool isAtom(LPCWSTR nameOrAtom) {
    return IS_INTRESOURCE(nameOrAtom);
}

ATOM atomOf(LPCWSTR nameOrAtom) {
    return ATOM(reinterpret_cast<uintptr_t>(nameOrAtom));
}

} // namespace

ClassTable& classes() {
    // Allocated once and not freed, so the table can still be used while other static objects are
    // destroyed at exit.
    static auto* table = new ClassTable;
    return *table;
}

// Takes either form of class name and searches in registration order. The entries are held by
// pointer, so a result stays valid while other classes are added, until its own class is removed.
WindowClass* ClassTable::find(LPCWSTR nameOrAtom) const {
    if (!nameOrAtom) {
        return nullptr;
    }
    for (auto& windowClass : classes_) {
        bool matches = isAtom(nameOrAtom)
                           ? windowClass->atom == atomOf(nameOrAtom)
                           : equalsIgnoreCase(windowClass->name, wideView(nameOrAtom));
        if (matches) {
            return windowClass.get();
        }
    }
    return nullptr;
}

// Checks nothing itself: registerClass has already refused bad descriptions and taken names. The
// name is copied, so the caller's buffer need not outlive the call.
WindowClass& ClassTable::add(const WNDCLASSW& description) {
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->atom = nextAtom_++;
    windowClass->name = std::u16string(wideView(description.lpszClassName));
    windowClass->style = description.style;
    windowClass->procedure = description.lpfnWndProc;
    windowClass->windowExtraBytes = description.cbWndExtra;
    windowClass->instance = description.hInstance;
    windowClass->icon = description.hIcon;
    windowClass->cursor = description.hCursor;
    windowClass->background = description.hbrBackground;
    classes_.push_back(std::move(windowClass));
    return *classes_.back();
}

// Matches by address, not by name. The class is destroyed here, so the reference passed in must
// not be used afterwards.
void ClassTable::remove(const WindowClass& windowClass) {
    std::erase_if(classes_, [&](const auto& entry) { return entry.get() == &windowClass; });
}

namespace {

ATOM registerClass(const WNDCLASSW* windowClass) {
    // The order matters: the name is read for emptiness only once it is known to be a real
    // pointer, neither null nor an atom. For the extra window bytes, 4096 still passes and 4097 is
    // refused.
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName ||
        windowClass->cbWndExtra < 0 || windowClass->cbWndExtra > mostWindowExtraBytes ||
        windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The lookup ignores case, so with "Main" registered, "MAIN" is refused as well.
    if (classes().find(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return classes().add(*windowClass).atom;
}

BOOL unregisterClass(LPCWSTR className) {
    WindowClass* windowClass = classes().find(className);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows reach their class through a pointer, for instance for the background brush, so the
    // class has to stay until the last of them is gone.
    if (windowClass->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    classes().remove(*windowClass);
    return TRUE;
}

} // namespace

} // namespace wince::user

using namespace wince::user;

extern "C" {

ATOM WINAPI RegisterClassW(const WNDCLASSW* windowClass) {
    return traced(Channel::win, __func__, registerClass(windowClass), windowClass);
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
    return traced(Channel::win, __func__, unregisterClass(className), className, instance);
}

} // extern "C"
