// Connects the report grids, the quote tables and the chart pages to the
// dialogs of this folder.
#pragma once

void InstallLayoutDialogs();
