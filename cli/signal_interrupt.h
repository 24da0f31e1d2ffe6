// Ctrl-C and SIGTERM in the command-line program: they raise the line's interrupt, which
// ends the port's waits and the cycle's pauses at once, and stop work that checks a flag
// between its steps (the search, before each probe); the program then ends by the same
// signal, as a shell expects of a program it interrupted.
#pragma once

#include "line_interrupt.h"

#include <atomic>

// Installs the handlers for SIGINT and SIGTERM.
void CatchInterrupts();

// Raised and set by those signals once CatchInterrupts has run.
const LineInterrupt& SignalInterrupt();
const std::atomic<bool>& StopRequested();

// Returns only when no signal has come; otherwise ends the program by that signal.
void EndIfInterrupted();
