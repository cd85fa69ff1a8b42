// What a static control draws of its text. Without SS_NOPREFIX "&x" draws
// x underlined as its mnemonic (as the buttons draw theirs) and "&&" draws
// "&"; with it every "&" draws as it stands.
#pragma once

#include "platform/CString.h"

#define SS_NOPREFIX 0x00000080L

class CWnd;

// The text a static control shows, the mnemonic marks left out: what a test
// or a probe compares with the picture. Empty for a missing window.
CString StaticShownText(const CWnd* control);
