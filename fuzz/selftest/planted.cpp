// A throw-away target with a planted fault: after three chosen bytes it
// reads one byte past the input. ./fuzz --self-test checks that the search
// finds it, i.e. that coverage reaches afl-fuzz and faults are seen.
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    // One branch per byte, so that coverage leads the search byte by byte.
    // From the seed "AAAA" each byte is an arithmetic step (+15, +20, +25)
    // that no bit flip of 'A' gives: an input is kept only when its byte
    // reaches the next branch, so without coverage the search never gets
    // past the first.
    if (size >= 3 && data[0] == 'P') {
        if (data[1] == 'U') {
            if (data[2] == 'Z') {
                volatile uint8_t past = data[size];
                (void)past;
            }
        }
    }
    return 0;
}
