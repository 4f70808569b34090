// The lunar engine against Debian's `lunar` converter on every day 1901..2049, the packed
// tables and solar-term days of the status bar, and the texts of both calendars.

#include "core/transdate.h"
#include "platform/lunar/lunar.h"

#include <QFile>
#include <QTest>

namespace
{

struct OracleDay {
    long jd;
    lunar::Date date;
    int pillarMonth; // moves on at the first solar term of each Gregorian month
};

// tests/data/lunar_oracle.qz, written by tests/tools/make_lunar_oracle.py.
const QList<OracleDay> &oracle()
{
    static const QList<OracleDay> days = [] {
        QList<OracleDay> list;
        QFile file(QStringLiteral(TESTS_SOURCE_DIR "/data/lunar_oracle.qz"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        const QByteArray text = qUncompress(file.readAll());
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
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
    return QStringLiteral("%1-%2%3-%4").arg(d.year).arg(d.leap ? "闰" : "").arg(d.month).arg(d.day);
}

} // namespace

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
        QCOMPARE(days.size(), int(QDate(1901, 1, 1).daysTo(QDate(2049, 12, 31)) + 1));
        const QList<lunar::Date> swapped = {
            {1933, 5, 0, true}, {1954, 10, 0, false}, {1956, 10, 0, false}, {1978, 7, 0, false}};
        const auto inSwap = [&](const lunar::Date &d) {
            for (const lunar::Date &s : swapped) {
                const lunar::Date first{s.year, s.month, 1, s.leap};
                const long start = lunar::toJulianDay(first);
                const long day = lunar::toJulianDay(d);
                if (day >= start && day < start + 59)
                    return true;
            }
            return false;
        };
        TLunarDate status;
        int differing = 0;
        for (const OracleDay &day : days) {
            const lunar::Date got = lunar::fromJulianDay(day.jd);
            QCOMPARE(lunar::toJulianDay(got), day.jd);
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
        QCOMPARE(differing, 4 * 30); // day 30 of the first month through the second
    }

    // The first solar term of each month, February..December 1950..2049 (the converter
    // reckons January's on its own). Where the two disagree the formula puts the term within
    // a few hours of midnight, or the converter's own table is off on the listed days.
    void solarTermsMatchOracle()
    {
        const QSet<QString> converterOff = {"1985-02-05", "1985-06-05", "1985-07-08", "1985-09-07",
                                            "1989-02-05", "1989-06-05", "1993-02-05", "1993-06-05",
                                            "1997-02-05", "1997-04-04", "1997-06-05"};
        const QList<OracleDay> &days = oracle();
        int disagreements = 0;
        for (int i = 1; i < days.size(); ++i) {
            const QDate day = QDate::fromJulianDay(days[i].jd);
            if (day.year() < 1950 || day.month() == 1)
                continue;
            const bool oracleTerm = days[i].pillarMonth != days[i - 1].pillarMonth;
            const bool ourTerm = lunar::solarTermOn(days[i].jd) == 2 * day.month() - 2;
            if (oracleTerm == ourTerm)
                continue;
            ++disagreements;
            if (!oracleTerm)
                continue; // counted once, from the converter's side
            if (converterOff.contains(day.toString(Qt::ISODate)))
                continue;
            const long long ms = lunar::solarTermMs(day.year(), 2 * day.month() - 2);
            const long long fromMidnight = ms % 86400000;
            const long long distance = std::min(fromMidnight, 86400000 - fromMidnight);
            QVERIFY2(distance < 2 * 3600000, qPrintable(day.toString(Qt::ISODate)));
            QVERIFY(std::abs(lunar::solarTermJulianDay(day.year(), 2 * day.month() - 2) - days[i].jd) == 1);
        }
        QVERIFY(disagreements > 0);
    }

    void statusBarTablesComeFromTheOneTable()
    {
        // Layout of the packed words and leap nibbles, on years whose lengths both tables share.
        QCOMPARE(LunarMonthDaysTable[0], std::uint16_t(0x4B68));
        QCOMPARE(LunarMonthDaysTable[2000 - 1900], std::uint16_t(0xC960));
        QCOMPARE(LunarMonthDaysTable[2020 - 1900], std::uint16_t(0x74A8));
        QCOMPARE(LunarLeapMonthTable[0] >> 4, 8);
        QCOMPARE(GetLeapMonth(2033), 11);
        QCOMPARE(GetLeapMonth(2054), 0);
        QCOMPARE(GetLunarYearDays(2054), 0);
        QCOMPARE(GetLunarMonthDays(2054, 1), 30);
        int leapYears = 0;
        for (int y = MinLunarYear; y <= MaxLunarYear; ++y) {
            QCOMPARE(GetLeapMonth(y), lunar::leapMonth(y));
            QCOMPARE(GetLunarYearDays(y), lunar::yearDays(y));
            leapYears += GetLeapMonth(y) != 0;
            for (int m = 1; m <= 12; ++m) {
                const int both = GetLunarMonthDays(y, m);
                QCOMPARE(both & 0xFFFF, lunar::monthDays(y, m));
                QCOMPARE(both >> 16, m == lunar::leapMonth(y) ? lunar::leapMonthDays(y) : 0);
            }
        }
        QCOMPARE(leapYears, 57);
    }

    void solarTermTableMatchesFormula()
    {
        for (int y = MinLunarYear; y <= MaxLunarYear; ++y)
            for (int n = 0; n < 24; ++n) {
                const QDate day = QDate::fromJulianDay(lunar::solarTermJulianDay(y, n));
                QCOMPARE(day.year(), y);
                QCOMPARE(day.month(), n / 2 + 1);
                QCOMPARE(GetSolarTermIndex(day), n);
                QCOMPARE(lunar::solarTermOn(day.toJulianDay()), n);
                QCOMPARE(GetSolarTermIndex(day.addDays(1)) == n, false);
            }
        // The telling rows.
        const std::pair<int, QByteArray> rows[] = {{1900, "95B496A59697887878697887"},
                                                   {2000, "96B4A5B5A6A6878888788786"},
                                                   {2019, "A5B496A59697887878797787"}};
        for (const auto &[year, hex] : rows)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(SolarTermDayTable) + (year - 1900) * 12, 12),
                     QByteArray::fromHex(hex));
    }

    void statusBarText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("first day") << QDate(1900, 1, 31) << "1900年 1月 1日";
        QTest::newRow("before the tables") << QDate(1900, 1, 30) << "";
        QTest::newRow("last day") << QDate(2054, 2, 7) << "2053年 12月 30日";
        QTest::newRow("after the tables") << QDate(2054, 2, 8) << "";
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
        if (!text.isEmpty())
            QCOMPARE(TTransDate::LunarDateToDate(t.LunarDate()), date);
    }

    void statusBarDetails()
    {
        TTransDate t;
        t.setDate(QDate(2025, 1, 28)); // eve of lunar 2025
        QCOMPARE(t.LunarDate().lMonth, 12);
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
        t.setDate(QDate(2024, 3, 31)); // Easter of 2024
        QCOMPARE(t.Feast, QStringLiteral("复活节 Easter Sunday"));
        QCOMPARE(t.Week, 1);
    }

    void calendarTexts()
    {
        QCOMPARE(QString::fromStdString(lunar::formatYear(2019)), QStringLiteral("二零一九年"));
        QCOMPARE(QString::fromStdString(lunar::formatYear(1900)), QStringLiteral("一九零零年"));
        QCOMPARE(QString::fromStdString(lunar::formatMonth(4, true)), QStringLiteral("闰四月"));
        QCOMPARE(QString::fromStdString(lunar::formatMonth(12, false)), QStringLiteral("腊月"));
        QCOMPARE(QString::fromStdString(lunar::formatDay(21)), QStringLiteral("廿一"));
        QCOMPARE(QString::fromStdString(lunar::formatDay(31)), QString());
        QCOMPARE(QString::fromStdString(lunar::formatWeekDay(7)), QStringLiteral("星期日"));
        const lunar::GanZhi gz = lunar::ganZhi(QDate(2019, 6, 1).toJulianDay());
        QCOMPARE(gz.year, 155);
        QCOMPARE(QString::fromStdString(lunar::cyclical(gz.year)), QStringLiteral("己亥"));
        QCOMPARE(QString::fromStdString(lunar::animal(gz.year)), QStringLiteral("猪"));
        // The day pillar agrees with the status bar's, the year turns at 立春.
        QCOMPARE(lunar::ganZhi(QDate(1900, 1, 31).toJulianDay()).day % 60, 40);
        const long spring = lunar::solarTermJulianDay(2019, 2);
        QCOMPARE(lunar::ganZhi(spring).year, 154);
        QCOMPARE(lunar::ganZhi(spring + 1).year, 155);
    }

    void calendarRange()
    {
        QVERIFY(!lunar::fromJulianDay(QDate(1900, 1, 30).toJulianDay()).valid());
        QCOMPARE(lunar::fromJulianDay(QDate(1900, 1, 31).toJulianDay()), (lunar::Date{1900, 1, 1, false}));
        QVERIFY(lunar::fromJulianDay(QDate(2100, 12, 31).toJulianDay()).valid());
        QVERIFY(!lunar::fromJulianDay(QDate(2101, 1, 1).toJulianDay(), QDate(2100, 12, 31).toJulianDay())
                     .valid());
        QCOMPARE(lunar::toJulianDay({2025, 6, 29, true}), long(QDate(2025, 8, 22).toJulianDay()));
        QCOMPARE(lunar::toJulianDay({2025, 6, 30, true}), 0L);
        QCOMPARE(lunar::toJulianDay({2025, 5, 1, true}), 0L); // 2025 has no leap 5th month
        QCOMPARE(lunar::toJulianDay({2025, 12, 30, false}),
                 lunar::monthDays(2025, 12) == 30 ? long(QDate(2026, 2, 16).toJulianDay()) : 0L);
    }
};

QTEST_MAIN(TestLunar)
#include "tst_lunar.moc"
