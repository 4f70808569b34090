#pragma once
// The texts a widget and its children paint, read from their drawing rather than from their
// models: what a reader of the screen would see, after any shortening.

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QWidget;

struct PaintedText {
    QString text;
    QRectF box; // where it was drawn, in the widget's coordinates
};

QList<PaintedText> paintedTexts(QWidget *widget);

// The same texts with the pieces of one line joined: a line of Chinese and Latin text is drawn
// as one piece per font.
QStringList paintedLines(QWidget *widget);
