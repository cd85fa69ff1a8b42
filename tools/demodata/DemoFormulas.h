// The formula library of the demo program folder: the common indicators,
// the colour K-line the indicator menu names and one condition, written as
// the compiled formula file the program loads at start-up.
#pragma once

#include <string>

namespace demodata {

// Writes the formulas to the file (a system path); the number written, 0
// when the file could not be written.
int WriteDemoFormulas(const std::string& path);
// Writes a formula file (as the formula manager exports them) holding one
// indicator the library lacks, EXPMA, drawn over the price chart; false
// when it could not be written.
bool WriteDemoFormulaFile(const std::string& path);

}  // namespace demodata
