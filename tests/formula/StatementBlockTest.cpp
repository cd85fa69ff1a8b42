/*
 * Checks the keyword matchers and the statement-end search that recognise IF blocks in formula
 * text, then how blocks behave with no holder or no bars.
 */
#include <gtest/gtest.h>

#include "formula/functions/StatementBlock.h"

namespace {

// Runs a matcher at position 0. The result is the length matched, or 0 for no match.
int Match(int (*matcher)(void*, const char*, const int*), const char* text) {
    const int position = 0;
    return matcher(nullptr, text, &position);
}

TEST(StatementBlockTest, KeywordMatchers) {
    EXPECT_EQ(Match(MatchIfThen, "if c>o then x:=1;"), 2);
    EXPECT_EQ(Match(MatchIfThen, "IF c>o THEN x:=1;"), 2);
    EXPECT_EQ(Match(MatchIfThen, "if c>o; then"), 0);
    EXPECT_EQ(Match(MatchIfThen, "IF"), 0);
    EXPECT_EQ(Match(MatchIfThen, "if c>o then x:=1；"), 2);  // full-width end of statement
    EXPECT_EQ(Match(MatchIfThen, "if c>o；then x:=1"), 0);
    EXPECT_EQ(Match(MatchIfThen, "if c>o then x:=1"), 0);    // no end of statement at all
    // The spaces between the words count: 4 + 3 + 2 = 9.
    EXPECT_EQ(Match(MatchElseIf, "else   if c>o"), 9);
    EXPECT_EQ(Match(MatchElseIf, "else if c>o"), 7);
    EXPECT_EQ(Match(MatchElseIf, "elseif c>o"), 6);
    EXPECT_EQ(Match(MatchElseIf, "else if"), 0);
    EXPECT_EQ(Match(MatchElse, "Else x"), 4);
    EXPECT_EQ(Match(MatchThen, "then x"), 4);
    EXPECT_EQ(Match(MatchBegin, "BEGIN x"), 5);
    EXPECT_EQ(Match(MatchEnd, "end;"), 3);
    EXPECT_EQ(Match(MatchEnd, "end"), 0);
}

TEST(StatementBlockTest, StatementEnds) {
    // The half-width semicolon wins although a full-width one stands earlier, at 1. Index 4 counts
    // the full-width one as two chars.
    EXPECT_EQ(FindStatementEnd("a；b;c", 0), 4);
    EXPECT_EQ(FindStatementEnd("a；b", 0), 1);
    EXPECT_EQ(FindStatementEnd("ab", 0), -1);
    EXPECT_EQ(FindNoCase("X THEN", 0, "then"), 2);
}

TEST(StatementBlockTest, BlocksWithoutHolderOrBarsDoNothing) {
    StatementHolder holder;
    auto* block = new StatementBlock(&holder);
    holder.m_Blocks.push_back(block);
    EXPECT_EQ(block->EvaluateBlock(nullptr, nullptr, 0, nullptr), 0);
    StatementBlock orphan(nullptr);
    EXPECT_EQ(orphan.EvaluateBlock(nullptr, nullptr, 10, nullptr), 0);
    // Starting from 9 shows that a failed lookup resets kind to 0.
    int16_t kind = 9;
    EXPECT_EQ(holder.LookupLocal("X", &kind), nullptr);
    EXPECT_EQ(kind, 0);
}

}  // namespace
