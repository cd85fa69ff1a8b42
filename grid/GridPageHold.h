// Whether a paged grid keeps its page table when its size changes: while
// the page that holds it says so (a split page's unit with its linkage
// dialog open). The page layer installs the question; without it every
// grid pages again.
#pragma once

class CWnd;

using GridPageHoldQuery = bool (*)(const CWnd* grid);

// Installs the question; the previous one.
GridPageHoldQuery SetGridPageHoldQuery(GridPageHoldQuery query);
bool GridKeepsItsPages(const CWnd* grid);
