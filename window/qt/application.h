// The application object: an exception that escapes an event handler is shown to the
// technician in an error dialog, and the message loop goes on.
#pragma once

#include <QApplication>

#include <exception>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error dialog: the message, the application's name as caption, the error icon.
    static void ShowException(const QString& message);
};

// What the error dialog says of an exception: what() of a standard one, nothing otherwise.
QString ExceptionMessage(std::exception_ptr exception);
