// The formula windows' part of the program's services: task descriptors
// made from the windows' requests, the selection and task host window
// slots, price units, and the task services over the formula monitors'
// task files.
#pragma once

#include "app/ui/PluginRecords.h"
#include "app/ui/TaskPluginRecords.h"

class CLargeSettings;
struct TaskDescriptorSpec;

CLargeSettings* NewPluginTask(const TaskDescriptorSpec* spec);
void FreePluginTask(CLargeSettings* task);
void SetPluginSelectionWindow(HWND__* window, int taskHost);
int PluginPriceUnit(const void* stock);

// The task services table (the monitors' task files), filled on first use.
const FormulaTaskServices* GetFormulaTaskServices();
