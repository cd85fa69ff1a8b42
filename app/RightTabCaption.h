// The right-hand panel's tab types (codes 40000-40056) with their captions,
// a long form for wide tabs and a short one for narrow tabs, and the file
// that defines the panel's tabs.
#pragma once

#include "platform/CString.h"

// Setting\RightTabFile.cfg below the program folder.
CString GetRightTabFilePath();
// The caption of a tab type; the short form when shortForm is not 0. Codes
// without a caption give an empty text in both forms.
CString GetRightTabCaption(int tabType, int shortForm);
