// IF ... THEN ... ELSE statement blocks: keyword matchers for the compiler,
// the block that holds the three branches of one IF statement, and the
// statement holder every compiled formula owns.
#pragma once

#include <vector>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpressionMap.h"
#include "platform/CString.h"

class CExpression;
class COutputLine;
class CValue;
class StatementHolder;

// Keyword matchers: (ignored, text, position) -> characters matched, 0 for
// none. Comparisons ignore case; the keyword must be followed by at least
// one more byte.
int MatchIfThen(void*, const char* text, const int* position);
int MatchThen(void*, const char* text, const int* position);
int MatchElseIf(void*, const char* text, const int* position);
int MatchElse(void*, const char* text, const int* position);
int MatchBegin(void*, const char* text, const int* position);
int MatchEnd(void*, const char* text, const int* position);

// TRUE when the keyword stands at the position (any case) and at least one
// byte follows it.
bool KeywordAt(const char* text, int position, const char* keyword);
int FindNoCase(const char* text, int position, const char* word);
int FindStatementEnd(const char* text, int position);

struct StatementBranch {
    CArgumentList m_Nodes;                 // node 0: the condition (branches 1, 2)
    std::vector<CValue*> m_Values;         // one per assignment statement; not owned
    std::vector<COutputLine*> m_Lines;     // one per node; owned
    FormulaSeries m_Series;
};

class StatementBlock {
public:
    explicit StatementBlock(StatementHolder* holder) : m_pHolder(holder) {}
    ~StatementBlock();
    StatementBlock(const StatementBlock&) = delete;
    StatementBlock& operator=(const StatementBlock&) = delete;

    int EvaluateBlock(void*, CExpression* formula, int barCount, FormulaSeries* series);
    static int EvaluateBranch(CExpression* formula, int barCount, StatementBranch& branch,
                              FormulaSeries* condition);

    StatementHolder* m_pHolder;
    StatementBranch m_Then;     // IF condition THEN statements
    FormulaSeries m_Condition;
    StatementBranch m_ElseIf;   // ELSE IF condition THEN statements
    FormulaSeries m_ElseIfCondition;
    StatementBranch m_Else;     // ELSE statements
};

class StatementHolder {
public:
    StatementHolder() = default;
    ~StatementHolder();
    StatementHolder(const StatementHolder&) = delete;
    StatementHolder& operator=(const StatementHolder&) = delete;

    CValue* LookupLocal(const char* name, int16_t* kind) const;
    void DeleteBlocks();

    int32_t m_nMode = 0;                          // 1 while an IF statement compiles
    CExpressionMap m_Names;                       // names defined inside IF statements
    std::vector<StatementBlock*> m_Blocks;        // owned
    std::vector<CValue*>* m_pCurrentBranch = nullptr;
};
