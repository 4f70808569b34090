#pragma once
// A one-line box whose value may be longer than the box: while it is not typed into, a value it
// cuts shows with "…" at its end (a box that holds a figure, such as a date, shows "###"), and
// its tool tip shows the value whole, wrapped within the screen. A value that fits leaves the
// box's own tip.

#include <QLineEdit>

class QEvent;
class QFont;

class ElidedEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ElidedEdit(QWidget *parent = nullptr);

    // The width the text is shown in.
    int textRoom() const;
    bool isTextCut() const;
    // Whether the box holds a figure, shown whole or not at all: what it holds, not its look.
    void setHoldsFigure(bool figure) { m_figure = figure; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textArea() const;
    bool m_figure = false;
};

// Whether text, in font, is wider than room pixels.
bool isCut(const QFont &font, const QString &text, int room);

// Where event asks widget for its tool tip and text does not fit room, shows text whole in the
// tip, wrapped within the screen, and says the event is taken.
bool showCutTextWhole(QWidget *widget, QEvent *event, const QString &text, int room);

// The most characters of a value that are measured and shown: no stored value is longer.
inline constexpr int ShownValueCharacters = 2000;
