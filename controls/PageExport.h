// How a page asks where to export its content: the export dialog's answer
// is a file and a type (0 text, 1 spreadsheet, 2 picture). The default
// prompt is the file dialog, the type following the chosen extension
// (".bmp" a picture, ".xls" a spreadsheet, any other text); tests install
// their own.
#pragma once

#include <functional>

#include "platform/CString.h"
#include "platform/ui/Messages.h"

struct ExportChoice {
    CString path;
    int type = 0;
    int kinds = 7;  // what the page may write: 1 text, 2 spreadsheet, 4 picture
};
using ExportPrompt = std::function<bool(ExportChoice& choice)>;
// Installs the prompt (null: the default); returns the previous one.
ExportPrompt SetExportPrompt(ExportPrompt prompt);
// Asks; false when the user cancelled.
bool PromptForExport(ExportChoice& choice);
// Asks whether to write the file (to overwrite it when it exists); true
// when the user says yes.
bool ConfirmExportTarget(HWND owner, const CString& path);
