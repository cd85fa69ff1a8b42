// The markup clean-up of the editor: whatever HTML comes in (a load, a
// paste, the source pane), the document keeps only the editor's small
// vocabulary. Scripts, frames, objects and the like go with their content;
// other unknown tags are unwrapped (their content stays); empty inline
// elements go silently; headings become bold paragraphs; paragraphs and
// tables get the editor's fixed presentation. Header cells become ordinary
// cells with their content, so a pasted table keeps its header row.
#pragma once

#include <string>

#include "html/editor/HtmlElement.h"

// Cleans the element and everything below it (iteratively); each removed
// or unwrapped tag is appended once to removed as " <TAG>".
void CleanUpElement(const CHtmlElement& element, std::string& removed);
// "<H1>" to "<H6>" become "<P><FONT size=6..1><B>content</B></FONT></P>".
BOOL ConvertHeading(CHtmlElement element);
BOOL NormaliseParagraph(const CHtmlElement& element);
// Rules all, white background, black borders, spacing, padding and border 1,
// and "border-collapse: collapse" in the inline style; other attributes and
// declarations stay as they are.
BOOL NormaliseTable(const CHtmlElement& element);
