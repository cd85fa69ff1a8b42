// Registers the drawing tools under their drawing commands, so the figures
// create them by a click and from their drawings files.
#pragma once

void InstallDrawingTools();
