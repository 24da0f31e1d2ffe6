// The window's tests reach controls by the names the layout gives them, and a missing one
// ends the test at once with its name rather than with a null pointer further on.
#pragma once

#include <QWidget>

// A path that is certain not to exist, so every Open of it fails at once.
inline const char* const MissingPort = "/dev/ttyMISSING9";

template <class W> W* Find(QWidget& parent, const char* name)
{
    W* widget = parent.findChild<W*>(name);
    if (!widget)
        qFatal("no control named %s", name);
    return widget;
}
