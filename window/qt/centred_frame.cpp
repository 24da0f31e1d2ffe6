// Qt positions a top-level window by its frame, but before the window is mapped it knows the
// frame only on platforms that draw it themselves: under an X11 window manager a window
// moved before it is shown comes up half a title bar too low. So it is centred again on the
// first move event that carries a frame, which on X11 is the window manager's own.
#include "centred_frame.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

void MoveFrameToCentre(QWidget* window)
{
    const QSize frame = window->frameGeometry().size();
    window->move(window->screen()->availableGeometry().center() - QRect(QPoint(), frame).center());
}

bool Framed(const QWidget* window)
{
    return window->frameGeometry().size() != window->size();
}

class CentringOnceFramed : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::Show || event->type() == QEvent::Move) && Framed(window)) {
            window->removeEventFilter(this);
            MoveFrameToCentre(window);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void CentreFrameOnScreen(QWidget* window)
{
    MoveFrameToCentre(window);
    window->installEventFilter(new CentringOnceFramed(window));
}
