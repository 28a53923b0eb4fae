// Clipping of blits: which target pixels a transfer touches and which source pixels feed them.
// Everything here is in buffer coordinates.
#pragma once

#include "DeviceContext.h"

namespace wince::gdi {

// An unscaled transfer after clipping: the target rectangle and the source's matching corner.
struct Transfer {
    RECT target{0, 0, 0, 0};
    POINT source{0, 0};
};

// Clips to the target's clip and to the part of the source that exists; the part of the target
// whose source lies outside the source stays as it is, as on Windows. Without a source only the
// target is clipped.
Transfer clipTransfer(const DrawTarget& target, const RECT& logicalTarget, const DrawTarget* source,
                      POINT logicalSource);

// A scaled transfer: the whole target and source rectangles, which fix the scale, and the part
// of the target to write, where the target's clip and the existing source overlap.
struct ScaledTransfer {
    RECT target{0, 0, 0, 0};
    RECT clip{0, 0, 0, 0};
    RECT source{0, 0, 0, 0};
};

ScaledTransfer clipScaled(const DrawTarget& target, const RECT& logicalTarget,
                          const DrawTarget& source, const RECT& logicalSource);

} // namespace wince::gdi
