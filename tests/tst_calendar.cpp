// The calendar control and the perpetual-calendar window opened from the tools menu.

#include "app/main.h"
#include "platform/lunar/festivals.h"
#include "platform/lunar/lunar.h"
#include "platform/widgets/noxcalendar.h"
#include "testenv.h"
#include "tools/wnl.h"

#include <QAction>
#include <QPainter>
#include <QTest>

class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Opened from the menu; today's cell carries today's lunar text where the control draws it.
    void windowShowsTodaysLunarText()
    {
        TestEnv env;
        env.openDataModule();
        // pinnedToday fixes the date the program takes as today, so the window opens on this date.
        env.script.pinnedToday = QDate(2025, 7, 25); // 闰六月 of 2025
        TfrmMain *main = openMainWindow();
        // shot is the calendar's own drawing; expected and wrong are the same area drawn again
        // with the right and with a wrong lunar text, and they are compared pixel by pixel.
        QImage shot, expected, wrong;
        QString caption;
        whenModal([&](QWidget *w) {
            caption = w->windowTitle();
            auto *cal = w->findChild<TNoxCalendar *>(QStringLiteral("NoxCalendar1"));
            QVERIFY(cal);
            QCOMPARE(cal->Date(), QDate(2025, 7, 25));
            shot = cal->grab().toImage();
            // index is today's place in the grid, counted in days from the first date the grid
            // shows.
            const int index = int(cal->firstGridDate().daysTo(QDate(2025, 7, 25)));
            // Inside the frames of today and of the focus.
            const QRect cell = cal->lunarRect().translated(cal->cellRect(index).topLeft());
            const QRect r = cell.adjusted(0, 3, -3, -3);
            // render draws text into an image of the same size and pixel ratio as the grab, on the
            // highlight background and with the lunar font and highlight colour, then cuts out r;
            // shot matches it only if today's cell is drawn highlighted with that text.
            const auto render = [&](const QString &text) {
                QImage img(cal->size() * shot.devicePixelRatio(), shot.format());
                img.setDevicePixelRatio(shot.devicePixelRatio());
                img.fill(cal->CalColors.HightlightBackColor);
                QPainter p(&img);
                p.setFont(cal->CalColors.LunarTextFont);
                p.setPen(cal->CalColors.HightlightTextColor);
                TNoxCalendar::drawCellText(p, cell, text, true);
                return img.copy(r);
            };
            expected = render(QStringLiteral("闰六月"));
            // wrong makes sure that r actually holds text pixels: were r blank, both renderings
            // would match and the comparison would prove nothing.
            wrong = render(QStringLiteral("初一"));
            shot = shot.copy(r);
            // Closing the window ends its modal loop, so the trigger below returns.
            w->close();
        });
        main->findChild<QAction *>(QStringLiteral("Menu_tools_wnl"))->trigger();
        QCOMPARE(caption, QStringLiteral("万年历查询"));
        QVERIFY(!shot.isNull());
        // Both images are converted to one format, so a grab in another format does not fail an
        // otherwise equal compare.
        QCOMPARE(shot.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
        QVERIFY(shot.convertToFormat(QImage::Format_RGB32) != wrong.convertToFormat(QImage::Format_RGB32));
        closeMainWindow();
    }

    void cellTexts_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<QString>("festival");
        // Dates outside the lunar table have no lunar text, yet solar festivals still show, as 元旦
        // after the range does; a solar term's name takes the place of the lunar day, and the
        // leap-month rows check that the festival of that lunar day is not given.
        QTest::newRow("before the table") << QDate(1900, 1, 30) << ""
                                          << "";
        QTest::newRow("first day") << QDate(1900, 1, 31) << "正月"
                                   << "春节";
        QTest::newRow("after the range") << QDate(2101, 1, 1) << ""
                                         << "元旦";
        QTest::newRow("solar term") << QDate(2025, 4, 4) << "清明"
                                    << "";
        QTest::newRow("eve, 29-day twelfth month") << QDate(2025, 1, 28) << "廿九"
                                                   << "除夕";
        QTest::newRow("龙抬头") << QDate(2023, 2, 21) << "初二"
                                << "龙抬头 国际母语日";
        QTest::newRow("no 龙抬头 in the leap month") << QDate(2023, 3, 23) << "初二"
                                                     << "世界气象日";
        QTest::newRow("no 七夕 in the leap month") << QDate(2006, 8, 30) << "初七"
                                                   << "";
        QTest::newRow("no 重阳 in the leap month") << QDate(2014, 11, 1) << "初九"
                                                   << "";
        QTest::newRow("no 中秋 in the leap month") << QDate(1995, 10, 9) << "寒露"
                                                   << "世界邮政日";
        QTest::newRow("no 端午 in the leap month") << QDate(2009, 6, 27) << "初五"
                                                   << "";
        QTest::newRow("term the formula put on 12-21") << QDate(2013, 12, 22) << "冬至"
                                                       << "";
        QTest::newRow("term the formula put on 06-22") << QDate(2023, 6, 21) << "夏至"
                                                       << "";
        QTest::newRow("not a term day") << QDate(2023, 6, 22) << "初五"
                                        << "端午节";
        QTest::newRow("last Sunday of September, also the fourth") << QDate(2025, 9, 28) << "初七"
                                                                   << "世界海事日";
        QTest::newRow("lunar, solar, then week") << QDate(2024, 5, 12) << "初五"
                                                 << "国际护士节 全国防灾减灾日 国际母亲节";
    }
    void cellTexts()
    {
        QFETCH(QDate, date);
        QFETCH(QString, lunar);
        QFETCH(QString, festival);
        TNoxCalendar cal;
        // The window's own festival list is put in, since GetFtv reads FtvList.
        cal.FtvList = TFestivalList::forWindow();
        QCOMPARE(TNoxCalendar::lunarText(date), lunar);
        QCOMPARE(cal.GetFtv(date), festival);
    }

    void noLeapMonthDayShowsALunarFestival()
    {
        TNoxCalendar cal;
        // Walks every day the table covers, about 73,000 of them, and fails naming the first
        // leap-month day whose festival text contains any lunar observance.
        for (QDate d(1900, 1, 31); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
            if (!lunar::fromJulianDay(d.toJulianDay()).leap)
                continue;
            const QString ftv = cal.GetFtv(d);
            for (const lunar::Observance &o : lunar::LunarObservances)
                if (ftv.contains(QString::fromUtf8(o.text)))
                    QFAIL(qPrintable(d.toString(Qt::ISODate) + QLatin1Char(' ') + ftv));
        }
    }

    void hint_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<QString>("pillars");
        QTest::newRow("leap month") << QDate(2025, 8, 8) << "二零二五年闰六月十五"
                                    << "乙巳(蛇)年甲申月";
        // The year and month pillars turn at 立春, while the lunar year stays at 2023 until the
        // lunar new year.
        QTest::newRow("day of 立春: year and month turn together")
            << QDate(2024, 2, 4) << "二零二三年腊月廿五"
            << "甲辰(龙)年丙寅月";
        QTest::newRow("day before 立春") << QDate(2024, 2, 3) << "二零二三年腊月廿四"
                                         << "癸卯(兔)年乙丑月";
        QTest::newRow("大雪 at 01:18") << QDate(2012, 12, 7) << "二零一二年十月廿四"
                                       << "壬辰(龙)年壬子月";
        QTest::newRow("雨水 is no month turn") << QDate(2018, 2, 19) << "二零一八年正月初四"
                                               << "戊戌(狗)年甲寅月";
    }
    void hint()
    {
        QFETCH(QDate, date);
        QFETCH(QString, lunar);
        QFETCH(QString, pillars);
        TNoxCalendar cal;
        const QString hint = cal.hintText(date);
        // The lunar date must be followed by a line end, so a longer text that merely begins the
        // same way would not pass.
        QVERIFY2(hint.contains(QStringLiteral("农历= ") + lunar + QLatin1Char('\n')), qPrintable(hint));
        QVERIFY2(hint.contains(QStringLiteral("干支= ") + pillars), qPrintable(hint));
    }

    void keyboardAndRange()
    {
        TNoxCalendar cal;
        cal.resize(420, 320);
        cal.show();
        // From 3-31, PageUp goes to 2-29, the last day of February in the leap year 2024; Home and
        // End go to the month's ends, Down adds seven days and Right crosses into March.
        cal.setDate(QDate(2024, 3, 31));
        QTest::keyClick(&cal, Qt::Key_PageUp);
        QCOMPARE(cal.Date(), QDate(2024, 2, 29));
        QTest::keyClick(&cal, Qt::Key_Home);
        QCOMPARE(cal.Date(), QDate(2024, 2, 1));
        QTest::keyClick(&cal, Qt::Key_Down);
        QCOMPARE(cal.Date(), QDate(2024, 2, 8));
        QTest::keyClick(&cal, Qt::Key_End);
        QCOMPARE(cal.Date(), QDate(2024, 2, 29));
        QTest::keyClick(&cal, Qt::Key_Right);
        QCOMPARE(cal.Date(), QDate(2024, 3, 1));
        // Both dates lie outside the range the control takes, so each setDate is ignored and the
        // date stays 2024-03-01.
        cal.setDate(QDate(1899, 12, 31));
        cal.setDate(QDate(2101, 1, 1));
        QCOMPARE(cal.Date(), QDate(2024, 3, 1));
        // A click on a cell selects its date; on the arrow, the next year.
        const QDate first = cal.firstGridDate();
        QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.cellRect(10).center());
        QCOMPARE(cal.Date(), first.addDays(10));
    }

    void festivalCounts()
    {
        int window = 0, control = 0;
        // Tries every month and day as an MMDD key, for example m=3 and d=5 giving "0305",
        // impossible dates such as 0231 included, and counts the keys each list finds under 0.
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                const QString key =
                    QStringLiteral("%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
                window += TFestivalList::forWindow().find(0, key) != nullptr;
                control += TFestivalList::builtIn().find(0, key) != nullptr;
            }
        // The window's list finds 3 fewer solar dates than the built-in list, 99 against 102.
        QCOMPARE(window, 99);
        QCOMPARE(control, 102);
    }
};

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
