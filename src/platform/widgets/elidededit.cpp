/*
 * Draws a line edit's value shortened to fit while the box is not focused, and shows a cut value
 * whole in a tool tip. textArea gives the rectangle the text is drawn in, and textRoom and
 * isTextCut measure against it. paintEvent draws through fit::shown, where m_figure chooses "###"
 * over "…". isCut and showCutTextWhole are free functions that take the font, text and room as
 * arguments, and they measure no more than ShownValueCharacters characters.
 */
#include "platform/widgets/elidededit.h"

#include "platform/widgets/figurefit.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolTip>

ElidedEdit::ElidedEdit(QWidget *parent) : QLineEdit(parent) {}

QRect ElidedEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // QLineEdit keeps two pixels of its own on either side of the text.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 0, -2, 0);
}

int ElidedEdit::textRoom() const
{
    return textArea().width();
}

bool ElidedEdit::isTextCut() const
{
    return isCut(font(), text(), textRoom());
}

bool ElidedEdit::event(QEvent *event)
{
    return showCutTextWhole(this, event, text(), textRoom()) || QLineEdit::event(event);
}

void ElidedEdit::paintEvent(QPaintEvent *event)
{
    // While the box has the focus, or when its text fits, QLineEdit draws it as usual, with cursor
    // and selection.
    if (hasFocus() || !isTextCut())
        return QLineEdit::paintEvent(event);
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Only the frame comes from the style; the text is painted here in place of QLineEdit's own.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = textArea();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter),
                     fit::shown(font(), text().left(ShownValueCharacters), m_figure, area.width()));
}

bool isCut(const QFont &font, const QString &text, int room)
{
    return fit::advance(font, text.left(ShownValueCharacters)) > room;
}

bool showCutTextWhole(QWidget *widget, QEvent *event, const QString &text, int room)
{
    // Other events, and tip requests for a value that fits, fall through to the widget's own
    // handling.
    if (event->type() != QEvent::ToolTip || !isCut(widget->font(), text, room))
        return false;
    // As rich text the tip wraps the value over lines instead of running off the screen.
    const QString whole = text.left(ShownValueCharacters).toHtmlEscaped();
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), QStringLiteral("<p>%1</p>").arg(whole),
                       widget);
    return true;
}
