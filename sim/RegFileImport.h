// Applying a .reg file's changes to the attached device's registry.
#pragma once

#include "RegFile.h"

namespace wmsim {

struct ImportCounts {
    size_t keys = 0;   // opened or created, and deleted
    size_t values = 0; // set and deleted
};

// Makes every change or, on the first that fails, none: the changes are one transaction.
// Deleting a key or a value that is not there is no failure, as in regedit. Returns the
// platform's error code, with the change that failed in `failed`.
LONG importChanges(const std::vector<RegFileChange>& changes, ImportCounts& counts,
                   const RegFileChange*& failed);

} // namespace wmsim
