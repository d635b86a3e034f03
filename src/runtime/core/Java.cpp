// The process's Java bridge: none on the desktop; the runner installs the simulated one while
// a script runs as on Android.
#include "platform/JavaBridge.h"

namespace haul {

namespace {
JavaBridge* g_bridge = nullptr;
}

JavaBridge* Java::bridge() { return g_bridge; }
void Java::setBridge(JavaBridge* bridge) { g_bridge = bridge; }

}  // namespace haul
