// What the next wmsim command does on a device where an installation or a removal was
// interrupted: it finishes or undoes each change that a journal in \Windows\AppMgr names.
#pragma once

namespace wmsim {

// Runs while the command holds the device lock, before it does anything else.
void finishInterruptedChanges();

} // namespace wmsim
