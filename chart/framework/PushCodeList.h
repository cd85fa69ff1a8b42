// CPushCodeList: the stocks whose quotes the server of class 1 keeps
// pushing, as the terminal knows them, pane by pane.
//
// Every request group that is not plain first sends the code-list reset (an
// empty code list), which makes the server forget every stock it pushes,
// and then the code lists of the caller's stocks. Sent as it stands, the
// request of one pane would end the pushes of every other pane. So:
// - Each pane's stocks are kept under its key (the key field of its
//   packets): a pane's request replaces its own stocks only. A request
//   whose packets name several panes sets the stocks for each of them; one
//   that names none (a dialog, the alarm list, the tickers) shares one
//   nameless entry with the others that name none, as before.
// - What follows a reset is the union of every live pane's stocks, each
//   code once, so the server pushes what every pane shows.
// - A pane that is gone (its key names neither an enrolled pane nor a live
//   chart object) leaves the list at the next union.
// The wire format does not change: the union goes out as the 0x0A01/0x0A0A
// code lists the request groups always carried. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "chart/framework/RequestPackets.h"
#include "data/StockInfo.h"

class CPushCodeList {
public:
    // At most this many stocks per pane are kept (four full code lists).
    static constexpr size_t kMaxPerPane = 4 * static_cast<size_t>(kMaxCodesPerList);

    // The pane keys a request names: the distinct non-zero key fields of
    // its packets (byte 4) that name a live pane; empty for none.
    static std::vector<uint32_t> PanesOf(const RequestPacketList& packets);

    // Replaces the stocks of each pane (the nameless entry for none).
    void Set(const std::vector<uint32_t>& panes, const RequestStockList& stocks);
    // Drops panes that are gone, then the union in the order first set,
    // each code once (market and code, letter case ignored). The records
    // stay valid until the next Set, Union or Clear.
    RequestStockList Union();
    // The codes of the live panes, each once, without changing the list.
    std::vector<StockCode> Codes() const;
    size_t PaneCount() const { return m_panes.size(); }
    void Clear();

    // The program's list, which RequestQuoteData keeps.
    static CPushCodeList& Program();

private:
    struct Entry {
        uint64_t order = 0;
        std::vector<StockInfo> stocks;
    };
    std::map<uint32_t, Entry> m_panes;  // 0: the requests that name no pane
    std::vector<StockInfo> m_union;
    uint64_t m_nextOrder = 0;
};
