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
    return fit::advance(font(), text().left(ShownValueCharacters)) > textRoom();
}

bool ElidedEdit::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isTextCut()) {
        showWholeText(this, static_cast<QHelpEvent *>(event), text());
        return true;
    }
    return QLineEdit::event(event);
}

void ElidedEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus() || !isTextCut())
        return QLineEdit::paintEvent(event);
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = textArea();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter),
                     fit::shown(font(), text().left(ShownValueCharacters), m_figure, area.width()));
}

void showWholeText(QWidget *widget, const QHelpEvent *help, const QString &text)
{
    // As rich text the tip wraps the value over lines instead of running off the screen.
    const QString whole = text.left(ShownValueCharacters).toHtmlEscaped();
    QToolTip::showText(help->globalPos(), QStringLiteral("<p>%1</p>").arg(whole), widget);
}
