// Line-attribute keywords of output lines (LINETHICK2, COLOR0000FF,
// DOTLINE ...) read as values.
#pragma once

// Sets *value and *kind to 0, then: 1 with the keyword's value and
// attribute kind when the name is a keyword that carries a value, else 0.
int EvaluateLineAttrKeyword(double* value, const char* name, int* kind);
