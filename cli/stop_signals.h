// SIGINT and SIGTERM ask a run of htmlbatch-cli to stop instead of killing it, so the file in
// progress leaves nothing and the files done stay; the program then exits as the signal would.
#pragma once

namespace htmlbatch {

// Installs the handlers; from then on the two signals only set a flag.
void installStopSignals();

// The signal that asked to stop, or 0.
int stopSignal();

}  // namespace htmlbatch
