/*
 * Manages the lifetime of one tree node's parts through its flag bits: a part is deleted only when
 * its flag is set, and a holder only when the operator code also names its type, because m_pObject
 * is untyped. A copy loses the holder flags, so it never deletes the holder it shares and may use
 * it only while the owner lives. Children are not deleted here; whoever frees a tree walks it.
 */
#include "formula/CExpToken.h"

#include "formula/CArgumentList.h"
#include "formula/CExpValue.h"
#include "formula/CVqDataSource.h"
#include "formula/ExpHolders.h"

CExpToken::~CExpToken() {
    if (m_byFlags & kOwnsText) {
        delete m_pText;
        m_pText = nullptr;
    }
    if ((m_byFlags & kOwnsCallHolder) && m_byCode == kCall) {
        delete static_cast<CallHolder*>(m_pObject);
        m_pObject = nullptr;
    }
    if ((m_byFlags & kOwnsRefHolder) && m_byCode == kReference) {
        delete static_cast<FormulaRefHolder*>(m_pObject);
        m_pObject = nullptr;
    }
    if ((m_byFlags & kOwnsSourceHolder) && m_byCode == kOtherSource) {
        delete static_cast<DataSourceHolder*>(m_pObject);
        m_pObject = nullptr;
    }
}

void CExpToken::CopyFrom(const CExpToken* source) {
    if (!source || source == this) return;
    if (m_byFlags & kOwnsText) {
        delete m_pText;
        m_pText = nullptr;
    }
    m_byCode = source->m_byCode;
    m_byFlags = source->m_byFlags;
    if (source->m_byFlags & kOwnsText) {
        // Text is duplicated, not shared, since both nodes then carry the owning flag and each
        // deletes its own.
        m_pText = new CString(CString::Formatted("%s", source->m_pText ? source->m_pText->GetString() : ""));
    } else {
        m_pText = nullptr;
        if (source->m_byCode == kNumber) m_dNumber = source->m_dNumber;
    }
    m_pObject = source->m_pObject;
    m_byFlags &= static_cast<BYTE>(~(kOwnsCallHolder | kOwnsRefHolder | kOwnsSourceHolder));
}

BOOL CExpToken::IsTextConstant() const {
    return m_byCode == kName && (m_byFlags & kOwnsText) && (m_byFlags & kConstantText) && m_pText;
}

CString CExpToken::GetText() const { return IsTextConstant() ? *m_pText : CString(); }

void CExpToken::SetText(const char* text) {
    if (m_byFlags & kOwnsText) delete m_pText;
    m_pText = new CString(text);
    m_byFlags |= kOwnsText;
}

CallHolder::~CallHolder() {
    if (m_pArgs) {
        // Release leaves the argument trees alone; the list's array and text go.
        m_pArgs->Release();
        delete m_pArgs;
    }
}

FormulaRefHolder::~FormulaRefHolder() { delete m_pValue; }

DataSourceHolder::~DataSourceHolder() { delete m_pSource; }
