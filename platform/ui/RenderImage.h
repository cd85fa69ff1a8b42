// Off-screen pictures of windows, for tests and the screenshot mode: the
// window and its visible children are painted (pending WM_PAINTs run first)
// into an image.
#pragma once

#include "platform/ui/Dc.h"

class CWnd;

ImageData RenderWindowToImage(CWnd* pWnd);
// Writes the picture as PNG to a GBK path; FALSE on failure.
BOOL RenderWindowToPng(CWnd* pWnd, LPCTSTR path);
// Writes any image as PNG.
BOOL SaveImageDataToPng(const ImageData& image, LPCTSTR path);
