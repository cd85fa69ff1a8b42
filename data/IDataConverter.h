// IDataConverter: the reader of one bar source of an install job (a .dad or
// .dfx file, or a folder of day files). Open maps the source; ReadBars
// gives a stock's bars as BarRecords. The bars belong to the converter (or
// to the calling thread's bar worker) and stay valid until its next
// ReadBars; the job may change them in place (amount scaling) before saving.
#pragma once

#include <atomic>

#include "app/DataRequest.h"
#include "data/BarRecord.h"

struct ConvertedBars {
    BarRecord* m_pBars = nullptr;
    int m_nCount = 0;
    explicit operator bool() const { return m_pBars && m_nCount > 0; }
};

class IDataConverter {
public:
    virtual ~IDataConverter() = default;
    // Non-zero on success. keepGoing, when given, is the job's continue
    // flag: 0 asks the converter to stop mapping early.
    virtual int Open(const char* path, const std::atomic<int>* keepGoing) = 0;
    // The bars of the request's first code; empty when the source has none.
    // The request's type holds the DataKind. priceUnit <= 0 counts as 1.
    virtual ConvertedBars ReadBars(const DataRequest& request, int priceUnit) = 0;
};
