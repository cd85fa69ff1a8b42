// The ex-rights mode of the formula data sources: the chain whose
// ex-rights bits start-up sets and exit reads, and the mode it stands for.
#pragma once

class CFormulaDataSourceBase;

// The default formula data source, or a fallback the program keeps until
// the formula engine sets one.
CFormulaDataSourceBase* GetExRightsChain();
// The ex-rights mode the chain stands for: -1 (forward), 1 (backward) or 0.
int ExRightsModeFromChain();
void ApplyExRightsModeToChain(int mode);
