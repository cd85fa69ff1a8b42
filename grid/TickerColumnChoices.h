// The scrolling ticker's column menu lists the columns of the catalogue
// group "股票行情字段" with their captions.
#pragma once

// Hands the ticker the lister (the composition root calls it).
void InstallTickerColumnChoices();
