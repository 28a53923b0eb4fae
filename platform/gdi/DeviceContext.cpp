/*
 * Keeps the drawing state of a device context: the handles of its selected bitmap, brush, pen and
 * font, and where its pixels lie. Both factories register the new object before they select
 * defaults into it, since selecting a bitmap can record the DC's own handle. select swaps objects
 * through hold, which keeps their selection counts in step, and the destructor releases the last
 * ones. target turns this state into the buffer, origin and clip that blits work on.
 */
#include "DeviceContext.h"

#include "Bitmap.h"
#include "Geometry.h"
#include "Stock.h"
#include "platform/device/Device.h"

namespace wince::gdi {

DeviceContext::DeviceContext(Kind kind, HWND owner, const RECT& area)
    : GdiObject(kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC), kind_(kind), owner_(owner),
      area_(area) {}

namespace {

DeviceContext* withDefaults(DeviceContext* dc) {
    dc->select(*findObject(stockObject(WHITE_BRUSH)));
    dc->select(*findObject(stockObject(BLACK_PEN)));
    dc->select(*findObject(stockObject(SYSTEM_FONT)));
    return dc;
}

} // namespace

DeviceContext* DeviceContext::createMemory() {
    auto* dc = new DeviceContext(Kind::Memory, nullptr, RECT{});
    addObject(std::unique_ptr<GdiObject>(dc));
    // The default bitmap goes in at once because target and format use a memory DC's bitmap
    // without checking that there is one.
    dc->select(*findObject(defaultBitmap()));
    return withDefaults(dc);
}

DeviceContext* DeviceContext::createScreen(HWND owner, const RECT& area) {
    auto* dc = new DeviceContext(Kind::Screen, owner, area);
    addObject(std::unique_ptr<GdiObject>(dc));
    return withDefaults(dc);
}

DeviceContext::~DeviceContext() {
    for (HGDIOBJ handle : {bitmap_, brush_, pen_, font_}) {
        if (GdiObject* object = findObject(handle)) {
            object->removeSelection();
            // The default bitmap is shared, so it bears no mark of a single holder. An ordinary
            // bitmap has to lose its mark here, or select would refuse it to other DCs.
            if (auto* bitmap = dynamic_cast<Bitmap*>(object); bitmap && !bitmap->stock()) {
                bitmap->setSelectedInto(nullptr);
            }
        }
    }
}

std::optional<DrawTarget> DeviceContext::target() const {
    DrawTarget target;
    if (kind_ == Kind::Memory) {
        target.buffer = bitmap()->pixels();
        target.clip = target.buffer.bounds();
        return target;
    }
    device::Device* device = device::Device::current();
    if (!device) {
        return std::nullopt;
    }
    device::Screen& screen = device->screen();
    // The screen's stride counts 16-bit pixels, hence the factor 2 for bytes: a stride of 240
    // gives 480.
    target.buffer = {reinterpret_cast<uint8_t*>(screen.pixels()), screen.width(), screen.height(),
                     ptrdiff_t(screen.stride()) * 2, PixelFormat::Rgb565};
    target.origin = {area_.left, area_.top};
    target.clip = intersection(area_, target.buffer.bounds());
    return target;
}

PixelFormat DeviceContext::format() const {
    return kind_ == Kind::Memory ? bitmap()->format() : PixelFormat::Rgb565;
}

Bitmap* DeviceContext::bitmap() const {
    return dynamic_cast<Bitmap*>(findObject(bitmap_));
}

void DeviceContext::hold(HGDIOBJ& slot, GdiObject& object) {
    if (GdiObject* previous = findObject(slot)) {
        previous->removeSelection();
    }
    object.addSelection();
    slot = object.handle();
}

HGDIOBJ DeviceContext::select(GdiObject& object) {
    HGDIOBJ previous = selected(object.type());
    switch (object.type()) {
    case OBJ_BITMAP: {
        auto& bitmap = static_cast<Bitmap&>(object);
        // Only a memory DC holds a bitmap, and a bitmap is held by one DC at a time (the
        // shared default bitmap excepted).
        if (kind_ != Kind::Memory ||
            (!bitmap.stock() && bitmap.selectedInto() && bitmap.selectedInto() != handle())) {
            // A refusal comes before anything changes, so the previous bitmap stays selected and
            // its count is untouched.
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The old mark is cleared before the new one is set, so selecting the same bitmap again
        // leaves it marked.
        if (Bitmap* old = this->bitmap(); old && !old->stock()) {
            old->setSelectedInto(nullptr);
        }
        hold(bitmap_, object);
        if (!bitmap.stock()) {
            bitmap.setSelectedInto(static_cast<HDC>(handle()));
        }
        return previous;
    }
    case OBJ_BRUSH:
        hold(brush_, object);
        return previous;
    case OBJ_PEN:
        hold(pen_, object);
        return previous;
    case OBJ_FONT:
        hold(font_, object);
        return previous;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HGDIOBJ DeviceContext::selected(DWORD type) const {
    switch (type) {
    case OBJ_BITMAP:
        return bitmap_;
    case OBJ_BRUSH:
        return brush_;
    case OBJ_PEN:
        return pen_;
    case OBJ_FONT:
        return font_;
    default:
        return nullptr;
    }
}

DeviceContext* findDC(HDC hdc) {
    return findAs<DeviceContext>(hdc);
}

} // namespace wince::gdi
