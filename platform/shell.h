// Hands a folder to the desktop, outside the extraction: the front ends' "Show files".
#pragma once

namespace platform {

// Asks the desktop's file manager to show the folder and returns without waiting for it.
// 0 when the request was handed over, or the system's error number: ENOENT when there is no
// opener (xdg-open) to hand it to.
int OpenInFileManager(const char* folder);

}  // namespace platform
