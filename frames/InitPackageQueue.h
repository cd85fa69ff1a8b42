// Market initialisation packages (answer 257): the dispatcher queues a copy
// of each package and one worker thread applies the queued packages one by
// one, about a second apart, block by block under the market write lock.
//
// A package block: market name (20), market type (u16 at 20), kind count K
// (i16 at 22), date (u32 at 24), check value (u32 at 28), K x 80-byte kind
// descriptors, a u32 whose low 16 bits are the code count N (signed), then
// N x 32-byte code records; the next block starts at 36 + 80K + 32N.
#pragma once

#include <thread>

#include "app/PacketRecords.h"

// Takes the package (a RelayRecord whose data is new[]-owned: total length
// at m_dwTotal, the owning frame's handle in m_dwReceived) and starts the
// worker on the first call.
void QueueInitPackage(RelayRecord* package);
// Applies one package's blocks; returns the number of blocks applied. A
// block that does not fit in the package ends the walk; earlier blocks stay
// applied. Called by the worker (and by tests directly).
int ApplyInitPackage(const BYTE* data, int length);
// Whether the worker would apply the package at all: data set, more than
// 168 bytes, a frame named, at least one block.
bool IsUsableInitPackage(const RelayRecord& package);
// Stops the worker and joins it within timeout; queued packages are freed.
// True when no worker is left running.
bool StopInitPackageWorker(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));
// The worker's pause between packages (1 s; tests shorten it).
void SetInitPackagePause(std::chrono::milliseconds pause);
// Packages applied (or dropped) by the worker since start.
int ProcessedInitPackages();
