// Stand-in: the block files code replaces this with the start-up merge of
// the user's block categories (block.def) into the system list.
#include "app/Environment.h"

BOOL CEnvironment::MergeBlockDefFiles() { return TRUE; }
