// What the fake linkage program does for its r: each system's own.
#pragma once

#include "compat/win32.h"

// Makes host the parent of a window of the fake's own.
void ReParentAWindow(HWND host);
