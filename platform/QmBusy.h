#pragma once

// Long work on the main thread: while it runs, no event loop does, so no
// window repaints by itself. The small steps such work is made of (a row
// fetched, a table cell laid down, a document block read or written, an
// object pasted) call QmBusyTick(); the program installs one handler for the
// time a wait window is up, which repaints that window (its elapsed time)
// when its interval has passed.
//
// A single step that blocks long (a statement the database engine works on
// for a while) gives no chance to tick: QmBusyRun runs such a step on a
// worker thread while the thread that installed the handler waits for it,
// ticking every QmBusyWaitStepMs.
//
// A tick costs one atomic read when no handler is installed. The handler
// runs only for the ticks of the thread that installed it (the ticks of any
// other thread are passed over), and must never run an event loop (the tick
// comes from the middle of a statement or a document change).

#include <functional>

using TQmBusyHandler = void (*)();

// How often a thread waiting in QmBusyRun ticks, in milliseconds.
inline constexpr int QmBusyWaitStepMs = 20;

// Installs Handler (nullptr: none) for the calling thread's long work and
// returns the one it replaces.
TQmBusyHandler SetQmBusyHandler(TQmBusyHandler Handler);

// One step of long work is done: calls the handler when one is installed
// and the calling thread is the one that installed it.
void QmBusyTick();

// Runs Work to its end and passes on what it throws, then ticks. While a
// handler is installed and the calling thread is the one that installed it,
// Work runs on the busy module's worker thread and the caller ticks until it
// is done; otherwise Work runs right here. Work must touch nothing the handler
// touches (windows): it is meant for calls into the database client.
void QmBusyRun(const std::function<void()>& Work);
