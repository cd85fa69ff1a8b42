// CExpToken: one node of a compiled formula's expression tree. The node's
// one-byte operator code picks its evaluator; a code without evaluator is a
// leaf resolved by its name. Flags say which of the node's parts it owns.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CExpToken {
public:
    // Operator codes produced by the parser.
    enum Code : BYTE {
        kNot = 33,            // "!" operand (right child)
        kMultiply = 42,       // also (-1) * operand for a leading minus
        kPlus = 43,
        kMinus = 45,
        kDivide = 47,
        kLess = 60,
        kEqual = 61,
        kGreater = 62,
        kNumber = 64,         // constant in the number slot
        kPower = 94,
        kName = 96,           // name (flag 0x01) or constant text (flags 0x21)
        kAbs = 124,           // |operand| (left child)
        kSin = 151,           // 151..160: SIN COS EXP SQRT LOGX TG CTG ASIN ACOS ATG/ATAN
        kAtan = 160,
        kGreaterEqual = 161,
        kLessEqual = 162,
        kNotEqual = 163,
        kOr = 164,
        kAnd = 165,
        kStatements = 166,    // ";" chain
        kComma = 167,         // "," chain
        kAssign = 168,        // ":=" marker / definition
        kOutput = 169,        // ":" marker / definition
        kCall = 170,          // built-in call, CallHolder
        kReference = 171,     // formula reference, FormulaRefHolder
        kOtherSource = 172,   // evaluation on another data source, DataSourceHolder
        kSubscript = 173,
        kIf = 174,            // IF keyword / IF statement (IfBlock, not owned)
        kMemberList = 175,    // a block report's member list (BlockMemberList, not owned)
    };

    enum Flag : BYTE {
        kOwnsText = 0x01,
        kCompileTimeDefinition = 0x02,
        kOwnsCallHolder = 0x04,
        kOwnsRefHolder = 0x08,
        kOwnsSourceHolder = 0x10,
        kConstantText = 0x20,
    };

    CExpToken() = default;
    ~CExpToken();  // deletes the owned parts only, never the children
    CExpToken(const CExpToken&) = delete;
    CExpToken& operator=(const CExpToken&) = delete;

    // Copies code, flags, text or number and the object pointer; the copy
    // shares the object without owning it.
    void CopyFrom(const CExpToken* source);

    BOOL IsTextConstant() const;
    BOOL IsText() const { return IsTextConstant(); }
    CString GetText() const;  // the constant text, else empty

    // Text slot: owned text (sets flag 0x01), or the number of a code-64 node.
    void SetText(const char* text);
    const CString* GetTextPtr() const { return (m_byFlags & kOwnsText) ? m_pText : nullptr; }
    CString GetName() const { return GetTextPtr() ? *GetTextPtr() : CString(); }
    // A name followed by ":" or ":=" (code 169 or 168 without children): it
    // opens a definition and is no operand.
    bool IsNameMarker() const {
        return (m_byCode == kAssign || m_byCode == kOutput) && !m_pLeft && !m_pRight && GetTextPtr();
    }
    double GetNumber() const { return m_dNumber; }
    void SetNumber(double value) { m_dNumber = value; }

    CExpToken* m_pLeft = nullptr;   // owned
    CExpToken* m_pRight = nullptr;  // owned
    BYTE m_byCode = 0;
    BYTE m_byFlags = 0;
    void* m_pObject = nullptr;      // holder of codes 170/171/172, IfBlock of 174
    CString* m_pText = nullptr;     // with flag 0x01
    double m_dNumber = 0.0;         // code 64
};
