// The ticker's pictures, drawn here: the operations button (bitmap 10105),
// the small grip icon of a floating one-line ticker (icon 10111) and the
// strip of 16-pixel item icons (bitmap 28601, teal 0x808000 around the
// drawings): 0 a stock, 2 a news line, 18 a bulletin.
#pragma once

// Registers the pictures once (later calls do nothing).
void RegisterDynNewsImages();
