// How the frames ask the trader about a page: the new-page prompt of the
// save-page step and the page dialog in its save-as and open modes, each
// replaceable so that tests answer in the dialog's place.
#pragma once

#include <functional>

#include "app/PageRecord.h"

// How the frames' save-page step asks for a new page: the prompt gets the
// record with the proposed name and answers true when the user confirms it.
// With none installed no page is made (nothing can ask); the program
// installs the page dialog at start-up (InstallPageDialogPrompt). Returns
// the previous prompt.
using NewPagePrompt = std::function<bool(PageRecord& record)>;
NewPagePrompt SetNewPagePrompt(NewPagePrompt prompt);
// Asks the installed prompt about the record; false without a prompt or
// when the user does not confirm.
bool RunNewPagePrompt(PageRecord& record);
// The page dialog (new page) as the prompt.
void InstallPageDialogPrompt();

// The page dialog in its other modes: save under another name and open.
enum class PageDialogMode { kSaveAs = 1, kOpen = 2 };
// Runs the page dialog with the title over record (which it fills on OK);
// true on OK. Tests install their own runner (null: the dialog again);
// returns the previous one.
using PageDialogRunner = std::function<bool(PageDialogMode mode, const char* title, PageRecord& record)>;
PageDialogRunner SetPageDialogRunner(PageDialogRunner runner);
bool RunPageDialog(PageDialogMode mode, const char* title, PageRecord& record);
