// The formula windows' part of the program's services table: task
// descriptors made from the windows' requests, the selection and task host
// window slots, and price units.
#pragma once

#include "app/ui/PluginRecords.h"

class CLargeSettings;
struct TaskDescriptorSpec;

CLargeSettings* NewPluginTask(const TaskDescriptorSpec* spec);
void FreePluginTask(CLargeSettings* task);
void SetPluginSelectionWindow(HWND__* window, int taskHost);
int PluginPriceUnit(const void* stock);
