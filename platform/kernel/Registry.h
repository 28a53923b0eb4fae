// The registry connection of this process, for the tests and the fuzz target of the layer.
#pragma once

namespace wince::kernel {

// Closes the store; the next registry call opens it again.
void closeRegistry();

} // namespace wince::kernel
