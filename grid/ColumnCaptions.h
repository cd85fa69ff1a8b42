// The string table of column captions: the text of each column id that has
// one is registered under the id at start-up.
#pragma once

// Forces the captions' registration object into programs that link the
// grid library statically; returns the number of captions.
int ColumnCaptionCount();
