/*
 * Gives each thread one worker, built on first use, so ConvertBars calls on different threads use
 * separate objects.
 */
#include "data/BarWorker.h"

BarWorker& GetThreadBarWorker() {
    thread_local BarWorker worker;
    return worker;
}

BarArray* ConvertBars(BarRecord* bars, int count, const BarRequestHead* request, int mode, int exRights, int copy) {
    return GetThreadBarWorker().Convert(bars, count, request, mode, exRights, copy);
}
