/*
 * Creates and releases screen device contexts and fills regions, working through handles. Each
 * function that takes a handle looks up its object and checks the type, and for device contexts
 * the kind too, so an unsuitable handle yields false, null or ERROR before anything changes.
 */
#include "ScreenDC.h"

#include "DeviceContext.h"
#include "Region.h"

namespace wince::gdi {

HDC createScreenDC(HWND owner, const RECT& area) {
    return static_cast<HDC>(DeviceContext::createScreen(owner, area)->handle());
}

bool releaseScreenDC(HDC hdc) {
    auto* dc = dynamic_cast<DeviceContext*>(findObject(hdc));
    if (!dc || dc->kind() != DeviceContext::Kind::Screen) {
        return false;
    }
    removeObject(hdc);
    return true;
}

HWND screenDCOwner(HDC hdc) {
    auto* dc = dynamic_cast<DeviceContext*>(findObject(hdc));
    return dc && dc->kind() == DeviceContext::Kind::Screen ? dc->owner() : nullptr;
}

int assignRegion(HRGN region, const pixman_region32_t& contents) {
    auto* target = dynamic_cast<Region*>(findObject(region));
    if (!target) {
        return ERROR;
    }
    pixman_region32_copy(target->contents(), const_cast<pixman_region32_t*>(&contents));
    return target->complexity();
}

} // namespace wince::gdi
