// The frame's answers to the scrolling ticker: "Compile Data" 80 with a
// DynNewsBlockQuery fills the stocks of the named block; 1 with the ticker
// lets the user pick the block of its block source and hands the name back
// as the ticker's "Compile Data" 2.
#pragma once

// Installs the handler among the frame's "Compile Data" handlers (once).
void InstallTickerBlockQuery();
