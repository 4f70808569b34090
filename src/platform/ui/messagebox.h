#pragma once
// The message box the ui layer shows: a long text is quoted in part and wraps, so that the box,
// its buttons with it, lies inside the screen.

#include <QMessageBox>

namespace ui
{

// text with its middle left out (an ellipsis in its place) so that it holds at most length
// characters; whole when it is no longer.
QString elidedMiddle(const QString &text, qsizetype length);

// text with every run of characters without a blank longer than a few lines (a number, a path)
// told by its start and its end.
QString quotedInPart(const QString &text);

class FittedMessageBox : public QMessageBox
{
public:
    FittedMessageBox(Icon icon, const QString &caption, const QString &text, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showText(const QString &text);

    QString m_text;
};

} // namespace ui
