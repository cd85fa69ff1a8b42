// What a view gives the page document for the page file: its page record
// when the file is written, and the record read for it when the file is
// loaded. Page views implement it; views that do not are kept by the
// document as records, so their part of a file survives a save unchanged.
#pragma once

struct PageFileRecord;

class IPageFileView {
public:
    virtual ~IPageFileView() = default;
    // Fills the view's record; may throw when the view cannot describe itself.
    virtual void StorePageRecord(PageFileRecord& record) = 0;
    virtual void LoadPageRecord(const PageFileRecord& record) = 0;
    // Drops the view's chart objects before a file is read into it.
    virtual void DiscardChartObjects() {}
};
