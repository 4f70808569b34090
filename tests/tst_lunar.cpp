// The lunar engine against Debian's `lunar` converter on every day 1901..2049, the packed
// tables and solar-term days of the status bar, and the texts of both calendars.

#include "core/transdate.h"
#include "platform/lunar/lunar.h"

#include <QFile>
#include <QTest>

namespace
{

// One day of the converter's output as read from the compressed file: its Julian day, the lunar
// date the converter gives and its month pillar.
struct OracleDay {
    // Julian day number as QDate gives it, the same count that lunar::toJulianDay and
    // fromJulianDay use.
    long jd;
    lunar::Date date;
    // Only changes between consecutive days are used, to find the days on which the converter
    // starts a term.
    int pillarMonth; // moves on at the first solar term of each Gregorian month
};

// tests/data/lunar_oracle.qz, written by tests/tools/make_lunar_oracle.py.
const QList<OracleDay> &oracle()
{
    // Read once on first use and kept for the run. An unreadable file gives an empty list, which
    // then fails the day count in engineMatchesOracleEveryDay.
    static const QList<OracleDay> days = [] {
        QList<OracleDay> list;
        QFile file(QStringLiteral(TESTS_SOURCE_DIR "/data/lunar_oracle.qz"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        // qUncompress expects Qt's own compressed form, with the length ahead of the data.
        const QByteArray text = qUncompress(file.readAll());
        for (const QByteArray &line : text.split('\n')) {
            // Each line holds the day as yyyyMMdd, then the lunar year, month and day, a leap flag
            // written as 1, and the pillar month.
            const QList<QByteArray> f = line.split(' ');
            // Skips lines without six fields, including the empty one after the last newline.
            if (f.size() != 6)
                continue;
            const QDate day = QDate::fromString(QString::fromLatin1(f[0]), QStringLiteral("yyyyMMdd"));
            list.append({long(day.toJulianDay()),
                         {f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4] == "1"},
                         f[5].toInt()});
        }
        return list;
    }();
    return days;
}

QString show(const lunar::Date &d)
{
    // Year, month and day, with 闰 ahead of a leap month: year 2025, leap month 6, day 29 prints as
    // 2025-闰6-29.
    return QStringLiteral("%1-%2%3-%4").arg(d.year).arg(d.leap ? "闰" : "").arg(d.month).arg(d.day);
}

} // namespace

// Each private slot is a test function; a slot ending in _data fills the rows of the slot of the
// same name.
class TestLunar : public QObject
{
    Q_OBJECT

private slots:
    // Every day agrees but in four pairs of months where the converter swaps the lengths of a
    // 29- and a 30-day month against our table; there an astronomical calendar sides with the
    // table, as it sides with the converter in 1906 and 1914, where the table was mended.
    void engineMatchesOracleEveryDay()
    {
        const QList<OracleDay> &days = oracle();
        // One record for each day of the range, both ends included, so a missing or cut file fails
        // here.
        QCOMPARE(days.size(), int(QDate(1901, 1, 1).daysTo(QDate(2049, 12, 31)) + 1));
        // Each entry names the first month of a swapped pair. The day field is unused, since the
        // first day is built from year, month and leap.
        const QList<lunar::Date> swapped = {
            {1933, 5, 0, true}, {1954, 10, 0, false}, {1956, 10, 0, false}, {1978, 7, 0, false}};
        const auto inSwap = [&](const lunar::Date &d) {
            for (const lunar::Date &s : swapped) {
                const lunar::Date first{s.year, s.month, 1, s.leap};
                const long start = lunar::toJulianDay(first);
                const long day = lunar::toJulianDay(d);
                // A pair spans 29 plus 30, that is 59, days from the first month's day 1, so a day
                // in either month counts as swapped.
                if (day >= start && day < start + 59)
                    return true;
            }
            return false;
        };
        TLunarDate status;
        int differing = 0;
        for (const OracleDay &day : days) {
            const lunar::Date got = lunar::fromJulianDay(day.jd);
            // Converting the engine's date back must give the same Julian day, so the engine's two
            // directions agree on every day.
            QCOMPARE(lunar::toJulianDay(got), day.jd);
            // The status bar's own conversion must agree with the engine on every day, the swapped
            // months included.
            QVERIFY(TTransDate::DateToLunarDate(status, QDate::fromJulianDay(day.jd)));
            const lunar::Date viaStatus{status.lYear, status.lMonth, status.lDay, status.FlagLeapMonth};
            QVERIFY(viaStatus == got);
            if (got == day.date)
                continue;
            ++differing;
            if (!inSwap(got))
                QFAIL(qPrintable(QDate::fromJulianDay(day.jd).toString(Qt::ISODate) + QStringLiteral(": ") +
                                 show(got) + QStringLiteral(" expected ") + show(day.date)));
        }
        // Four pairs of 30 differing days give exactly 120, so a swap that shrank or grew fails
        // even when inSwap covers it.
        QCOMPARE(differing, 4 * 30); // day 30 of the first month through the second
    }

    // The month pillar of the calendar's hint against the converter's four-pillar month, which
    // moves on at the first solar term of each Gregorian month, February..December 1901..2049
    // (the converter reckons January's on its own). On the listed days the converter is a day
    // late and the sky, in solar_terms.txt, sides with us: it keeps UTC+8 before 1929, where the
    // terms fall at 23:46 and 23:52 Beijing local mean time, and its own table is off on the rest.
    void monthPillarMatchesOracle()
    {
        const QStringList converterOff = {
            "1911-05-07", "1912-10-09", "1921-11-09", "1985-02-05", "1985-06-05", "1985-07-08", "1985-09-07",
            "1989-02-05", "1989-06-05", "1993-02-05", "1993-06-05", "1997-02-05", "1997-04-04"};
        const QList<OracleDay> &days = oracle();
        QStringList differing;
        // Starts at 1 so each day can be compared with the day before.
        for (int i = 1; i < days.size(); ++i) {
            const QDate day = QDate::fromJulianDay(days[i].jd);
            // The converter's term falls on a day when its pillar month differs from the day
            // before.
            const bool oracleTerm = days[i].pillarMonth != days[i - 1].pillarMonth;
            // solarTermOn gives the index of the term on that day, else -1. The term that opens
            // Gregorian month m has index 2m-2, so March gives 4.
            const bool ourTerm = lunar::solarTermOn(days[i].jd) == 2 * day.month() - 2;
            // Only days the converter marks and the engine misses are listed, and January is left
            // out.
            if (day.month() > 1 && oracleTerm && !ourTerm)
                differing << day.toString(Qt::ISODate);
        }
        // Days arrive in order, so the list must match converterOff exactly, order included.
        QCOMPARE(differing, converterOff);
    }

    // Every solar term 1900..2100 against tests/data/solar_terms.txt, computed from the sun by
    // tests/tools/make_sky_fixtures.js with another series than the one behind our table. The
    // two differ only where the instant lies within seconds of midnight.
    void solarTermsMatchTheSky()
    {
        QFile file(QStringLiteral(TESTS_SOURCE_DIR "/data/solar_terms.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The only term allowed to fall on a different day than the file's.
        const QSet<QString> atMidnight = {QStringLiteral("1951 冬至")}; // 12-22 23:59:56 or 12-23 00:00:01
        int terms = 0;
        QStringList differing;
        while (!file.atEnd()) {
            // Each line gives the year, the term index counted from 0, and the instant as a date
            // and a time.
            const QList<QByteArray> f = file.readLine().trimmed().split(' ');
            QCOMPARE(f.size(), 4);
            const int year = f[0].toInt(), n = f[1].toInt();
            const QDateTime when = QDateTime::fromString(QString::fromLatin1(f[2] + ' ' + f[3]),
                                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            QVERIFY(when.isValid());
            ++terms;
            const QDate ours = QDate::fromJulianDay(lunar::solarTermJulianDay(year, n));
            // The engine's day must read back as that term and the next day must not, so a term is
            // marked on exactly one day.
            QCOMPARE(GetSolarTermIndex(ours), n);
            QCOMPARE(GetSolarTermIndex(ours.addDays(1)) == n, false);
            if (ours == when.date())
                continue;
            const QString name =
                QString::number(year) + QLatin1Char(' ') + QString::fromUtf8(lunar::SolarTerms[n]);
            differing << name;
            // Seconds since midnight. A difference passes only if the instant is under a minute
            // from midnight on either side and the two days differ by one.
            const int fromMidnight = when.time().msecsSinceStartOfDay() / 1000;
            QVERIFY2(std::min(fromMidnight, 86400 - fromMidnight) < 60 &&
                         std::abs(ours.daysTo(when.date())) == 1,
                     qPrintable(name));
        }
        // 201 years of 24 terms each make 4824 lines, so no year or term is missing.
        QCOMPARE(terms, 201 * 24);
        // Compared as sets, so the differences must be exactly the listed term and no other.
        QCOMPARE(QSet<QString>(differing.begin(), differing.end()), atMidnight);
    }

    // Days the mean-motion formula got wrong by more than an hour.
    void solarTermDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("term");
        QTest::addColumn<QDate>("day");
        QTest::newRow("2012 大雪, 01:18") << 2012 << 22 << QDate(2012, 12, 7);
        QTest::newRow("2013 冬至, 01:10") << 2013 << 23 << QDate(2013, 12, 22);
        QTest::newRow("2018 雨水, 01:18") << 2018 << 3 << QDate(2018, 2, 19);
        QTest::newRow("2023 夏至, 22:57") << 2023 << 11 << QDate(2023, 6, 21);
        QTest::newRow("2024 处暑, 22:55") << 2024 << 15 << QDate(2024, 8, 22);
        QTest::newRow("2030 芒种, 22:44") << 2030 << 10 << QDate(2030, 6, 5);
        QTest::newRow("1911 立夏, 23:46 local mean time") << 1911 << 8 << QDate(1911, 5, 6);
        // The last year of the table, at its last term.
        QTest::newRow("2100 冬至") << 2100 << 23 << QDate(2100, 12, 22);
    }
    void solarTermDays()
    {
        QFETCH(int, year);
        QFETCH(int, term);
        QFETCH(QDate, day);
        // The table's day must equal the expected one, that day must carry the term, and the day
        // before must carry none.
        QCOMPARE(QDate::fromJulianDay(lunar::solarTermJulianDay(year, term)), day);
        QCOMPARE(lunar::solarTermOn(day.toJulianDay()), term);
        QCOMPARE(lunar::solarTermOn(day.addDays(-1).toJulianDay()), -1);
        TTransDate t;
        t.setDate(day);
        // The status bar names the term with the same SolarTerms text the engine uses.
        QCOMPARE(t.LunarDate().SolarTerm, QString::fromUtf8(lunar::SolarTerms[term]));
    }

    // Month starts 2050..2100 against tests/data/lunar_months.txt, every one of them.
    void monthStartsMatchTheSky()
    {
        QFile file(QStringLiteral(TESTS_SOURCE_DIR "/data/lunar_months.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        int months = 0;
        while (!file.atEnd()) {
            const QList<QByteArray> f = file.readLine().trimmed().split(' ');
            QCOMPARE(f.size(), 3);
            // Each line gives a month's first day, its number (negative for a leap month) and its
            // length in days.
            const QDate start = QDate::fromString(QString::fromLatin1(f[0]), QStringLiteral("yyyy-M-d"));
            ++months;
            const int month = std::abs(f[1].toInt()), days = f[2].toInt();
            const lunar::Date first = lunar::fromJulianDay(start.toJulianDay());
            // The file gives no lunar year, so the engine's own year is taken, and only month, day
            // 1 and leap are checked.
            const lunar::Date expected{first.year, month, 1, f[1].toInt() < 0};
            // The month's last day must be day `days` and the next day must not be day days+1. A
            // 29-day month stretched to 30 fails, as does a 30-day month cut to 29.
            const bool agrees = first == expected &&
                                lunar::fromJulianDay(start.addDays(days - 1).toJulianDay()).day == days &&
                                lunar::fromJulianDay(start.addDays(days).toJulianDay()).day != days + 1;
            QVERIFY2(agrees, qPrintable(start.toString(Qt::ISODate)));
        }
        // Fifty-one years hold more than 600 months, so a cut file fails.
        QVERIFY(months > 600);
    }

    // Months whose new moon falls within minutes of midnight China time, on the day python3-ephem
    // and ICU's Chinese calendar start them, with the festivals that move with them.
    void monthsStartingNearMidnight_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("festival");
        QTest::newRow("1906 4th, 23:52 mean time, a day late as then")
            << QDate(1906, 4, 24) << 1906 << 4 << 1 << "";
        QTest::newRow("2057 9th, 23:59:50, a day late as ICU") << QDate(2057, 9, 29) << 2057 << 9 << 1 << "";
        QTest::newRow("2089 8th, 23:57") << QDate(2089, 9, 4) << 2089 << 8 << 1 << "";
        QTest::newRow("2089 eve of the 8th") << QDate(2089, 9, 3) << 2089 << 7 << 29 << "";
        QTest::newRow("2097 7th, 23:59") << QDate(2097, 8, 7) << 2097 << 7 << 1 << "";
        QTest::newRow("2097 eve of the 7th") << QDate(2097, 8, 6) << 2097 << 6 << 29 << "";
        QTest::newRow("2097 七夕") << QDate(2097, 8, 13) << 2097 << 7 << 7 << "七夕节";
        QTest::newRow("2097 中元") << QDate(2097, 8, 21) << 2097 << 7 << 15 << "中元节";
        QTest::newRow("2097 8th") << QDate(2097, 9, 6) << 2097 << 8 << 1 << "";
    }
    void monthsStartingNearMidnight()
    {
        QFETCH(QDate, date);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, festival);
        // The exact date, never in a leap month, so the start day near midnight is pinned.
        QCOMPARE(lunar::fromJulianDay(date.toJulianDay()), (lunar::Date{year, month, day, false}));
        TTransDate t;
        t.setDate(date);
        // The festival moves with the month start; an empty text means none on that day.
        QCOMPARE(t.LunarDate().FeastOfLunar, festival);
        // Turning the status bar's lunar date back must give the same day.
        QCOMPARE(TTransDate::LunarDateToDate(t.LunarDate()), date);
    }

    void statusBarTablesComeFromTheOneTable()
    {
        // Layout of the packed words and leap nibbles, on years whose lengths both tables share.
        QCOMPARE(LunarMonthDaysTable[0], std::uint16_t(0x4B68));
        QCOMPARE(LunarMonthDaysTable[2000 - 1900], std::uint16_t(0xC960));
        QCOMPARE(LunarMonthDaysTable[2020 - 1900], std::uint16_t(0x74A8));
        QCOMPARE(LunarLeapMonthTable[0] >> 4, 8);
        QCOMPARE(GetLeapMonth(2033), 11);
        QCOMPARE(GetLeapMonth(2052), 8);
        // Past the table's end, the leap month and the year's length come back as 0, while a
        // month's length still comes back as 30.
        QCOMPARE(GetLeapMonth(2101), 0);
        QCOMPARE(GetLunarYearDays(2101), 0);
        QCOMPARE(GetLunarMonthDays(2101, 1), 30);
        int leapYears = 0;
        // Across the status bar's whole range, its tables must agree with the engine's year by
        // year.
        for (int y = MinLunarYear; y <= MaxLunarYear; ++y) {
            QCOMPARE(GetLeapMonth(y), lunar::leapMonth(y));
            QCOMPARE(GetLunarYearDays(y), lunar::yearDays(y));
            leapYears += GetLeapMonth(y) != 0;
            for (int m = 1; m <= 12; ++m) {
                // The low 16 bits hold month m's days. The high bits hold the leap month's days
                // when m is the year's leap month, else 0.
                const int both = GetLunarMonthDays(y, m);
                QCOMPARE(both & 0xFFFF, lunar::monthDays(y, m));
                QCOMPARE(both >> 16, m == lunar::leapMonth(y) ? lunar::leapMonthDays(y) : 0);
            }
        }
        // The count of years with a leap month over the range.
        QCOMPARE(leapYears, 74);
    }

    void solarTermTableLayout()
    {
        // The telling rows; 2019 夏至 falls at 23:54 on 06-21.
        const std::pair<int, QByteArray> rows[] = {{1900, "95B496A59697887878697887"},
                                                   {2000, "96B4A5B5A6A6878888788786"},
                                                   {2019, "A5B496A59696887878797787"}};
        // Each year takes 12 bytes of SolarTermDayTable, starting at (year − 1900) × 12, so 2000
        // starts at byte 1200.
        for (const auto &[year, hex] : rows)
            QCOMPARE(
                QByteArray(reinterpret_cast<const char *>(lunar::SolarTermDayTable) + (year - 1900) * 12, 12),
                QByteArray::fromHex(hex));
        // Outside 1900..2100 there is no term day, and GetSolarTermIndex gives -1 for a day past
        // the table.
        QCOMPARE(lunar::solarTermJulianDay(1899, 0), 0L);
        QCOMPARE(lunar::solarTermJulianDay(2101, 0), 0L);
        QCOMPARE(GetSolarTermIndex(QDate(2101, 1, 5)), -1);
    }

    void statusBarText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day") << QDate(1900, 1, 31) << "1900年 1月 1日";
        // The day before the first table day gives an empty text.
        QTest::newRow("before the tables") << QDate(1900, 1, 30) << "";
        QTest::newRow("end of lunar 2053") << QDate(2054, 2, 7) << "2053年 12月 30日";
        QTest::newRow("lunar 2054") << QDate(2054, 2, 8) << "2054年 1月 1日";
        QTest::newRow("the calendar's last day") << QDate(2100, 12, 31) << "2100年 12月 1日";
        QTest::newRow("last day") << QDate(2101, 1, 28) << "2100年 12月 29日";
        // One day past the last table day also gives an empty text.
        QTest::newRow("after the tables") << QDate(2101, 1, 29) << "";
        QTest::newRow("leap 4th of 2020") << QDate(2020, 5, 31) << "2020年 闰4月 9日";
        QTest::newRow("leap 6th of 2025") << QDate(2025, 7, 25) << "2025年 闰6月 1日";
        QTest::newRow("last of leap 6th 2025") << QDate(2025, 8, 22) << "2025年 闰6月 29日";
        QTest::newRow("1989 where the tables differed") << QDate(1989, 3, 8) << "1989年 2月 1日";
        QTest::newRow("2013") << QDate(2013, 8, 7) << "2013年 7月 1日";
        QTest::newRow("2019") << QDate(2019, 5, 16) << "2019年 4月 12日";
    }
    void statusBarText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        TTransDate t;
        t.setDate(date);
        QCOMPARE(t.LunarDateToStr(), text);
        // Empty texts lie outside the tables, where there is no lunar date to turn back.
        if (!text.isEmpty())
            QCOMPARE(TTransDate::LunarDateToDate(t.LunarDate()), date);
    }

    void statusBarDetails()
    {
        TTransDate t;
        t.setDate(QDate(2025, 1, 28)); // eve of lunar 2025
        QCOMPARE(t.LunarDate().lMonth, 12);
        // On the eve, the day equals MaxMonthDays, the length of the last month.
        QCOMPARE(t.LunarDate().lDay, t.LunarDate().MaxMonthDays);
        QCOMPARE(t.LunarDate().FeastOfLunar, QStringLiteral("除夕"));
        QCOMPARE(t.LunarDate().cYear, QStringLiteral("甲辰"));
        QCOMPARE(t.LunarDate().AnimalYear, QStringLiteral("龙"));
        t.setDate(QDate(2025, 4, 4)); // 清明 on lunar 3-7
        QCOMPARE(t.LunarDate().SolarTerm, QStringLiteral("清明"));
        QCOMPARE(t.LunarDate().FeastOfLunar, QStringLiteral("清明节"));
        t.setDate(QDate(1900, 1, 31));
        QCOMPARE(t.LunarDate().cDay, QStringLiteral("甲辰"));
        QCOMPARE(t.LunarDate().cMonth, QStringLiteral("戊寅"));
        QCOMPARE(t.LunarDate().cYear, QStringLiteral("庚子"));
        QCOMPARE(t.Constellation, QStringLiteral("水瓶座"));
        t.setDate(QDate(2025, 8, 8)); // 15th of the leap 6th month: keyed like the 6th
        QVERIFY(t.LunarDate().FlagLeapMonth);
        QCOMPARE(t.LunarDate().lDay, 15);
        t.setDate(QDate(2024, 11, 28));
        QVERIFY(t.Feast.startsWith(QStringLiteral("感恩节(United States) Thanksgiving Day ")));
        t.setDate(QDate(2024, 3, 31)); // a Sunday without a feast
        QCOMPARE(t.Feast, QString());
        // Sunday counts as week day 1.
        QCOMPARE(t.Week, 1);
    }

    void lunarFestivalsSkipLeapMonths_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("festival");
        // This row and the next share month 2, day 2; only the one outside the leap month carries
        // the festival.
        QTest::newRow("二月初二") << QDate(2023, 2, 21) << "龙抬头";
        QTest::newRow("闰二月初二") << QDate(2023, 3, 23) << "";
        QTest::newRow("闰七月初七") << QDate(2006, 8, 30) << "";
        QTest::newRow("闰九月初九") << QDate(2014, 11, 1) << "";
        QTest::newRow("闰八月十五") << QDate(1995, 10, 9) << "";
        // The same month and day as the leap row above, but outside the leap month, so the
        // festival shows.
        QTest::newRow("八月十五 of 1995") << QDate(1995, 9, 9) << "中秋节";
    }
    void lunarFestivalsSkipLeapMonths()
    {
        QFETCH(QDate, date);
        QFETCH(QString, festival);
        TTransDate t;
        t.setDate(date);
        QCOMPARE(t.LunarDate().FeastOfLunar, festival);
    }

    // Every day to the calendar's end has a lunar date, and none in a leap month a festival.
    void statusBarEveryDayTo2100()
    {
        TLunarDate l;
        for (QDate d(1900, 1, 31); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
            QVERIFY(TTransDate::DateToLunarDate(l, d));
            // 清明节 is set from the solar term 清明, as statusBarDetails shows, so it can fall in a
            // leap month and is exempt.
            if (l.FlagLeapMonth && !l.FeastOfLunar.isEmpty() && l.FeastOfLunar != QStringLiteral("清明节"))
                QFAIL(qPrintable(d.toString(Qt::ISODate) + QLatin1Char(' ') + l.FeastOfLunar));
        }
    }

    void calendarTexts()
    {
        QCOMPARE(QString::fromStdString(lunar::formatYear(2019)), QStringLiteral("二零一九年"));
        QCOMPARE(QString::fromStdString(lunar::formatYear(1900)), QStringLiteral("一九零零年"));
        QCOMPARE(QString::fromStdString(lunar::formatMonth(4, true)), QStringLiteral("闰四月"));
        QCOMPARE(QString::fromStdString(lunar::formatMonth(12, false)), QStringLiteral("腊月"));
        QCOMPARE(QString::fromStdString(lunar::formatDay(21)), QStringLiteral("廿一"));
        // Day 31 lies outside every lunar month and gives an empty text.
        QCOMPARE(QString::fromStdString(lunar::formatDay(31)), QString());
        QCOMPARE(QString::fromStdString(lunar::formatWeekDay(7)), QStringLiteral("星期日"));
        const lunar::GanZhi gz = lunar::ganZhi(QDate(2019, 6, 1).toJulianDay());
        QCOMPARE(gz.year, 155);
        QCOMPARE(QString::fromStdString(lunar::cyclical(gz.year)), QStringLiteral("己亥"));
        QCOMPARE(QString::fromStdString(lunar::animal(gz.year)), QStringLiteral("猪"));
        // The day pillar agrees with the status bar's.
        QCOMPARE(lunar::ganZhi(QDate(1900, 1, 31).toJulianDay()).day % 60, 40);
    }

    // Year and month move on together at the start of the day of 立春 (2024: 16:27).
    void pillarsOnTheDayOfSpring_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        // The eve keeps the old year and month pillars; both move on the next day.
        QTest::newRow("eve") << QDate(2024, 2, 3) << "癸卯"
                             << "乙丑";
        QTest::newRow("立春") << QDate(2024, 2, 4) << "甲辰"
                              << "丙寅";
        QTest::newRow("2019 立春") << QDate(2019, 2, 4) << "己亥"
                                   << "丙寅";
        QTest::newRow("惊蛰") << QDate(2024, 3, 5) << "甲辰"
                              << "丁卯";
    }
    void pillarsOnTheDayOfSpring()
    {
        QFETCH(QDate, date);
        QFETCH(QString, year);
        QFETCH(QString, month);
        const lunar::GanZhi gz = lunar::ganZhi(date.toJulianDay());
        QCOMPARE(QString::fromStdString(lunar::cyclical(gz.year)), year);
        QCOMPARE(QString::fromStdString(lunar::cyclical(gz.month)), month);
    }

    void calendarRange()
    {
        QVERIFY(!lunar::fromJulianDay(QDate(1900, 1, 30).toJulianDay()).valid());
        QCOMPARE(lunar::fromJulianDay(QDate(1900, 1, 31).toJulianDay()), (lunar::Date{1900, 1, 1, false}));
        QVERIFY(lunar::fromJulianDay(QDate(2100, 12, 31).toJulianDay()).valid());
        // With a last day given, a day past it comes back invalid.
        QVERIFY(!lunar::fromJulianDay(QDate(2101, 1, 1).toJulianDay(), QDate(2100, 12, 31).toJulianDay())
                     .valid());
        QCOMPARE(lunar::toJulianDay({2025, 6, 29, true}), long(QDate(2025, 8, 22).toJulianDay()));
        // The leap 6th month ends on day 29, so day 30 gives 0.
        QCOMPARE(lunar::toJulianDay({2025, 6, 30, true}), 0L);
        QCOMPARE(lunar::toJulianDay({2025, 5, 1, true}), 0L); // 2025 has no leap 5th month
        // 0 is expected when the 12th month has only 29 days, so the check holds either way.
        QCOMPARE(lunar::toJulianDay({2025, 12, 30, false}),
                 lunar::monthDays(2025, 12) == 30 ? long(QDate(2026, 2, 16).toJulianDay()) : 0L);
    }
};

// QTEST_MAIN builds the application and runs the slots in declaration order.
QTEST_MAIN(TestLunar)
#include "tst_lunar.moc"
