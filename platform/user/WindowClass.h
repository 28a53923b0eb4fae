// Registered window classes. Names are compared without regard to case, as the platform does.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace wince::user {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windowCount = 0; // a class with windows cannot be unregistered
};

class ClassTable {
public:
    // A name, or an atom given as MAKEINTRESOURCE(atom).
    WindowClass* find(LPCWSTR nameOrAtom) const;
    WindowClass& add(const WNDCLASSW& description);
    void remove(const WindowClass& windowClass);

private:
    std::vector<std::unique_ptr<WindowClass>> classes_;
    ATOM nextAtom_ = firstAtom;
    // String atoms of the platform start here; integer atoms lie below.
    static constexpr ATOM firstAtom = 0xC000;
};

ClassTable& classes();

} // namespace wince::user
