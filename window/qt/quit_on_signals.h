// A signal that ends the program (the session's end, kill, Ctrl-C or a closed terminal where
// it was started) ends the window as its close box does: the windows are destroyed in order,
// so a commissioning run still records its sensor under way on the disk.
#pragma once

#include <QCoreApplication>

// SIGTERM, SIGHUP and SIGINT leave the application's event loops; a second one of the same
// signal ends the program at once, for a window that no longer answers. Once, after the
// application exists; false when the system gives no pipe for it.
bool QuitOnTerminationSignals(QCoreApplication& application);
