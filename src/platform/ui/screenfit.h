#pragma once
// Windows open inside the screen's available area (less the task bar): one larger than the
// area is shrunk to it where its layout allows, and no title bar lies above the top edge.

#include <QRect>

class QWidget;

// Where a window frame goes so that it lies inside the available area: moved in, and no
// larger than the area.
QRect fitFrame(const QRect &frame, const QRect &available);

// Fits a top-level window about to be shown to the available area of its screen.
void fitToScreen(QWidget *window);

// The largest client area a top-level window may have inside the available area of its screen,
// its frame allowed for.
QSize roomOnScreen(QWidget *window);
