// The block report: one row per block, every data column an aggregate over
// the block's members (their real-time records). Runs on the task thread
// alone: the columns are cheap next to a formula over bars.
#include <memory>

#include "data/StockInfo.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaValues.h"
#include "tasks/OrderedStockRunner.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskWorkers.h"

namespace {

constexpr DWORD kTaskSourceOptions = 0x120000;

// A column's parameters as argument nodes, made once per run: every block
// hands the same list to the evaluator, with its member node appended.
class BlockColumn {
public:
    explicit BlockColumn(const DataColumnDef& def) : m_def(def) {
        for (double value : def.m_params) {
            m_nodes.push_back(std::make_unique<CExpToken>());
            m_nodes.back()->m_byCode = CExpToken::kNumber;
            m_nodes.back()->SetNumber(value);
            m_args.Add(m_nodes.back().get());
        }
    }
    int Evaluate(TaskResultRecord& record, CVqDataSource& source, const std::vector<TaskBlockMember>& members) {
        return m_def.EvaluateForBlock(record, source, m_args, members);
    }

private:
    const DataColumnDef& m_def;
    std::vector<std::unique_ptr<CExpToken>> m_nodes;
    CArgumentList m_args;  // holds the nodes, never frees them
};

// The members the report knows of a block's entries; codes it does not know
// are left out.
std::vector<TaskBlockMember> CollectMembers(const TaskRun& run, const TaskBlock& block) {
    std::vector<TaskBlockMember> members;
    members.reserve(block.m_entries.size());
    for (const StockCode& code : block.m_entries) {
        auto it = run.members->m_members.find(code.GetCode());
        if (it != run.members->m_members.end()) members.push_back(it->second);
    }
    return members;
}

// Adds every column to the header and announces them (code 30): the first
// definition's id and the last one's.
void AddBlockColumns(const TaskRun& run, TaskResultRecord& header) {
    if (run.dataColumns.empty()) return;
    for (const DataColumnDef& def : run.dataColumns) header.AddColumn(def.m_nId, def.m_strName);
    if (!run.notify) return;
    RelayRecord message;
    RelayRecordInit(message);
    SetColumnMessage(message, run.dataColumns.front().m_nId, run.dataColumns.back().m_nId, &header);
    run.notify.Send(kTaskColumns, reinterpret_cast<LPARAM>(&message));
}

}  // namespace

void RunBlockReport(TaskRun& run, TaskStateWord& state) {
    ResetTaskColumnCounter();
    if (!run.hasColumnSpec) return;
    TaskResultList results(1);
    TaskResultRecord& header = results.front();
    AddBlockColumns(run, header);
    if (!run.hasBlocks || !run.members) return;
    std::vector<std::unique_ptr<BlockColumn>> columns;
    for (const DataColumnDef& def : run.dataColumns) columns.push_back(std::make_unique<BlockColumn>(def));
    CVqDataSource source(nullptr, kTaskSourceOptions);
    const int total = static_cast<int>(run.blocks.size());
    // Rows go to the window in batches, one hand-over each; the state word
    // is tested before every send, so a stop made by the window ends the
    // run within one block.
    std::vector<std::pair<int, TaskResultList>> ready;
    auto sendReady = [&] {
        run.notify.RunBatch([&] {
            for (const auto& [index, rows] : ready) {
                if (!TaskKeepsRunning(state)) return;
                SendResultRows(run, total, index, rows, run.blockIndexStocks[static_cast<size_t>(index)]);
            }
        });
        ready.clear();
    };
    for (int i = 0; i < total && TaskKeepsRunning(state); ++i) {
        const TaskBlock* block = run.blocks[static_cast<size_t>(i)].get();
        if (!block || block->m_entries.empty()) continue;
        // Without a live window there is nobody to compute the row for.
        if (!run.notify.IsLive()) continue;
        header.ResetValues();
        const std::vector<TaskBlockMember> members = CollectMembers(run, *block);
        for (auto& column : columns) column->Evaluate(header, source, members);
        ready.emplace_back(i, results);
        if (static_cast<int>(ready.size()) >= kDeliveryBatch) sendReady();
    }
    if (!ready.empty()) sendReady();
}
