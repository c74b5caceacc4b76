// Opening the window with a kept edits file (htmlbatch --edits FILE): the file's edits fill the
// controls as if the user had chosen them. The window itself saves nothing.
#pragma once

#include <string>

#include "main_window.h"
#include "platform.h"

namespace htmlbatch {

// Reads the edits file at path into the window's controls. A file that cannot be read or is
// broken leaves the controls as they were (the defaults) and says why in a message box over the
// window; false then.
bool loadKeptEdits(MainWindow& window, Platform& platform, const std::string& path);

}  // namespace htmlbatch
