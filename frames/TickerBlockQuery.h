// The frame's answer to the scrolling ticker's block query ("Compile Data"
// 80 with a DynNewsBlockQuery): the stocks of the named block.
#pragma once

// Installs the handler among the frame's "Compile Data" handlers (once).
void InstallTickerBlockQuery();
