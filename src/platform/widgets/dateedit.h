#pragma once
// A date entry that may stay empty: its text is a date as yyyy-MM-dd, or nothing. The
// button at its right end picks a date from a calendar. A text that is no date (2024-02-30,
// 2024-13-01, letters) is kept as typed, marked, and reported when the focus leaves; the
// forms refuse to save while such a text stands (datesAccepted).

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
    // The text is one the form may store: a date, or nothing where nothing is allowed.
    virtual bool entryAccepted() const;

    QCalendarWidget *calendar() const { return m_calendar; }
    void showCalendar();

    // A window that checks the text itself when the focus leaves turns the box's own
    // message off, so the user is not told twice.
    void setReportOnExit(bool report) { m_reportOnExit = report; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void markRefused(bool refused);
    QCalendarWidget *m_calendar;
    bool m_reportOnExit = true;
};

// A date box that always holds a date: an emptied box is refused like a wrong date.
class DatePicker : public DateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(const QDate &date, QWidget *parent = nullptr);

    // An invalid date leaves the box as it is.
    void setDate(const QDate &date);
    bool entryAccepted() const override;
};

// The message a date box shows when its text is no date.
QString wrongDateMessage();

// Every enabled date box the window shows holds text that may be stored; otherwise the first
// that does not is named in a message, gets the focus, and the answer is false.
bool datesAccepted(QWidget *window);
