// Market initialisation packages (answer 257): the dispatcher queues a copy
// of each package and one worker thread applies the queued packages one by
// one, about a second apart (ApplyInitPackage, data/InitPackage.h).
#pragma once

#include <thread>

#include "app/PacketRecords.h"
#include "data/InitPackage.h"

// Takes the package (a RelayRecord whose data is new[]-owned: total length
// at m_dwTotal, the owning frame's handle in m_dwReceived) and starts the
// worker on the first call.
void QueueInitPackage(RelayRecord* package);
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
