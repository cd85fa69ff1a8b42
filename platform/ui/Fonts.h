// Fonts: how a LOGFONT becomes an installed font. The system names faces such
// as "宋体" or "Arial"; a substitution table maps them to families installed
// here, with CJK glyphs from "WenQuanYi Micro Hei".
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The families tried for a face name (GBK), in order.
std::vector<CString> GetFaceSubstitutes(LPCTSTR faceName);
// The family that will actually be used for the face (first installed one).
CString ResolveFaceName(LPCTSTR faceName);
// The pixel size used for a LOGFONT height: negative = character height in
// pixels; positive = cell height (character plus internal leading); 0 = the
// default 12 pixels.
int FontPixelSize(const LOGFONT& lf);
// A LOGFONT of the face with a character height in pixels (the negative
// height form), the weight and pitch given and the GB2312 character set.
LOGFONT MakeLogFont(LPCTSTR faceName, int pixelHeight, int weight = 400, BYTE pitchAndFamily = 0);
