// The program's fields of the end-to-end state probe and the timer that
// writes it (only when CORVEL_E2E_PROBE names a file).
#pragma once

void InstallStateProbeFields();
// Registers the fields and starts the 100 ms writer when the probe is on.
void StartStateProbe();
