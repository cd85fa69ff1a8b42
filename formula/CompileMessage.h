// Compile messages: the numbered problems that compiling or evaluating a
// formula reports. The list is kept per thread (formulas compile on the GUI
// thread and on task worker threads at once); each thread sees its own
// messages through the usual calls.
#pragma once

#include "platform/CString.h"

struct CompileMessage {
    int m_nCode = 0;
    int m_nStart = 0;
    int m_nEnd = 0;
    CString m_strText1;
    CString m_strText2;
};

// Takes ownership of the record.
void AddCompileMessage(CompileMessage* message);
void AddCompileMessage(int code, int start, int end, const char* text1 = nullptr, const char* text2 = nullptr);
void ClearCompileMessages();
int GetCompileMessageCount();
bool HasCompileMessages();
const CompileMessage* GetCompileMessageAt(int i);

// The text of a message code (-1001 ... -1038); empty for other codes.
CString GetCompileMessageText(int code);
