/*
 * Keeps one process-wide table of stock handles and fills a slot the first time it is asked for,
 * under the table's mutex. A request goes from stockObject to makeStock, which builds the object,
 * and on to publish, which marks it as stock and gives it a handle; later requests return the
 * stored handle. The system font alone is tied to a device: its slot is refilled when the attached
 * device's serial differs from the recorded one.
 */
#include "Stock.h"

#include "Bitmap.h"
#include "Brush.h"
#include "Font.h"
#include "platform/device/Device.h"

#include <array>
#include <cstring>
#include <mutex>

namespace wince::gdi {

namespace {

// The system font is 9 points, scaled by the device's DPI like every point size.
constexpr int systemFontPoints = 9;
constexpr int pointsPerInch = 72;
constexpr int fallbackDpi = 96;
constexpr char16_t systemFaceName[] = u"DejaVu Sans";

constexpr int stockCount = DEFAULT_PALETTE + 1;

// Null for an index that has no case here; its slot then stays empty and stockObject returns null.
std::unique_ptr<GdiObject> makeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return std::make_unique<Brush>(RGB(255, 255, 255), false);
    case LTGRAY_BRUSH:
        return std::make_unique<Brush>(RGB(192, 192, 192), false);
    case GRAY_BRUSH:
        return std::make_unique<Brush>(RGB(128, 128, 128), false);
    case DKGRAY_BRUSH:
        return std::make_unique<Brush>(RGB(64, 64, 64), false);
    case BLACK_BRUSH:
        return std::make_unique<Brush>(RGB(0, 0, 0), false);
    case NULL_BRUSH:
        return std::make_unique<Brush>(RGB(0, 0, 0), true);
    case WHITE_PEN:
        return std::make_unique<Pen>(RGB(255, 255, 255), false);
    case BLACK_PEN:
        return std::make_unique<Pen>(RGB(0, 0, 0), false);
    case NULL_PEN:
        return std::make_unique<Pen>(RGB(0, 0, 0), true);
    case SYSTEM_FONT:
        return std::make_unique<Font>(systemLogFont());
    default:
        return nullptr;
    }
}

struct StockTable {
    std::mutex lock;
    std::array<HGDIOBJ, stockCount> objects{};
    HGDIOBJ defaultBitmap = nullptr;
    uint64_t systemFontDevice = 0; // the serial of the device whose DPI the system font has
};

uint64_t attachedSerial() {
    device::Device* device = device::Device::current();
    return device ? device->serial() : 0;
}

StockTable& stock() {
    static StockTable table;
    return table;
}

// The object is marked while this function still owns it, since the next step gives the ownership
// away.
HGDIOBJ publish(std::unique_ptr<GdiObject> object) {
    object->makeStock();
    return addObject(std::move(object));
}

} // namespace

HGDIOBJ stockObject(int index) {
    if (index < 0 || index >= stockCount) {
        return nullptr;
    }
    StockTable& table = stock();
    std::lock_guard guard(table.lock);
    // The system font is sized by the device's DPI: a process that runs on another device (as
    // tests do, one after another) gets one of that device's size.
    if (index == SYSTEM_FONT && table.systemFontDevice != attachedSerial()) {
        // Only the table forgets the old font: the object is not deleted here, so handles given
        // out earlier are left alone.
        table.objects[index] = nullptr;
        table.systemFontDevice = attachedSerial();
    }
    if (!table.objects[index]) {
        if (auto object = makeStock(index)) {
            table.objects[index] = publish(std::move(object));
        }
    }
    return table.objects[index];
}

HBITMAP defaultBitmap() {
    StockTable& table = stock();
    std::lock_guard guard(table.lock);
    if (!table.defaultBitmap) {
        table.defaultBitmap = publish(Bitmap::create(1, 1, PixelFormat::Mono));
    }
    return static_cast<HBITMAP>(table.defaultBitmap);
}

LOGFONTW systemLogFont() {
    device::Device* device = device::Device::current();
    int dpi = device ? device->config().dpi : fallbackDpi;
    LOGFONTW font{};
    // Negative to ask for a character height, not a cell height. At 96 DPI it is -(9 * 96 / 72) =
    // -12; dividing 9 by 72 first would give 0.
    font.lfHeight = -(systemFontPoints * dpi / pointsPerInch);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::memcpy(font.lfFaceName, systemFaceName, sizeof systemFaceName);
    return font;
}

} // namespace wince::gdi
