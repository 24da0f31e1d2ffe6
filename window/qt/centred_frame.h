// A window is centred by its frame, title bar included, as the technician sees it; the
// frame's size is known only once the windowing system has put the frame around it.
#pragma once

class QWidget;

// Places the not yet shown top-level window so that its frame is centred on its screen, and
// places it again once when its frame first shows up (on X11, when the window manager has
// reparented it, after it is mapped). A later move, by the technician, stays as it is.
void CentreFrameOnScreen(QWidget* window);
