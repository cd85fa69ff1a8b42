// A chart host for unit tests, shaped like a page view: identity coordinate
// conversions, every request a chart request, a recorded RedrawObject, a 200 x 200 pop-up window as its window, a recording data
// owner and a cut class whose creations are counted.
#pragma once

#include <memory>
#include <vector>

#include "chart/framework/VqView.h"
#include "platform/ui/Wnd.h"

namespace charttest {

class TestWindow : public CWnd {
public:
    TestWindow() { CreateEx(0, nullptr, "page", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr); }
    ~TestWindow() override { DestroyWindow(); }
};

class TestPageView : public CVqView {
public:
    void RedrawObject(CVqBase* object) override { redrawn.push_back(object); }
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { window.GetClientRect(&out); }
    void* AllowsEmptyPage() override { return allowEmpty ? this : nullptr; }
    // The strips the cross cursor copies back from the back buffer.
    void CopyBackBuffer(const CRect& rect) override { copiedBack.push_back(rect); }
    std::vector<CRect> copiedBack;
    // As the page views: every request is a chart request.
    BOOL IsChartKind(const CStockParam&) override { return TRUE; }

    mutable TestWindow window;
    std::vector<CVqBase*> redrawn;
    bool allowEmpty = false;
};

// Gives the stocks it holds as the stepping list and counts refreshes.
class TestDataOwner : public IHostDataOwner {
public:
    void FillSteppingList(const CStockParam& request, std::vector<StockInfo*>& list) override {
        requests.push_back(request);
        list = stocks;
    }
    StockInfo* GetNextStock(const StockInfo*) override { return next; }
    StockInfo* GetPrevStock(const StockInfo*) override { return prev; }
    void RefreshPage(int, int) override { ++refreshes; }

    std::vector<StockInfo*> stocks;
    std::vector<CStockParam> requests;
    StockInfo* next = nullptr;
    StockInfo* prev = nullptr;
    int refreshes = 0;
};

// A page region that records what the host asks of it.
class TestCut : public CVqDrawObj {
public:
    explicit TestCut(int* alive = nullptr) : m_alive(alive) {
        if (m_alive) ++*m_alive;
    }
    ~TestCut() override {
        if (m_alive) --*m_alive;
    }
    int OnInitialUpdate(CVqView* host, int) override {
        SetHost(host);
        ++bindings;
        return 0;
    }
    int ChangeStock(const StockInfo* stock) override {
        SetStockRecord(stock);
        ++stockChanges;
        return 1;
    }
    CVqBase* HideCursor() override {
        if (!cursorShown) return nullptr;
        cursorShown = false;
        return this;
    }
    void Refresh() override { ++refreshes; }

    int bindings = 0;
    int stockChanges = 0;
    int refreshes = 0;
    bool cursorShown = false;

private:
    int* m_alive;
};

// Registers a TestCut creator for kind while it lives; counts creations.
class ScopedCutCreator {
public:
    explicit ScopedCutCreator(CutKind kind, int* alive = nullptr) : m_kind(kind) {
        RegisterCutCreator(kind, [this, alive](const CutCreation& creation) {
            ++made;
            lastFlags = creation.flags;
            auto cut = std::make_unique<TestCut>(alive);
            cut->SetStockRecord(creation.stock);
            return std::unique_ptr<CVqDrawObj>(std::move(cut));
        });
    }
    ~ScopedCutCreator() { RegisterCutCreator(m_kind, {}); }
    ScopedCutCreator(const ScopedCutCreator&) = delete;
    ScopedCutCreator& operator=(const ScopedCutCreator&) = delete;

    int made = 0;
    int lastFlags = -1;

private:
    CutKind m_kind;
};

}  // namespace charttest
