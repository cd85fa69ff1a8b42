// The lists that the formula plug-in hands the alert (key 1) and selection
// (key 2) results of the server's formula data to: the alarm panes install
// their dispatchers when they start; without them the results are dropped.
#pragma once

using ExpressResultList = int (*)(int value, void* entry);
// Installs both lists (null: none).
void SetExpressResultLists(ExpressResultList alerts, ExpressResultList selections);
// The plug-in's callbacks: each hands the entry to its list; 0.
int AddToAlertResultLists(int value, void* entry);
int AddToSelectionResultLists(int value, void* entry);
