// Every thread's call stack at a fatal signal. The faulting thread walks its
// own stack with the unwinder (through libc's frames and the signal frame,
// which a frame-pointer walk cannot cross) and asks each other thread of the
// process, by a signal of its own, to walk its stack into a slot; threads
// that do not answer within a second are listed without frames.
//
// Collect runs inside a signal handler: fixed slots, no allocation, only
// system calls and the unwinder, which Prepare loads beforehand.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace crashstacks {

constexpr int kMaxFrames = 64;
constexpr int kMaxThreads = 128;

struct ThreadStack {
    pid_t tid = 0;
    char name[17] = {};      // the thread's name as the system keeps it
    bool faulting = false;   // the thread the signal came to
    bool answered = false;   // its frames were walked
    int count = 0;
    uintptr_t frames[kMaxFrames] = {};  // [0] is where it stopped; the rest are return addresses
};

// Loads the unwinder and installs the handler of the stack request signal.
// Called outside any signal handler, before Collect can be needed.
void Prepare();

// Fills stacks with the calling thread's stack (first, marked faulting;
// interruptedPc, when not 0, is where the signal stopped it: frames before
// it, the handler's own, are left out) and every other thread's. Returns
// the number of slots filled.
int Collect(ThreadStack* stacks, int capacity, uintptr_t interruptedPc);

}  // namespace crashstacks
