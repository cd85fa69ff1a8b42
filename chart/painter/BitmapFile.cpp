#include "chart/painter/BitmapFile.h"

#include "app/DirectoryTable.h"
#include "app/ui/WindowBitmap.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"

CString GetFaceFolder(int face, int subFace) {
    CString folder;
    if (subFace != 0) folder.Format("%sFace\\%i\\%i\\", GetProgramFolder().GetString(), face, subFace);
    else folder.Format("%sFace\\%i\\", GetProgramFolder().GetString(), face);
    return folder;
}

CString GetFaceImagePath(const char* name, int face) {
    CString path;
    path.Format("%simages\\%s", GetFaceFolder(face).GetString(), name ? name : "");
    return path;
}

void StretchBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, SIZE size, DWORD rop) {
    if (!dc || !bitmap) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(bitmap);
    dc->StretchBlt(x, y, width, height, &mem, 0, 0, size.cx, size.cy, rop);
    mem.SelectObject(old);
}

POINT DrawBitmapFile(CDC* dc, int x, int y, const char* path, int face, DWORD alignment) {
    const POINT none{x, y};
    if (!dc || !path) return none;
    const CString file = face > 0 ? GetFaceImagePath(path, face) : CString(path);
    CBitmap bitmap;
    if (!LoadBitmapFile(&bitmap, file.GetString(), nullptr)) return none;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return none;
    CBitmap* old = mem.SelectObject(&bitmap);
    const CSize size = bitmap.GetBitmapDimension();
    const int w = size.cx, h = size.cy;
    const int a = static_cast<int>(alignment & 0xFFFF), e = static_cast<int>(alignment >> 16);
    POINT result = none;
    switch (a) {
        case 1: dc->StretchBlt(x - w / 2 - e / 2, y, w + e, h, &mem, 0, 0, w, h, SRCCOPY); break;
        case 2:
            if (e == 2) dc->BitBlt(x, y, w, h, &mem, 0, h / 2, SRCCOPY);
            else dc->BitBlt(x, y + e - h / 2, w, h, &mem, 0, 0, SRCCOPY);
            break;
        case 3:
            dc->BitBlt(x - w / 2, y + 1, w, h, &mem, 0, 0, SRCCOPY);
            result = POINT{x - w / 2, y + 1 + h};
            break;
        case 4:
            dc->BitBlt(x - w / 2, y - h, w, h, &mem, 0, 0, SRCCOPY);
            result = POINT{x - w / 2, y - h};
            break;
        default: dc->BitBlt(x, y, w, h, &mem, 0, 0, SRCCOPY); break;
    }
    mem.SelectObject(old);
    return result;
}

BOOL DrawNumberedBitmap(CDC* dc, int x, int y, int number, int extraWidth) {
    if (!dc) return FALSE;
    CString name;
    name.Format("%i.bmp", number);
    CBitmap bitmap;
    if (!LoadBitmapFile(&bitmap, GetFaceImagePath(name.GetString(), 3).GetString(), nullptr)) return FALSE;
    const CSize size = bitmap.GetBitmapDimension();
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = mem.SelectObject(&bitmap);
    dc->StretchBlt(x - size.cx / 2 - extraWidth / 2, y, size.cx + extraWidth, size.cy, &mem, 0, 0, size.cx, size.cy,
                   SRCCOPY);
    mem.SelectObject(old);
    return TRUE;
}
