// A tab page's part of its page-file record: its layout flags, the shown
// sub-page's content id and the further tabs (each with its class, page
// description, content id and unit number). Reading makes the further
// sub-pages behind the shown one, which becomes the first tab.
#pragma once

class CVqTabManagerView;
struct PageFileRecord;

void StoreTabPageRecord(CVqTabManagerView& page, PageFileRecord& record);
// After the shown sub-page was made from the record's class.
void LoadTabPageRecord(CVqTabManagerView& page, const PageFileRecord& record);
