// One request of the information service: the text a function's request
// carries and the table its answer brings. A window keeps one object per
// function it uses; each parse replaces the previous answer.
//
// Request and answer texts are 0x01-separated fields: the column count, the
// row count, the column names, then the values row by row, behind the
// 19-byte head (function, key, text length, result).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class DataBuffer;

constexpr int kInfoHeadSize = 19;

class CInfoRequest {
public:
    virtual ~CInfoRequest() = default;

    virtual int HasAnswer() const { return m_hasAnswer; }
    // The first row's value count with an answer, else -1.
    virtual int ColumnCount() const;
    // The number of rows with an answer, else -1.
    virtual int RowCount() const;
    // Every row's value of column into out; -1 without an answer or for a
    // column outside the table.
    virtual int GetColumn(int column, std::vector<std::string>& out) const;
    virtual int GetRow(int row, std::vector<std::string>& out) const;
    // Empty without an answer or outside the table.
    virtual std::string GetCell(int row, int column) const;
    virtual std::string BuildDefaultText() const { return {}; }
    // Parses the answer head and its text; length is the number of bytes
    // present from head on. 1 on success, 0 on failure (error code and text
    // say why).
    virtual int ParseAnswer(const BYTE* head, int length);
    virtual void Clear();

    int16_t GetFunctionNo() const { return m_function; }
    int GetErrorCode() const { return m_errorCode; }
    std::string GetErrorText() const { return m_errorText; }
    // The answer column in which expected column k arrived.
    int AnswerColumn(int k) const;
    // The cell of expected column k.
    std::string Value(int row, int k) const { return GetCell(row, AnswerColumn(k)); }
    const std::vector<std::string>& ExpectedColumns() const { return m_columns; }

protected:
    CInfoRequest(int16_t function, std::vector<std::string> columns);
    // The template filled by printf rules, then every comma (outside
    // double-byte characters) turned into 0x01.
    static std::string FormatText(const char* templ, ...) __attribute__((format(printf, 1, 2)));

private:
    int Fail(const std::string& text);

    int16_t m_function = -1;
    std::vector<std::string> m_columns;
    int m_hasAnswer = 0;
    std::vector<int> m_map;
    std::vector<std::vector<std::string>> m_rows;
    int m_errorCode = 0;
    std::string m_errorText;
};

// The 19-byte head (function, key, text length, result 0) and the text;
// the length (text + 19), 0 and out untouched for an empty text.
int InfoServicePacket(const std::string& text, int16_t function, uint32_t key, DataBuffer& out);
// The payload behind the 24-byte quote-server prefix (type 0x0C0A, key, the
// total length's low 16 bits, the payload length); the wrapped length, 0
// for an empty payload.
int WrapInfoPayload(const DataBuffer& payload, DataBuffer& out, uint32_t key);
