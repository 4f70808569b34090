#include "platform/widgets/dateedit.h"

#include "platform/ui/ui.h"

#include <QCalendarWidget>
#include <QRegularExpressionValidator>

DateEdit::DateEdit(QWidget *parent) : ButtonEdit(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]{0,10}")), this));
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate chosen) {
        setDate(chosen);
        m_calendar->hide();
        setFocus(Qt::PopupFocusReason);
    });
    connect(this, &ButtonEdit::buttonClicked, this, &DateEdit::showCalendar);
}

bool DateEdit::holdsDate() const
{
    return date().isValid();
}

QDate DateEdit::date() const
{
    return QDate::fromString(text().trimmed(), QLatin1String(Format));
}

void DateEdit::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QLatin1String(Format)) : QString());
}

void DateEdit::showCalendar()
{
    m_calendar->setSelectedDate(holdsDate() ? date() : ui::today());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}
