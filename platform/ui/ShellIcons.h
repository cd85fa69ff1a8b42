// The system's small folder pictures, closed and open, as the shell's image
// list holds them.
#pragma once

#include "platform/ui/Dc.h"

// A size x size folder picture of the desktop's icon theme; a drawn folder
// when the theme has none.
ImageData ShellFolderIcon(bool open, int size);
