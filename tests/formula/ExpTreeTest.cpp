/*
 * Builds formula trees by hand, without the parser, and checks how they are copied, freed,
 * flattened into argument lists and searched. Ownership is the main concern: a node deletes its
 * attached holder only if it carries the matching owner flag, and copies share the holder without
 * that flag. The Counted types raise a counter in their destructors, which shows exactly when an
 * object dies. Small helper records and the argument count check are covered at the end.
 */
#include <gtest/gtest.h>

#include "app/EnvItems.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/ExpHolders.h"

namespace {

CExpToken* Name(const char* text) {
    auto* n = new CExpToken;
    n->m_byCode = CExpToken::kName;
    n->SetText(text);
    return n;
}

// The new node takes over both children, so freeing the root with FreeTree releases the whole
// tree.
CExpToken* Node(BYTE code, CExpToken* left, CExpToken* right) {
    auto* n = new CExpToken;
    n->m_byCode = code;
    n->m_pLeft = left;
    n->m_pRight = right;
    return n;
}

// Raises the caller's counter on destruction, so that counter has to outlive the holder.
struct CountedHolder : CallHolder {
    explicit CountedHolder(int* deaths) : deaths(deaths) {}
    ~CountedHolder() override { ++*deaths; }
    int* deaths;
};

// The owner flag makes this node responsible for the holder: freeing the node deletes it, and the
// caller must not.
CExpToken* Call(const char* name, CExpToken* args, CallHolder* holder) {
    CExpToken* n = Node(CExpToken::kCall, args, nullptr);
    n->SetText(name);
    n->m_byFlags |= CExpToken::kOwnsCallHolder;
    n->m_pObject = holder;
    return n;
}

TEST(ExpTreeTest, CopiedCallNodesShareTheirHolder) {
    int deaths = 0;
    CExpToken* call = Call("MA", Name("C"), new CountedHolder(&deaths));
    CExpToken* copy = CExpression::CopyTree(call);
    EXPECT_EQ(copy->m_pObject, call->m_pObject);
    EXPECT_FALSE(copy->m_byFlags & CExpToken::kOwnsCallHolder);
    EXPECT_NE(copy->GetTextPtr(), call->GetTextPtr());  // own text
    EXPECT_EQ(copy->GetName(), "MA");
    // The copy goes first because its m_pObject is a borrowed pointer, which would dangle once the
    // original had deleted the holder.
    CExpression::FreeTree(copy);
    EXPECT_EQ(deaths, 0);
    CExpression::FreeTree(call);
    EXPECT_EQ(deaths, 1);

    // The holder flag is honoured only with its own code.
    CExpToken* odd = Node(CExpToken::kName, nullptr, nullptr);
    odd->m_byFlags = CExpToken::kOwnsCallHolder;
    // This holder is on the stack, so the node must not delete it. Its own destructor raises the
    // count only at the end of the test, after the last check.
    CountedHolder keep(&deaths);
    odd->m_pObject = &keep;
    delete odd;
    EXPECT_EQ(deaths, 1);
}

struct CountedValue : CExpValue {
    explicit CountedValue(int* deaths) : deaths(deaths) {}
    ~CountedValue() override { ++*deaths; }
    int* deaths;
};

struct CountedSource : CVqDataSource {
    explicit CountedSource(int* deaths) : deaths(deaths) {}
    ~CountedSource() override { ++*deaths; }
    int* deaths;
};

TEST(ExpTreeTest, CopiedReferenceAndSourceNodesShareTheirHolders) {
    int valueDeaths = 0;
    int sourceDeaths = 0;
    auto* refHolder = new FormulaRefHolder;
    // The holder owns the value: deleting the holder is what raises valueDeaths below.
    refHolder->m_pValue = new CountedValue(&valueDeaths);
    CExpToken* reference = Node(CExpToken::kReference, Name("C"), nullptr);
    reference->SetText("MACD");
    reference->m_byFlags |= CExpToken::kOwnsRefHolder;
    reference->m_pObject = refHolder;
    auto* sourceHolder = new DataSourceHolder;
    sourceHolder->m_pSource = new CountedSource(&sourceDeaths);
    CExpToken* other = Node(CExpToken::kOtherSource, nullptr, nullptr);
    other->SetText("SH600000$DAY");
    other->m_byFlags |= CExpToken::kOwnsSourceHolder;
    other->m_pObject = sourceHolder;
    // Hanging the source node under the reference lets one CopyTree and one FreeTree exercise both
    // kinds of holder.
    reference->m_pRight = other;

    CExpToken* copy = CExpression::CopyTree(reference);
    EXPECT_EQ(copy->m_pObject, refHolder);
    EXPECT_EQ(copy->m_pRight->m_pObject, sourceHolder);
    EXPECT_EQ(copy->m_pRight->m_byFlags & CExpToken::kOwnsSourceHolder, 0);
    CExpression::FreeTree(copy);
    // The copy carries neither owner flag, so freeing it must leave the value and the source alive
    // for the original tree.
    EXPECT_EQ(valueDeaths + sourceDeaths, 0);
    CExpression::FreeTree(reference);
    EXPECT_EQ(valueDeaths, 1);
    EXPECT_EQ(sourceDeaths, 1);
}

TEST(ExpTreeTest, NumberAndTextNodes) {
    CExpToken number;
    number.m_byCode = CExpToken::kNumber;
    number.SetNumber(2.5);
    CExpToken copy;
    copy.CopyFrom(&number);
    EXPECT_EQ(copy.GetNumber(), 2.5);

    CExpToken* text = Name("red");
    EXPECT_FALSE(text->IsTextConstant());
    // A plain name does not count as text: GetText stays empty until the constant flag is set,
    // although the characters are already stored.
    EXPECT_EQ(text->GetText(), "");
    text->m_byFlags |= CExpToken::kConstantText;
    EXPECT_TRUE(text->IsTextConstant());
    EXPECT_EQ(text->GetText(), "red");
    delete text;
}

TEST(ExpTreeTest, FlatteningSplitsTopLevelCommas) {
    // a, b+1, c parses to 167(167(a, b+1), c).
    CExpToken* tree = Node(CExpToken::kComma,
                           Node(CExpToken::kComma, Name("A"), Node(CExpToken::kPlus, Name("B"), Name("1"))), Name("C"));
    CArgumentList list;
    // The list receives pointers to the tree's own nodes, left to right, not copies. The tree
    // still owns them and is freed separately.
    CExpression::FlattenArguments(tree, &list, 1);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->GetName(), "A");
    EXPECT_EQ(list.GetAt(1)->m_byCode, CExpToken::kPlus);
    EXPECT_EQ(list.GetAt(2)->GetName(), "C");
    // Indexes outside 0 to 2 give null instead of reading past the list.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    CExpression::FreeTree(tree);

    // MA(REF(C,1),5): the comma inside REF stays with its call node.
    int deaths = 0;
    CExpToken* inner = Call("REF", Node(CExpToken::kComma, Name("C"), Name("1")), new CountedHolder(&deaths));
    CExpToken* args = Node(CExpToken::kComma, inner, Name("5"));
    CArgumentList nested;
    CExpression::FlattenArguments(args, &nested, 1);
    // Flattening follows comma nodes only and stops at the call, so REF(C,1) counts as one
    // argument and 5 as the other.
    ASSERT_EQ(nested.GetCount(), 2);
    EXPECT_EQ(nested.GetAt(0), inner);
    CExpression::FreeTree(args);

    CExpToken* single = Name("X");
    CArgumentList one;
    // A tree without a comma at the top becomes a list of one, the root itself.
    CExpression::FlattenArguments(single, &one, 1);
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.GetAt(0), single);
    delete single;
}

TEST(ExpTreeTest, ListsIgnoreNullNodes) {
    CArgumentList list;
    EXPECT_EQ(list.GetCount(), 0);
    // Null nodes are dropped without an entry, so they never add to the argument count.
    list.Add(nullptr);
    list.InsertAt(0, nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.GetText() = "script";
    EXPECT_EQ(list.GetScriptText(), "script");
}

TEST(ExpTreeTest, ArgumentCountsExactOrAtLeast) {
    // The third constructor argument is the number of arguments the function takes, here 2.
    CFunExpresion ma(246, "MA", 2, nullptr, -1);
    CFunExpresion dll(0, "DLLINPUT", 1, nullptr, 26);
    // With this flag the 1 becomes a minimum: one, two and three arguments pass, and none fails.
    dll.SetFlags(CValue::kAtLeastArguments);
    CFunExpresion none(0, "NULL", 0, nullptr, 26);
    CExpToken a, b, c;
    for (int count = 0; count <= 3; ++count) {
        CArgumentList list;
        // The nodes are on the stack and are used again in each round, which works because the
        // list does not delete what it holds.
        CExpToken* nodes[] = {&a, &b, &c};
        for (int i = 0; i < count; ++i) list.Add(nodes[i]);
        EXPECT_EQ(CheckArgumentCount(&ma, "MA", &list), count == 2) << count;
        EXPECT_EQ(CheckArgumentCount(&dll, "DLLINPUT", &list), count >= 1) << count;
        EXPECT_EQ(CheckArgumentCount(&none, "NULL", &list), count == 0) << count;
    }
    EXPECT_FALSE(CheckArgumentCount(&ma, "MA", nullptr));
}

TEST(ExpTreeTest, DefinitionCodesAreFound) {
    int count = 0;
    const BYTE* codes = GetDefinitionCodes(&count);
    // The assignment sits below the statement node, so the search has to descend to find it; the
    // left branch is a bare name and has no such code.
    CExpToken* tree = Node(CExpToken::kStatements, Name("X"), Node(CExpToken::kAssign, Name("A"), Name("C")));
    EXPECT_TRUE(CExpression::TreeHasCode(tree, codes, count));
    EXPECT_FALSE(CExpression::TreeHasCode(tree->m_pLeft, codes, count));
    CExpression::FreeTree(tree);
}

TEST(ExpTreeTest, SmallRecords) {
    const CLineAttr plain;
    EXPECT_EQ(plain.id, -1);
    EXPECT_EQ(plain.color, 0xFFFFFFu);
    EXPECT_EQ(plain.width, 0);
    EXPECT_EQ(plain.style, 0);
    EXPECT_TRUE(plain.name.IsEmpty());
    const CLineAttr pen(0x0000FFu, 2, 3);
    // Setting colour, width and style leaves the id at -1 and the name empty, as in a default
    // record.
    EXPECT_EQ(pen.id, -1);
    EXPECT_EQ(pen.color, 0x0000FFu);
    EXPECT_EQ(pen.width, 2);
    EXPECT_EQ(pen.style, 3);
    EXPECT_TRUE(pen.name.IsEmpty());

    const ReferencePiece piece("MACD", '.');
    EXPECT_TRUE(piece.IsSeparator('.'));
    EXPECT_FALSE(piece.IsSeparator('$'));
    // The separator is compared as a number, so -1, which is no character, also works.
    EXPECT_TRUE(ReferencePiece("DAY", -1).IsSeparator(-1));

    const int32_t mode = 1;
    EXPECT_TRUE(WordEquals(&mode, 1));
    EXPECT_FALSE(WordEquals(&mode, 0));
    // A null pointer matches nothing, not even 0.
    EXPECT_FALSE(WordEquals(nullptr, 0));
}

}  // namespace
