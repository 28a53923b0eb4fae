// The registry connection of this process, for the tests and the fuzz target of the layer, and
// for wmsim, which changes a registry as a whole.
#pragma once

#include <cstdint>

namespace wince::kernel {

// Closes the store; the next registry call opens it again.
void closeRegistry();

// While it lives, this process's registry changes are one transaction: commit() keeps them,
// and going without a commit (or the process dying) undoes them. No other process sees any of
// them before the commit, and none writes meanwhile.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // ERROR_SUCCESS once begun; otherwise the changes are made one by one as without it.
    uint32_t begun() const { return error_; }
    uint32_t commit();

private:
    uint32_t error_;
    bool open_ = false;
};

} // namespace wince::kernel
