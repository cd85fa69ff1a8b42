// The window half's road of a server's answers, through the whole terminal
// (fuzz/FuzzTerminal.h: the quote board, the intraday page with its
// right-hand strip, the K-line page and the leading index page). Every
// input is one answer as the communication plug-in hands it to the main
// window: the frame's intake, its dispatcher of server answers and the
// forward to the page, its cuts, panels and grids; then what the answer
// made due and a drawing of the page.
//
// Input: the first byte chooses the page frame (bits 0-1), whether the
// answer counts as an answer to the current request (bit 7: the program's
// request serial is set to the answer's index byte first), whether it came
// through the local store's channel (bit 6) and whether it is still
// arriving (bit 5: half of it received); the rest is the answer.
//
// With CORVEL_FUZZ_WRITE_SEEDS=DIR the set-up writes every answer the local
// store gave the pages while they opened into DIR in this form (the seeds
// of fuzz/corpus/server_answers).
#include <cstdlib>

#include "app/RequestSerial.h"
#include "data/LocalDataChannel.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/DeliveryInvariants.h"
#include "fuzz/FuzzTerminal.h"

namespace {
fuzz::DeliveryInvariants g_invariants;
}  // namespace

void FuzzSetUp() {
    fuzz::StartTerminal(std::getenv("CORVEL_FUZZ_WRITE_SEEDS"));
    g_invariants.Capture();
}

int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20)) return 0;
    fuzz::Terminal& terminal = fuzz::StartTerminal(nullptr);
    const int page = data[0] & 3;
    FUZZ_CHECK(terminal.Activate(page) != nullptr);
    const uint8_t* answer = data + 1;
    const auto length = static_cast<DWORD>(size - 1);
    if ((data[0] & 0x80) && length >= 3) SetRequestSerialForTesting(static_cast<int8_t>(answer[2]));
    const DWORD connection = (data[0] & 0x40) ? GetLocalStoreHandle() : fuzz::kUnknownServerConnection;
    fuzz::SendAnswerToMainWindow(connection, answer, length, (data[0] & 0x20) ? length / 2 : length);
    // Every page frame still stands with its page, and the page draws.
    FUZZ_CHECK(terminal.AllPagesStand());
    FUZZ_CHECK(terminal.DrawsPage(page));
    // No answer replaced the trader's files, set a program or reached an install folder.
    FUZZ_CHECK(g_invariants.Hold());
    return 0;
}
