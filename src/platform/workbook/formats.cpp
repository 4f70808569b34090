// What a number format shows, shared by the .xls and .xlsx readers.

#include "platform/workbook/readers.h"

#include <QDate>

#include <cmath>

namespace wb::detail
{

namespace
{

// A serial day number as a spreadsheet shows it under a date or time format; an empty result
// when the number lies outside the dates it can show.
QString serialText(double serial, Shown shown, bool date1904)
{
    if (!(serial >= 0) || serial >= 2958466.0)
        return {};
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 second = seconds % 86400;
    // A date alone is not rounded up into the next day by the last half second of its time.
    const qint64 days = shown == Shown::Date ? std::llround(serial * 86400000.0) / 86400000 : seconds / 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(second / 3600, 2, 10, QChar(u'0'))
                             .arg(second / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(second % 60, 2, 10, QChar(u'0'));
    if (shown == Shown::Time)
        return time;
    QString day;
    if (date1904) {
        day = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 0) {
        day = QStringLiteral("1900-01-00");
    } else if (days == 60) {
        day = QStringLiteral("1900-02-29"); // the leap day that 1900 never had, kept for Lotus
    } else {
        day = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    return shown == Shown::DateTime ? day + u' ' + time : day;
}

} // namespace

// Decides from a number format code whether it shows a date, a time or both. Quoted text,
// escaped characters, fill and padding characters and bracketed colours and locales say
// nothing; [h], [mm] and [ss] are elapsed times.
Shown classifyFormat(const QString &code)
{
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i).toLower();
        if (ch == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            if (close < 0)
                break;
            i = close;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            if (close < 0)
                break;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            if (!inside.isEmpty() &&
                (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                 inside.count(u's') == inside.size()))
                time = true;
            i = close;
        } else if (ch == u';') {
            break; // the first section is the one for positive numbers and dates
        } else if (ch == u'd' || ch == u'y') {
            date = true;
        } else if (ch == u'h' || ch == u's') {
            time = true;
        } else if (ch == u'm') {
            month = true;
        }
    }
    // m alone is a month; beside hours or seconds it is minutes.
    if (month && !time)
        date = true;
    if (date && time)
        return Shown::DateTime;
    if (date)
        return Shown::Date;
    if (time)
        return Shown::Time;
    return Shown::Number;
}

// The date and time formats a spreadsheet program knows by number, Chinese ones included.
Shown builtInFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
        id == 58)
        return Shown::Date;
    if (id == 22)
        return Shown::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return Shown::Time;
    return Shown::Number;
}

QString numberShown(double value, Shown shown, bool date1904)
{
    if (shown != Shown::Number) {
        const QString date = serialText(value, shown, date1904);
        if (!date.isEmpty())
            return date;
    }
    return numberText(value);
}

} // namespace wb::detail
