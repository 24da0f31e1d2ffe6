// Start-up: the application, the one window, the message loop.
#include "application.h"
#include "quit_on_signals.h"
#include "main_window.h"

#include <QIcon>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void Run(int argc, char** argv)
{
    TApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/tarnwell.png")));
    // Without it a signal still ends the program, only without the windows' own ending.
    QuitOnTerminationSignals(application);
    try {
        // Qt has taken its own options out of argv by now.
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        MainWindow window(arguments);
        window.show();
        application.exec();
    } catch (const std::exception& e) {
        TApplication::ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TApplication::ShowException(QString());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Without an application object there is no dialog to show; stderr is all that is left.
    try {
        Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnwell: %s\n", e.what());
    } catch (...) {
        std::fputs("tarnwell: unknown error\n", stderr);
    }
    return 0;
}
