// Ctrl-C and SIGTERM in the command-line program: work that can stop between its steps
// (the search, before each probe) stops, and the program then ends by the same signal, as
// a shell expects of a program it interrupted.
#pragma once

#include <atomic>

// Installs the handlers for SIGINT and SIGTERM.
void CatchInterrupts();

// Set by those signals once CatchInterrupts has run.
const std::atomic<bool>& StopRequested();

// Returns only when no signal has come; otherwise ends the program by that signal.
void EndIfInterrupted();
