// Included before headers that declare identifiers, so that this unit defines them. Identifiers
// here are inline variables (see objbase.h), so the definition is already shared by every unit.
#pragma once

#include "objbase.h"

#define INITGUID
