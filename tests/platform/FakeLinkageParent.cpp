// The host stand-in records whatever window is re-parented to it, so any
// handle does.
#include "FakeLinkage.h"

void ReParentAWindow(HWND host) { SetParent(reinterpret_cast<HWND>(static_cast<intptr_t>(0x5150)), host); }
