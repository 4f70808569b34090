/*
 * A date entry built on ButtonEdit. Its text is parsed with Format, and the button opens a popup
 * calendar whose click writes the date back. A text that is neither empty nor a date is marked
 * with a red background and brings a warning when focus leaves the box while m_reportOnExit is
 * set. DatePicker is a box that must always hold a date and ignores invalid dates set on it.
 * datesAccepted checks each enabled, visible DateEdit of a window, and stops at the first one
 * refused, naming it by its label.
 */
#include "platform/widgets/dateedit.h"

#include "platform/ui/ui.h"
#include "platform/widgets/editorcolumn.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLabel>

DateEdit::DateEdit(QWidget *parent) : ButtonEdit(parent)
{
    setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    // What it stores is a date in its own format, never the text as typed.
    MarkNotStored(this);
    setHoldsFigure(true);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // As a Qt::Popup window, the calendar closes on a click outside it.
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setGridVisible(true);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate chosen) {
        setDate(chosen);
        m_calendar->hide();
        setFocus(Qt::PopupFocusReason);
    });
    connect(this, &ButtonEdit::buttonClicked, this, &DateEdit::showCalendar);
    // The mark goes as soon as the text is one that may be stored.
    connect(this, &QLineEdit::textChanged, this, [this] {
        // Typing only clears the mark. The mark is set only on leaving the box, so a half-typed
        // date shows no red.
        if (entryAccepted())
            markRefused(false);
    });
}

bool DateEdit::holdsDate() const
{
    return date().isValid();
}

QDate DateEdit::date() const
{
    // Surrounding spaces pass. Any other text not matching Format gives an invalid QDate, so
    // holdsDate is false.
    return QDate::fromString(text().trimmed(), QLatin1String(Format));
}

void DateEdit::setDate(const QDate &date)
{
    // An invalid date empties the box, which DateEdit accepts as holding no date.
    setText(date.isValid() ? date.toString(QLatin1String(Format)) : QString());
}

bool DateEdit::entryAccepted() const
{
    // Blank text counts as accepted, so a DateEdit may hold no date.
    return text().trimmed().isEmpty() || holdsDate();
}

void DateEdit::showCalendar()
{
    // The calendar opens on the box's date, or on today when the box holds none.
    m_calendar->setSelectedDate(holdsDate() ? date() : ui::today());
    m_calendar->adjustSize();
    // The calendar is placed at the edit's bottom-left corner, in screen coordinates.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    ButtonEdit::focusOutEvent(event);
    // A message box or the calendar taking the focus is no leaving of the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason ||
        !isEnabled() || !m_reportOnExit || entryAccepted())
        return;
    // The mark is set before the message box, so the red background shows while the warning waits.
    markRefused(true);
    ui::messageBox(wrongDateMessage(), QStringLiteral("提示"), ui::Icon::Warning);
}

void DateEdit::markRefused(bool refused)
{
    // An unchanged state restyles nothing, so textChanged firing on each key costs little.
    if (property("refused").toBool() == refused)
        return;
    setProperty("refused", refused);
    // This style sheet replaces any other set on the widget, and clearing the mark sets an empty
    // one.
    setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
}

DatePicker::DatePicker(const QDate &date, QWidget *parent) : DateEdit(parent)
{
    setPlaceholderText({});
    setDate(date);
}

void DatePicker::setDate(const QDate &date)
{
    // An invalid date leaves the text as it was.
    if (date.isValid())
        DateEdit::setDate(date);
}

bool DatePicker::entryAccepted() const
{
    // Unlike in DateEdit, an empty text is refused here.
    return holdsDate();
}

QString wrongDateMessage()
{
    return QStringLiteral("日期格式不正确，请按“yyyy-mm-dd”输入一个有效的日期！");
}

bool datesAccepted(QWidget *window)
{
    for (DateEdit *edit : window->findChildren<DateEdit *>()) {
        // Disabled or hidden boxes are skipped whatever they hold.
        if (!edit->isEnabled() || !edit->isVisibleTo(window) || edit->entryAccepted())
            continue;
        QString field = edit->objectName();
        // The field is named after the last label whose buddy is the box, stripped of '&', the
        // full-width colon and spaces. With no such label, the object name stands.
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == edit)
                field = label->text()
                            .remove(QLatin1Char('&'))
                            .remove(QStringLiteral("："))
                            .remove(QLatin1Char(' '));
        ui::messageBox(QStringLiteral("%1：“%2”不是有效的日期，请按“yyyy-mm-dd”输入！")
                           .arg(field, edit->text().trimmed()),
                       QStringLiteral("提示"), ui::Icon::Warning);
        // Only the first refused box is reported and focused, and the caller gets false.
        edit->setFocus();
        return false;
    }
    return true;
}
