/*
 * Fills a plug-in record with handles of objects that the job itself holds. The constructor
 * registers the four texts and the item list once; SetTexts and AddItem then change those objects
 * in place, so the handles in the record stay the same. SubmitDownloadJob completes the record and
 * passes it on, and the job must live as long as the record is read.
 */
#include "app/ui/DownloadJob.h"

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/ui/PluginLibraries.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

DownloadJob::DownloadJob(uint32_t kind, UINT notifyMessage) {
    DownloadOperation& op = m_record.operation;
    uint32_t* slots[4] = {&op.target, &op.downloadFolder, &op.programFolder, &op.downloadFolder2};
    for (size_t i = 0; i < m_texts.size(); ++i) *slots[i] = handles::Register(&m_texts[i]);
    m_record.items = handles::Register(&m_items);
    op.notifyMessage = notifyMessage;
    op.operation = kind;
}

// Releases in the reverse order of registering, while the members still exist: they are destroyed
// after this body.
DownloadJob::~DownloadJob() {
    const DownloadOperation& op = m_record.operation;
    for (uint32_t handle : {m_record.items, op.downloadFolder2, op.programFolder, op.downloadFolder, op.target})
        handles::Release(handle);
}

void DownloadJob::AddItem(const char* name, const char* url) {
    m_items.push_back(DownloadJobItem{name ? name : "", url ? url : ""});
}

void DownloadJob::SetTexts(const char* baseUrl, const char* saveFolder, const char* programFolder) {
    m_texts[0] = baseUrl ? baseUrl : "";
    m_texts[1] = saveFolder ? saveFolder : "";
    m_texts[2] = programFolder ? programFolder : "";
    m_texts[3] = m_texts[1];
}

int SubmitDownloadJob(DownloadJob& job, const char* baseUrl, CDownloadDll* wrapper) {
    if (!wrapper) wrapper = GetDownloadDll(GetMainProfilePath().GetString());
    // Returns before the job is touched, so its texts and fields keep their contents.
    if (!wrapper) return 0;
    const CString saveFolder = GetDirectory(DIR_DOWNLOAD_DATA_TEMP);
    job.SetTexts(baseUrl, saveFolder.GetString(), GetAppDirectory().GetString());
    // The operation is the record's first member, so its address is the record's too; the item
    // handle follows at offset 36 (40 - 4).
    DownloadOperation& op = job.Record()->operation;
    op.fetch = 1;
    op.fetchAgain = 1;
    CWnd* main = GetMainFrameWnd();
    op.notifyWindow = main ? HandleFromHwnd(main->GetSafeHwnd()) : 0;
    // The plug-in reads the item list after the operation (the whole record).
    return wrapper->Operate(&op);
}
