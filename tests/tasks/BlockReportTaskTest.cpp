// The block report: rows per block, member lists, column statuses and the
// column message.
#include "TaskFixture.h"

#include <list>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/BlockStatistics.h"
#include "formula/functions/FunctionFrame.h"
#include "tasks/BuiltinDataColumn.h"

namespace {

// The member list is passed as the last argument, after the column's parameters. The token's code
// is checked before the cast because the object pointer does not tell its own type; without
// arguments or with another kind of token the result is null.
const BlockMemberList* MembersOf(CArgumentList& args) {
    CExpToken* last = args.GetCount() > 0 ? args.GetAt(args.GetCount() - 1) : nullptr;
    return last && last->m_byCode == CExpToken::kMemberList ? static_cast<const BlockMemberList*>(last->m_pObject)
                                                            : nullptr;
}

// Sets up four blocks over two stocks and three columns whose evaluators return different
// statuses. The descriptor holds pointers to the spec, the block list and the member map, so they
// are members of the fixture and live as long as the run.
class BlockReportTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        // The base class goes first, since the lines below change the descriptor it provides.
        TaskFixture::SetUp();
        descriptor.m_wKind = CLargeSettings::kTaskBlockReport;
        // Ids as the report defined them, not renumbered.
        count.m_nId = 500;
        count.m_strName = "个数";
        // Reports the length of the list as a number, or -1 if no list arrived, so a missing list
        // shows up differently from an empty one.
        count.m_blockEvaluator = [](double& result, CVqDataSource&, CArgumentList& args) {
            const BlockMemberList* list = MembersOf(args);
            result = list ? list->m_nCount : -1;
            return static_cast<int>(CallStatusBlockCount);
        };
        leader.m_nId = 501;
        leader.m_strName = "领涨";
        // With this status the result is taken as a position in the member list and the row shows
        // that member's name as text. The same 1 therefore gives different names for B0 and B3,
        // whose members are in opposite order.
        leader.m_blockEvaluator = [](double& result, CVqDataSource&, CArgumentList&) {
            result = 1;  // the second member
            return static_cast<int>(CallStatusInvalid);
        };
        withParam.m_nId = 502;
        withParam.m_strName = "参数";
        withParam.m_params = {7};
        withParam.m_blockEvaluator = [this](double& result, CVqDataSource&, CArgumentList& args) {
            // One parameter and the member list make two arguments; the count is recorded to show
            // that it does not grow from block to block.
            paramCounts.push_back(args.GetCount());
            result = args.GetCount() == 2 ? args.GetAt(0)->GetNumber() : -1;
            return static_cast<int>(CallStatusBlockValue);
        };
        spec.m_dataColumns = {&count, &leader, &withParam};
        descriptor.m_pColumnSpec = &spec;
        AddMember("600001", "甲股份", 1050);
        AddMember("600002", "乙股份", 990);
        AddBlock("B0", {"600001", "600002"});
        AddBlock("B1", {});                    // no entries: no row
        AddBlock("B2", {"999999"});            // unknown members: an empty list
        AddBlock("B3", {"600002", "600001"});
        descriptor.m_pBlocks = &blockList;
        descriptor.m_pMembers = &members;
    }

    // Adds a stock together with a raw quote record: the code stands at the start and the last
    // price 12 bytes after the head, in hundredths, so 1050 is 10.50.
    void AddMember(const char* code, const char* name, int32_t last) {
        StockInfo* stock = AddStock(code, {});
        // strlen alone decides how much is copied, so the name must fit m_szName.
        std::memcpy(stock->m_szName, name, std::strlen(name));
        // The member map keeps a pointer into this record. The std::list leaves its elements in
        // place when more quotes are added.
        auto& quote = quotes.emplace_back(kRealtimeRecordHead + 4 * 28, 0);
        std::memcpy(quote.data(), &stock->m_code, sizeof(StockCode));
        std::memcpy(quote.data() + kRealtimeRecordHead + 12, &last, 4);
        members.m_members[stock->GetCode()] = TaskBlockMember{stock, quote.data()};
    }
    void AddBlock(const char* name, const std::vector<const char*>& codes) {
        auto block = std::make_unique<TaskBlock>();
        block->m_strName = name;
        for (const char* code : codes) {
            // Zeroed first so that bytes the code text does not fill are defined.
            StockCode c{};
            c.m_wMarket = kTestMarket;
            c.SetCodeText(code);
            block->m_entries.push_back(c);
        }
        // blockList holds a plain pointer while blocks owns the object. The pointer must be taken
        // before the move, which leaves block empty.
        blockList.m_blocks.push_back(block.get());
        blocks.push_back(std::move(block));
    }
    // Returns pointers into messages, so they are valid until that list is cleared or changed by
    // another run.
    std::vector<const TaskMessage*> Rows() const {
        std::vector<const TaskMessage*> rows;
        for (const TaskMessage& m : messages)
            if (m.code == kTaskStockDone) rows.push_back(&m);
        return rows;
    }

    DataColumnDef count, leader, withParam;
    TaskColumnSpec spec;
    std::vector<std::unique_ptr<TaskBlock>> blocks;
    TaskBlockList blockList;
    TaskMemberMap members;
    std::list<std::vector<uint8_t>> quotes;
    std::vector<int> paramCounts;
};

// B1 has no entries and gives no row, yet it keeps its place: the rows carry the indexes 0, 2 and
// 3, and the total stays 4. B2 has an entry that is not in the member map, so it gives a row with
// a count of 0.
TEST_F(BlockReportTaskTest, EveryBlockWithEntriesGivesARowWithItsOwnIndex) {
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{kTaskColumns, kTaskStockDone, kTaskStockDone, kTaskStockDone, kTaskEnded}));
    // The column message: first definition's id, last definition's id.
    EXPECT_EQ(messages[0].firstId, 500);
    EXPECT_EQ(messages[0].nextId, 502);
    ASSERT_EQ(messages[0].columns.size(), 3u);
    EXPECT_EQ(messages[0].columns[1].m_nId, 501);

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        int index;
        double count;
        const char* leader;
    } expected[] = {{0, 2, "乙股份"}, {2, 0, ""}, {3, 2, "甲股份"}};
    for (size_t r = 0; r < rows.size(); ++r) {
        const TaskMessage& row = *rows[r];
        EXPECT_EQ(row.index, expected[r].index);
        EXPECT_EQ(row.total, 4);
        const TaskResultRecord& header = row.results.at(0);
        ASSERT_TRUE(header.FindNumber(500)) << r;
        EXPECT_EQ(*header.FindNumber(500), expected[r].count);
        // For the empty list of B2 the text may be missing altogether, which counts as an empty
        // string here.
        const CString* text = header.FindText(501);
        EXPECT_EQ(text ? text->str() : std::string(), expected[r].leader) << r;
        // The parameter stays with the column on every block.
        ASSERT_TRUE(header.FindNumber(502));
        EXPECT_EQ(*header.FindNumber(502), 7);
    }
    // There is one call for each of the three rows and none for B1.
    EXPECT_EQ(paramCounts, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(GetTaskBlockList(), &blockList);
}

// With a single column the first and the last definition are the same, so both ids in the message
// are 501. Without a column spec the task still starts, but sends just the end message.
TEST_F(BlockReportTaskTest, OneDefinitionAnnouncesItsIdTwiceAndNoSpecEndsAtOnce) {
    spec.m_dataColumns = {&leader};
    ASSERT_EQ(StartAndRun(), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].firstId, 501);
    EXPECT_EQ(messages[0].nextId, 501);

    // Messages of the first run would otherwise stand in front of those of the second.
    messages.clear();
    descriptor.m_pColumnSpec = nullptr;
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{kTaskEnded}));
}

TEST_F(BlockReportTaskTest, TheLibrarysBlockFunctionsReadTheMemberList) {
    // The pointer starts as null, so a name that Lookup does not fill in fails the assertion below
    // before it is dereferenced.
    auto find = [&](const char* name) {
        CFunExpresion* f = nullptr;
        functions->Lookup(CString(name), f);
        return f;
    };
    // These columns use functions of the library in place of the evaluators from SetUp, so the
    // member list must have the form the library expects.
    ASSERT_TRUE(find("BK_NUM") && find("BK_LINGZHANG"));
    DataColumnDef number = MakeBuiltinBlockColumn(600, "数量", *find("BK_NUM"));
    DataColumnDef gainer = MakeBuiltinBlockColumn(601, "领涨股", *find("BK_LINGZHANG"));
    spec.m_dataColumns = {&number, &gainer};
    // Without a previous close the change is measured from the open (0 here):
    // 600001 at 10.50 leads.
    ASSERT_EQ(StartAndRun(), 1);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(*rows[0]->results.at(0).FindNumber(600), 2);
    ASSERT_TRUE(rows[0]->results.at(0).FindText(601));
    EXPECT_EQ(*rows[0]->results.at(0).FindText(601), "甲股份");
    // An empty member list gives no value.
    const double* none = rows[1]->results.at(0).FindNumber(600);
    // Both forms are accepted: no number in the record, or a number that stands for no value.
    EXPECT_TRUE(!none || !HasValue(*none));
}

// The stop is requested from inside the message of the first row. B2 and B3 would still give rows,
// so the end message coming next shows that no further block was reported.
TEST_F(BlockReportTaskTest, AStopEndsTheRunWithinOneBlock) {
    onMessage = [](const TaskMessage& m) {
        if (m.code == kTaskStockDone) StopFormulaTask();
    };
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{kTaskColumns, kTaskStockDone, kTaskEnded}));
}

}  // namespace
