// The status-bar prompts of menu commands that can be greyed: the string
// resource "prompt\ntip\nreason", whose reason shows while the item is
// greyed (platform/ui/MenuPrompt.h). Registered with the main frame's
// resources.
#pragma once

void RegisterCommandPrompts();
