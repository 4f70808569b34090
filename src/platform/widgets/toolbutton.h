#pragma once
// The captioned tool buttons of the list windows: icon over text, flat until pointed at.

#include <QSize>
#include <QStyle>
#include <functional>

class QString;
class QToolButton;
class QWidget;

QToolButton *makeToolButton(QWidget *parent, const char *objectName, const QString &text,
                            QStyle::StandardPixmap icon, QSize minimum, const std::function<void()> &clicked);
