#include "platform/ui/messagebox.h"

#include "platform/ui/screenfit.h"

#include <QShowEvent>

namespace ui
{

namespace
{

// A longer run of characters without a blank is quoted in part.
constexpr qsizetype kLongestRun = 300;
constexpr qsizetype kQuotedRun = 200;

// Long names and numbers without blanks get places where a line may break, so a message
// box wraps them instead of growing wider than the screen.
QString breakable(const QString &text)
{
    const int longest = 30;
    QString result;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longest && !c.isLowSurrogate()) {
            result += QChar(0x200B);
            run = 1;
        }
        result += c;
    }
    return result;
}

} // namespace

QString elidedMiddle(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype head = (length - 1) / 2;
    qsizetype tail = length - 1 - head;
    // A character outside the basic plane is kept or left out whole.
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

QString quotedInPart(const QString &text)
{
    QString result;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        const bool blank = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == blank)
            ++end;
        const QString run = text.mid(start, end - start);
        result += blank || run.size() <= kLongestRun ? run : elidedMiddle(run, kQuotedRun);
        start = end;
    }
    return result;
}

FittedMessageBox::FittedMessageBox(Icon icon, const QString &caption, const QString &text, QWidget *parent)
    : QMessageBox(icon, caption, QString(), NoButton, parent), m_text(quotedInPart(text))
{
    setTextFormat(Qt::PlainText);
    showText(m_text);
}

void FittedMessageBox::showText(const QString &text)
{
    setText(breakable(text));
}

void FittedMessageBox::showEvent(QShowEvent *event)
{
    // QMessageBox sizes itself to its text here.
    QMessageBox::showEvent(event);
    if (event->spontaneous())
        return;
    // Many lines are quoted in part too, until the box is no taller than the screen.
    const int room = roomOnScreen(this).height();
    for (qsizetype keep = m_text.size(); height() > room && keep > 40;) {
        keep = keep * 2 / 3;
        showText(elidedMiddle(m_text, keep));
    }
    fitToScreen(this);
}

} // namespace ui
