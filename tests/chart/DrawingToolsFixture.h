// A K-line page of 600000 with 200 bars, the drawing tools registered and
// a main profile of the case's own; tools are drawn on its price figure by
// a click and a drag as the page view hands them over.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "chart/drawing/DrawLineBase.h"
#include "chart/drawing/DrawingTools.h"
#include "chart/figures/DrawToolFactory.h"
#include "KLinePageFixture.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/Messages.h"

namespace drawingtest {

template <typename T>
T At(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

inline std::string Store(CObject& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    return file.bytes();
}

inline void Load(CObject& object, const std::string& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

class DrawingToolsTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        // The tools' defaults live in a main profile of the case's own.
        const std::string profile = home + "CorvelStar.ini";
        ASSERT_TRUE(atomicfile::WriteFile(path::FromNative(profile), ""));
        SetMainProfilePath(profile.c_str());
        InstallDrawingTools();
        MakePage(200);
        host.m_pCurrentCut = page.get();
        main = page->FindFigure(0x20000);
        ASSERT_NE(main, nullptr);
        plot = CRect(main->GetPainterRect());
        host.redrawn.clear();
    }
    void TearDown() override {
        host.m_pCurrentCut = nullptr;
        host.m_nPendingTool = 0;
        host.m_nLastMouseMessage = 0;
        for (int code = 30082; code <= 30102; ++code) RegisterDrawTool(code, {});
        SetMainProfilePath("CorvelStar.ini");
        KLinePageFixture::TearDown();
    }
    // A tool of the command placed by a click at a and dragged to b.
    CDrawLineBase* Draw(int tool, CPoint a, CPoint b) {
        host.m_nPendingTool = tool;
        host.m_nLastMouseMessage = WM_LBUTTONDOWN;
        EXPECT_EQ(main->HitTestHandle(a.x, a.y, &host, 1, 0), kDragHitCode);
        host.m_nLastMouseMessage = WM_MOUSEMOVE;
        main->TrackRect(kDragHitCode, b, &host, 0);
        host.m_nLastMouseMessage = WM_LBUTTONUP;
        main->TrackRect(kDragHitCode, b, &host, 0);
        host.m_nPendingTool = 0;
        return dynamic_cast<CDrawLineBase*>(main->m_pCurrentDrawing);
    }
    CString FilePath() const { return GetDirectory(1) + "600000,10,1.dawline"; }
    std::string FileBytes() const {
        std::string bytes;
        files::ReadAll(FilePath().view(), bytes);
        return bytes;
    }
    static void SetProfile(const char* tag, const char* key, const char* value) {
        GetEnvironment()->WriteProfileString(tag, key, value);
    }

    CDrawTechKLine* main = nullptr;
    CRect plot;
};

}  // namespace drawingtest
