/*
 * The two stop signals only store their number, which stopSignal returns for main's exit code.
 */
#include "stop_signals.h"

#include <signal.h>

namespace htmlbatch {
namespace {

volatile sig_atomic_t received = 0;

void onStopSignal(int signal) { received = signal; }

}  // namespace

void installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() { return received; }

}  // namespace htmlbatch
