/*
 * Defines the one toolkit record that its header declares extern.
 */
#include "shell/ToolkitState.h"

ToolkitState toolkit;
