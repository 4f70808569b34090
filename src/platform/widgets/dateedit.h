#pragma once
// A date entry that may stay empty: its text is a date as yyyy-MM-dd, or nothing. The
// button at its right end picks a date from a calendar.

#include "platform/widgets/buttonedit.h"

#include <QDate>

class QCalendarWidget;

class DateEdit : public ButtonEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    static constexpr const char *Format = "yyyy-MM-dd";

    // The text converts to a date; an empty or unfinished entry does not.
    bool holdsDate() const;
    // The date the text holds; invalid when it holds none.
    QDate date() const;
    // An invalid date empties the entry.
    void setDate(const QDate &date);

    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

private:
    QCalendarWidget *m_calendar;
};
