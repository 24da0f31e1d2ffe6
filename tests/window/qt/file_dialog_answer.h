// The system's file dialog answered from inside its own loop, as a test cannot from outside
// it: the window's code that opened it returns only once it is closed.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>

// From its start on, answers the next file dialog once it is up and holds the keyboard,
// which the offscreen platform, having no window manager, does not hand a new window; after
// 5 s the dialog is rejected instead, so one that never takes the keys cannot hold the test.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(std::function<void(QFileDialog& files)> answer)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files || !files->isVisible())
                return;
            if (++polls == 250) {
                files->reject();
                return;
            }
            if (!files->isActiveWindow())
                QApplication::setActiveWindow(files);
            if (!files->isActiveWindow() || !QApplication::focusWidget())
                return;
            poll.stop();
            answer(*files);
        });
        poll.start(20);
    }

private:
    QTimer poll;
    int polls = 0;
};
