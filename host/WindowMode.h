#pragma once
// The demo's window mode. keltar-demo itself loads no GTK: it hands --window over to
// keltar-demo-window beside it, the same program linked with the desktop backend, which plays it.
#include <optional>

#include "host/Console.h"

namespace demo {

// In keltar-demo: replaces the process with keltar-demo-window and the same arguments (an exit
// code only when that fails). In keltar-demo-window: nothing, as it plays the window itself.
std::optional<int> handOverWindow(char** argv);
// The player plays the game with the mouse and keyboard until the window closes; the exit code.
int playInWindow(bool landscape, Console& console);

}  // namespace demo
