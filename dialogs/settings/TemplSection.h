// Writing a scheme from a settings list: the colour and option rows into
// the colour scheme file, the font rows into the font scheme file, and the
// report column groups (kind 4, a list whose item data are column ids) into
// their own file. Each file is written in one replace, so a failed write
// leaves the old section whole.
#pragma once

#include "platform/CString.h"

class CListBox;

// An empty name writes nothing. Writing colour rows replaces the section
// with the colour lines in the list's order followed by the line of every
// option item of the environment, so options not listed (the parameter
// pages' values) are kept. With at least one row the scheme becomes the
// current colour (or font) scheme; with none a current scheme (or column
// group) of that name is forgotten.
void WriteTemplSection(const char* name, CListBox* list, int kind);

// True when an INI section can hold the name: not empty and without '[',
// ']' or a line break.
bool IsSchemeNameUsable(const CString& name);
