// What the next wmsim command does on a device where an installation or a removal was
// interrupted: it finishes or undoes each change that a journal in \Windows\AppMgr names.
#pragma once

#include <string>
#include <vector>

namespace wmsim {

// Runs while the command holds the device lock, before it does anything else. Returns the
// install folders whose interrupted removal it finished.
std::vector<std::u16string> finishInterruptedChanges();

} // namespace wmsim
