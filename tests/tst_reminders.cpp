// The reminder window: its five pages at the edges of the horizon, across month and year
// ends, its settings, keys, prints and exports, and the showing at start-up.

#include "testenv.h"

#include "gridcells.h"

#include "app/main.h"
#include "app/startup.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/report/preview.h"
#include "platform/widgets/datagrid.h"
#include "queries/httx.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace
{

// Reads one field's text from every record in order, so an empty dataset gives an empty list; the
// field index is looked up again for each row.
QStringList values(DataSet *ds, const QString &field)
{
    QStringList out;
    for (int row = 0; row < ds->recordCount(); ++row)
        out << ds->cellText(row, ds->fieldIndex(field));
    return out;
}

// Owns the test environment for one test, so the database, the pinned date and the reminder
// settings last exactly as long as the fixture.
struct Fixture {
    TestEnv env;

    // The defaults put today at 2024-03-15 with a 7-day horizon and the start-up switch on. The
    // data module is opened before the date is pinned and before the settings are written into
    // baseset.
    explicit Fixture(QDate today = QDate(2024, 3, 15), int days = 7, bool alert = true)
    {
        env.openDataModule();
        env.script.pinnedToday = today;
        setSettings(days, alert);
    }
    // The update has no where clause, so every baseset row takes the horizon and the switch, with
    // the switch stored as 1 or 0.
    void setSettings(int days, bool alert)
    {
        env.exec(
            QStringLiteral("update baseset set httx_days=%1, httx_alert=%2").arg(days).arg(alert ? 1 : 0));
    }
    // Each contract is named 合同 plus its number. An empty start or end becomes the SQL text '',
    // and the amount is spliced in unquoted, so it must be a numeric literal such as "100" or
    // "12345678901234.50".
    void contract(const QString &htbh, const QString &start, const QString &end, const QString &htje = "100")
    {
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, start_date, end_date, htje) "
                                "values ('%1', '合同%1', '%2', '%3', %4)")
                     .arg(htbh, start, end, htje));
    }
    // The from and to dates are the notice's reminding window and go in as text, the same way as
    // the contract dates.
    void notice(const QString &tzbh, const QString &from, const QString &to)
    {
        env.exec(
            QStringLiteral(
                "insert into tongzhi (tzbh, tzmc, kstx_date, jstx_date) values ('%1', '通知%1', '%2', '%3')")
                .arg(tzbh, from, to));
    }
    // The page data is static on Tfrmhttx, so it can be read without a window pointer. Pages 0 to
    // 2 list contracts by htbh, and pages 3 and 4 list notices by tzbh.
    QStringList page(int index)
    {
        Query *q = Tfrmhttx::pageData(index);
        return values(q, index < 3 ? QStringLiteral("htbh") : QStringLiteral("tzbh"));
    }
};

} // namespace

class TestReminders : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function, so state left by one window or main window
    // cannot reach the next test.
    void init() { resetGlobals(); }

    // Each row puts one contract on one date and says whether the three contract pages list it.
    // The window runs from today to today plus N days, both ends included: from 2024-03-15 with
    // N=7, 03-22 is listed and 03-23 is not. The rows cover month ends, 29 February in leap and
    // common years (2024-02-29 plus 365 days is 2025-02-28), the turn of the year, and a horizon
    // that reaches past 9999-12-31.
    void contractPagesAtTheHorizon_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("listed");
        const QDate mid(2024, 3, 15);
        QTest::newRow("due today") << mid << 7 << "2024-03-15" << true;
        QTest::newRow("due in exactly N days") << mid << 7 << "2024-03-22" << true;
        QTest::newRow("due in N+1 days") << mid << 7 << "2024-03-23" << false;
        QTest::newRow("overdue") << mid << 7 << "2024-03-14" << false;
        QTest::newRow("no date") << mid << 7 << "" << false;
        QTest::newRow("month end") << QDate(2024, 1, 28) << 3 << "2024-01-31" << true;
        QTest::newRow("past month end") << QDate(2024, 1, 28) << 3 << "2024-02-01" << false;
        QTest::newRow("into 29 February") << QDate(2024, 2, 28) << 1 << "2024-02-29" << true;
        QTest::newRow("past 29 February") << QDate(2024, 2, 28) << 1 << "2024-03-01" << false;
        QTest::newRow("no 29 February") << QDate(2023, 2, 27) << 2 << "2023-03-01" << true;
        QTest::newRow("year end") << QDate(2023, 12, 30) << 3 << "2024-01-02" << true;
        QTest::newRow("past year end") << QDate(2023, 12, 30) << 3 << "2024-01-03" << false;
        QTest::newRow("a year from 29 February") << QDate(2024, 2, 29) << 365 << "2025-02-28" << true;
        QTest::newRow("past a year from 29 February") << QDate(2024, 2, 29) << 365 << "2025-03-01" << false;
        QTest::newRow("horizon past the year 9999") << mid << 9999999 << "9999-12-31" << true;
    }
    // The same date is given as start and end, so the starting page (by start date) and the ending
    // and money pages (by end date) must all agree.
    void contractPagesAtTheHorizon()
    {
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(QString, date);
        QFETCH(bool, listed);
        Fixture f(today, days);
        f.contract(QStringLiteral("HT-1"), date, date);
        Tfrmhttx window;
        // Showing the window is what loads the pages, so no page is read before this line.
        window.show();
        const QStringList expected = listed ? QStringList{QStringLiteral("HT-1")} : QStringList{};
        QCOMPARE(f.page(0), expected); // starting
        QCOMPARE(f.page(1), expected); // ending
        QCOMPARE(f.page(2), expected); // money of those ending
    }

    // The starting page looks only at the from date, within today to today plus 7. The running
    // page needs from ≤ today ≤ to. So a notice whose end comes before its start, with from on
    // 03-16, is starting but never running.
    void noticePages_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("starting");
        QTest::addColumn<bool>("running");
        QTest::newRow("starts today") << "2024-03-15"
                                      << "2024-03-25" << true << true;
        QTest::newRow("starts in exactly N days") << "2024-03-22"
                                                  << "2024-03-25" << true << false;
        QTest::newRow("starts in N+1 days") << "2024-03-23"
                                            << "2024-03-25" << false << false;
        QTest::newRow("running, ends today") << "2024-03-01"
                                             << "2024-03-15" << false << true;
        QTest::newRow("ended yesterday") << "2024-03-01"
                                         << "2024-03-14" << false << false;
        QTest::newRow("end before start") << "2024-03-16"
                                          << "2024-03-10" << true << false;
    }
    void noticePages()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, starting);
        QFETCH(bool, running);
        // The default fixture puts today at 2024-03-15 with a 7-day horizon.
        Fixture f;
        f.notice(QStringLiteral("TZ-1"), from, to);
        Tfrmhttx window;
        window.show();
        QCOMPARE(f.page(3), starting ? QStringList{QStringLiteral("TZ-1")} : QStringList{});
        QCOMPARE(f.page(4), running ? QStringList{QStringLiteral("TZ-1")} : QStringList{});
    }

    // On the money page, column 6 holds the amount received and column 7 the amount still open.
    // HT-none has no payments, so it shows 0.00 received and 1000.00 open. HT-over has two
    // payments, 80 + 70.5 = 150.50 received, and 100 − 150.50 = −50.50 open: an overpaid contract
    // stays negative. The footer counts 2 rows and sums the open column, 1000.00 − 50.50 = 949.50.
    void moneyPageShowsReceivedAndOpenAmounts()
    {
        Fixture f;
        // The start date is left empty, because this page selects on the end date alone. Both end
        // dates, 03-20 and 03-21, fall within the 7 days.
        f.contract(QStringLiteral("HT-none"), QString(), QStringLiteral("2024-03-20"),
                   QStringLiteral("1000"));
        f.contract(QStringLiteral("HT-over"), QString(), QStringLiteral("2024-03-21"), QStringLiteral("100"));
        f.env.exec(
            QStringLiteral("insert into sfkjl (htbh, sjje) values ('HT-over', 80), ('HT-over', 70.5)"));
        Tfrmhttx window;
        window.show();
        QCOMPARE(f.page(2), (QStringList{"HT-none", "HT-over"}));
        DataGrid *grid = window.DBGridEh5;
        QCOMPARE(grid->model()->displayText(0, 6), QStringLiteral("0.00"));
        QCOMPARE(grid->model()->displayText(0, 7), QStringLiteral("1000.00"));
        QCOMPARE(grid->model()->displayText(1, 6), QStringLiteral("150.50"));
        QCOMPARE(grid->model()->displayText(1, 7), QStringLiteral("-50.50"));
        QCOMPARE(grid->footerText(0), QStringLiteral("合计："));
        QCOMPARE(grid->footerText(1), QStringLiteral("2"));
        QCOMPARE(grid->footerText(7), QStringLiteral("949.50"));
    }

    // Fourteen digits with cents, worked by hand: every amount and footer exact to the cent.
    void moneyPageIsExactAtFourteenDigits()
    {
        // Worked by hand: HT-1 has 12345678901234.50 − 0.25 = 12345678901234.25 open. HT-2 has
        // 98765432109876.50 − 1234567890123.45 = 97530864219753.05 open. The footers are 0.25 +
        // 1234567890123.45 = 1234567890123.70, and 12345678901234.25 + 97530864219753.05 =
        // 109876543120987.30, which is seventeen significant digits.
        Fixture f;
        f.contract(QStringLiteral("HT-1"), QString(), QStringLiteral("2024-03-20"),
                   QStringLiteral("12345678901234.50"));
        f.contract(QStringLiteral("HT-2"), QString(), QStringLiteral("2024-03-21"),
                   QStringLiteral("98765432109876.50"));
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sjje) values ('HT-1', 0.25), "
                                  "('HT-2', 1234567890123.45)"));
        Tfrmhttx window;
        window.show();
        DataGrid *grid = window.DBGridEh5;
        QCOMPARE(grid->model()->displayText(0, 6), QStringLiteral("0.25"));
        QCOMPARE(grid->model()->displayText(0, 7), QStringLiteral("12345678901234.25"));
        QCOMPARE(grid->model()->displayText(1, 6), QStringLiteral("1234567890123.45"));
        QCOMPARE(grid->model()->displayText(1, 7), QStringLiteral("97530864219753.05"));
        QCOMPARE(grid->footerText(6), QStringLiteral("1234567890123.70"));
        QCOMPARE(grid->footerText(7), QStringLiteral("109876543120987.30"));
    }

    // HT-20 and TZ-20 both fall on 2024-04-04, 20 days after today. That is outside the stored 7
    // days but inside the 30 typed later.
    void refreshWidensTheHorizonButNotTheRunningNotices()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-20"), QStringLiteral("2024-04-04"), QStringLiteral("2024-04-04"));
        f.notice(QStringLiteral("TZ-20"), QStringLiteral("2024-04-04"), QStringLiteral("2024-04-10"));
        Tfrmhttx window;
        window.show();
        QVERIFY(f.page(0).isEmpty() && f.page(3).isEmpty());
        // This notice is added after the window has shown and is already running. It reaches the
        // running page only if that page is loaded again.
        f.notice(QStringLiteral("TZ-now"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
        // Page 3 is selected before the refresh, to check that the refresh keeps the selected
        // page.
        window.PageControl1->setCurrentIndex(3);
        window.Edthttxts->setText(QStringLiteral("30"));
        // The refresh reads the horizon from the box, not from baseset, and reloads pages 0 to 3.
        window.Btnrefresh->click();
        QCOMPARE(f.page(0), QStringList{"HT-20"});
        QCOMPARE(f.page(1), QStringList{"HT-20"});
        QCOMPARE(f.page(2), QStringList{"HT-20"});
        QCOMPARE(f.page(3), QStringList{"TZ-20"});
        QVERIFY(f.page(4).isEmpty()); // loaded at show only
        QCOMPARE(window.PageControl1->currentIndex(), 3);
        QCOMPARE(f.env.scalar("select httx_days from baseset"), QStringLiteral("7")); // nothing written yet
        // Closing the window writes the typed horizon to baseset and leaves the page queries
        // inactive.
        window.close();
        QCOMPARE(f.env.scalar("select httx_days from baseset"), QStringLiteral("30"));
        QVERIFY(!Tfrmhttx::pageData(0)->active());
    }

    // Blank text made only of spaces counts as empty, and "00" counts as zero, so both are refused
    // with their own message.
    void refreshRefusesAnEmptyOrZeroHorizon_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  "
                               << "提醒提前天数不能为空！";
        QTest::newRow("zero") << "00"
                              << "提醒提前天数不能为零！";
    }
    // HT-1 starts on 03-16 and is listed when the window shows. HT-2 is added afterwards within
    // the horizon, so if it stays off page 0, the refused refresh did not reload the page.
    void refreshRefusesAnEmptyOrZeroHorizon()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), QStringLiteral("2024-03-16"), QString());
        Tfrmhttx window;
        window.show();
        f.contract(QStringLiteral("HT-2"), QStringLiteral("2024-03-17"), QString());
        window.Edthttxts->setText(typed);
        window.Btnrefresh->click();
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
        QCOMPARE(f.page(0), QStringList{"HT-1"}); // the previous rows stay
    }

    // The box's value at close is stored as the focus-out would leave it: the switch is never
    // lost, and no horizon is stored that the window itself refuses.
    void settingsSurviveClosing_data()
    {
        // The switch is always stored as it was left. The horizon is stored trimmed (" 3 " becomes
        // 3). An empty box, zero, or 99999999999 (more than a 32-bit int holds) leave the starting
        // 7 in place.
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("switch off, 15 days") << false << "15"
                                             << "15";
        QTest::newRow("switch on, 3 days") << true << " 3 "
                                           << "3";
        QTest::newRow("switch off, box emptied") << false << ""
                                                 << "7";
        QTest::newRow("switch off, zero typed") << false << "0"
                                                << "7";
        QTest::newRow("switch off, too many digits") << false << "99999999999"
                                                     << "7";
    }
    // The fixture starts with the switch opposite to the row's value, so setting it is a real
    // change that must reach baseset.
    void settingsSurviveClosing()
    {
        QFETCH(bool, alert);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Fixture f(QDate(2024, 3, 15), 7, !alert);
        {
            Tfrmhttx window;
            window.show();
            QCOMPARE(window.Chkhttx->isChecked(), !alert);
            QCOMPARE(window.Edthttxts->text(), QStringLiteral("7"));
            window.Chkhttx->setChecked(alert);
            window.Edthttxts->setText(typed);
            // Escape closes the window. No message box may come up, even for a horizon that is
            // refused.
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(f.env.scalar("select httx_alert from baseset"),
                 alert ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(f.env.scalar("select httx_days from baseset"), stored);
        // A fresh window must read back the stored switch and horizon.
        Tfrmhttx again;
        again.show();
        QCOMPARE(again.Chkhttx->isChecked(), alert);
        QCOMPARE(again.Edthttxts->text(), stored);
    }

    // Before typing, selectAll replaces the starting "7". The box keeps only digits, so "a2-b0x."
    // becomes "20". Backspace and a "0" bring it back to "20".
    void horizonBoxTakesDigitsAndRefreshesOnEnter()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-20"), QStringLiteral("2024-04-04"), QString());
        Tfrmhttx window;
        window.show();
        // The window has to be active for the key clicks to reach the focused box.
        QApplication::setActiveWindow(&window);
        window.Edthttxts->setFocus();
        window.Edthttxts->selectAll();
        QTest::keyClicks(window.Edthttxts, QStringLiteral("a2-b0x."));
        QCOMPARE(window.Edthttxts->text(), QStringLiteral("20"));
        QTest::keyClick(window.Edthttxts, Qt::Key_Backspace);
        QTest::keyClicks(window.Edthttxts, QStringLiteral("0"));
        // Typing alone does not reload the pages, so HT-20, 20 days out, is still missing.
        QVERIFY(f.page(0).isEmpty());
        // Return refreshes with the box's 20 days and leaves the window open instead of closing
        // it.
        QTest::keyClick(window.Edthttxts, Qt::Key_Return);
        QVERIFY(window.isVisible());
        QCOMPARE(f.page(0), QStringList{"HT-20"});
        // Leaving the box empty puts the default back.
        window.Edthttxts->clear();
        // Moving the focus away with a tab reason triggers the box's focus-out, which puts back
        // the default of 7.
        window.Btnexportexcel->setFocus(Qt::TabFocusReason);
        QCOMPARE(window.Edthttxts->text(), QStringLiteral("7"));
    }

    // With no rows at all, export and print each refuse with a message naming the selected page.
    // Only those three boxes appear, and nothing is opened.
    void emptyPagesRefuseExportAndPrint()
    {
        Fixture f;
        Tfrmhttx window;
        window.show();
        window.Btnexportexcel->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格内没有要导出的即将开始的合同数据！"));
        window.BtnPrint->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格内没有要打印的即将开始的合同数据！"));
        // Page 4 is the running-notices page, so its refusal names the running notices.
        window.PageControl1->setCurrentIndex(4);
        window.BtnPrint->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格内没有要打印的正在提醒的通知数据！"));
        QCOMPARE(f.env.script.boxes.size(), 3);
        QVERIFY(f.env.script.opened.isEmpty());
    }

    // HT-A has 1200.5 with 200 received, so 1000.50 is open. The amounts sum to 1200.5 + 300 =
    // 1500.50. Both contracts end within 7 days, so they are on page 2.
    void printShowsThePageAsItsGrid()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-A"), QString(), QStringLiteral("2024-03-18"), QStringLiteral("1200.5"));
        f.contract(QStringLiteral("HT-B"), QString(), QStringLiteral("2024-03-19"), QStringLiteral("300"));
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sjje) values ('HT-A', 200)"));
        Tfrmhttx window;
        window.show();
        window.PageControl1->setCurrentIndex(2);
        // Sorted as a title click sorts: the print follows the grid's order.
        Tfrmhttx::pageData(2)->setIndexFieldNames(QStringLiteral("htbh:D"));
        // printToPdf runs the click and sends the print into the given PDF, whose text is then
        // searched.
        const QString pdf = printToPdf(f.env, f.env.dir() + QStringLiteral("/page.pdf"), [&] { window.BtnPrint->click(); });
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("即将结束的合同应收(应付)款")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("未收(未付)金额")));
        // The descending sort on htbh puts HT-B first, so the print must keep the grid's order,
        // not the insertion order.
        QVERIFY(text.indexOf(QStringLiteral("HT-B")) < text.indexOf(QStringLiteral("HT-A")));
        QVERIFY(text.contains(QStringLiteral("1000.50"))); // open on HT-A
        QVERIFY(text.contains(QStringLiteral("1500.50"))); // sum of the amounts
        QVERIFY(text.contains(QStringLiteral("合计")));
    }

    // A 14-digit amount is printed whole on every contract page, however narrow its column.
    void printKeepsFourteenDigitAmountsWhole_data()
    {
        // Page 0 selects on the start date, so only its row gives a start (03-18). Pages 1 and 2
        // select on the end date, 03-19.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("start");
        QTest::newRow("即将开始的合同") << 0 << QStringLiteral("2024-03-18");
        QTest::newRow("即将结束的合同") << 1 << QString();
        QTest::newRow("即将结束的合同应收(应付)款") << 2 << QString();
    }
    void printKeepsFourteenDigitAmountsWhole()
    {
        QFETCH(int, index);
        QFETCH(QString, start);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), start, QStringLiteral("2024-03-19"),
                   QStringLiteral("98765432109876.5"));
        Tfrmhttx window;
        window.show();
        window.PageControl1->setCurrentIndex(index);
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/page.pdf"), [&] { window.BtnPrint->click(); });
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("98765432109876.50")), qPrintable(text));
        // U+2026 is the ellipsis character, so its absence means no text in the print was
        // shortened.
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
    }

    // Every page draws each cell whole, a figure as "###" with its tool tip, a text shortened
    // with its tool tip: 14-digit amounts owed either way, record numbers that look like
    // figures, at the page's own widths and as its amount and number columns narrow pixel by pixel.
    void pagesDrawEachCellWholeOrMarked_data()
    {
        // The numbers include ones that look like figures ("20240002", a 19-digit string), and the
        // amounts reach 14 digits. Payments make 2024-0001 owe 1 − 99999999967.5 =
        // −99999999966.50, and HT-2024-0003 owe −9999999996.25 + 99999999999.75 = 90000000003.50.
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("columns"); // narrowed from their fitted widths
        QTest::newRow("即将开始的合同") << 0 << QList<int>{0, 2, 6};
        QTest::newRow("即将结束的合同") << 1 << QList<int>{0, 3, 6};
        QTest::newRow("即将结束的合同应收(应付)款") << 2 << QList<int>{0, 2, 6, 7};
        QTest::newRow("即将开始的通知") << 3 << QList<int>{0, 3};
        QTest::newRow("正在提醒的通知") << 4 << QList<int>{0, 4};
    }
    void pagesDrawEachCellWholeOrMarked()
    {
        QFETCH(int, index);
        QFETCH(QList<int>, columns);
        Fixture f;
        // Each number is used as both a contract and a notice. The contract runs from 03-16 to
        // 03-20 and the notice from 03-15 to 03-20, so all four rows appear on all five pages.
        const QStringList numbers = {"2024-0001", "20240002", "HT-2024-0003", "6222021234567890123"};
        const QStringList amounts = {"1", "99999999999999.9", "-9999999996.25", "0.5"};
        for (int i = 0; i < numbers.size(); ++i) {
            f.contract(numbers[i], QStringLiteral("2024-03-16"), QStringLiteral("2024-03-20"), amounts[i]);
            f.notice(numbers[i], QStringLiteral("2024-03-15"), QStringLiteral("2024-03-20"));
        }
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sjje) values ('2024-0001', 99999999967.5), "
                                  "('HT-2024-0003', -99999999999.75)"));
        Tfrmhttx window;
        window.show();
        window.PageControl1->setCurrentIndex(index);
        // Grids are listed in page order; the money page's grid is DBGridEh5, in slot 2.
        DataGrid *grid = QList<DataGrid *>{window.DBGridEh1, window.DBGridEh2, window.DBGridEh5,
                                           window.DBGridEh3, window.DBGridEh4}[index];
        QCOMPARE(grid->model()->rowCount(), numbers.size());
        // Both helpers return one line for each badly drawn cell, so an empty list passes. The
        // second one also narrows the given columns.
        QStringList faults = paintedCellFaults(grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        faults = narrowedCellFaults(grid, columns);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Once the number column is fitted to its texts (a double click on its edge), the print shows
    // every number whole, each one word of the page as its reader reads it.
    void printKeepsAFittedColumnWhole_data()
    {
        // Each page is checked with three long numbers that are too wide for the first column as
        // laid out.
        QTest::addColumn<int>("index");
        QTest::newRow("即将开始的合同") << 0;
        QTest::newRow("即将结束的合同") << 1;
        QTest::newRow("即将结束的合同应收(应付)款") << 2;
        QTest::newRow("即将开始的通知") << 3;
        QTest::newRow("正在提醒的通知") << 4;
    }
    void printKeepsAFittedColumnWhole()
    {
        QFETCH(int, index);
        Fixture f;
        // One number ends in Chinese characters, so the check also covers a mixed-script number
        // printed as a single word.
        const QStringList numbers = {"HT-0000000000000000001", "2024-0000000000000002",
                                     "HT-0000000000000000003-建安"};
        for (const QString &number : numbers) {
            f.contract(number, QStringLiteral("2024-03-16"), QStringLiteral("2024-03-20"));
            f.notice(number, QStringLiteral("2024-03-15"), QStringLiteral("2024-03-20"));
        }
        Tfrmhttx window;
        window.show();
        window.PageControl1->setCurrentIndex(index);
        DataGrid *grid = QList<DataGrid *>{window.DBGridEh1, window.DBGridEh2, window.DBGridEh5,
                                           window.DBGridEh3, window.DBGridEh4}[index];
        QVERIFY(!grid->showsColumnWhole(0));
        // Emitting the header's handle double-click fits column 0 to its contents, as a user's
        // double click on the column edge would.
        emit grid->view()->horizontalHeader()->sectionHandleDoubleClicked(0);
        QVERIFY(grid->showsColumnWhole(0));
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/page.pdf"), [&] { window.BtnPrint->click(); });
        QStringList words;
        for (const QList<PdfWord> &page : pdfWords(pdf))
            for (const PdfWord &word : page)
                words << word.text;
        // Exactly once means each number was neither broken across lines nor split into pieces,
        // nor printed twice.
        for (const QString &number : numbers)
            QVERIFY2(words.count(number) == 1, qPrintable(number + QStringLiteral(" in ") + words.join(' ')));
        const QStringList faults = pageFaults(pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // A notice running from 03-10 to 03-20 is on the running page, which is the page selected for
    // export.
    void exportWritesTheActivePage()
    {
        Fixture f;
        f.notice(QStringLiteral("TZ-1"), QStringLiteral("2024-03-10"), QStringLiteral("2024-03-20"));
        Tfrmhttx window;
        window.show();
        window.PageControl1->setCurrentIndex(4);
        const QString path = f.env.dir() + QStringLiteral("/running.xlsx");
        // The queued path answers the save dialog. The first answer, Yes, confirms the export; the
        // second, No, answers the next question the export asks.
        f.env.script.paths.enqueue(path);
        f.env.script.answers << ui::Answer::Yes << ui::Answer::No;
        window.Btnexportexcel->click();
        QCOMPARE(f.env.script.boxes.first().text,
                 QStringLiteral("确实要导出正在提醒的通知数据到EXCEL文件吗？"));
        // readWithOpenpyxl gives no value when openpyxl is not available, and the test is then
        // skipped instead of failed.
        const auto book = readWithOpenpyxl(path);
        if (!book)
            QSKIP("openpyxl is not installed");
        const QString dump = QString::fromUtf8(QJsonDocument(*book).toJson());
        QVERIFY(dump.contains(QStringLiteral("通知编号")) && dump.contains(QStringLiteral("TZ-1")));
    }

    void startupShowsTheWindowOnlyWhenSwitchedOn_data()
    {
        QTest::addColumn<bool>("alert");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // CreateStartupReminder builds the window hidden, and the main window's timer decides whether
    // to show it. whenModal hands the next modal window to the lambda, which records it and lists
    // page 0 while it is still open.
    void startupShowsTheWindowOnlyWhenSwitchedOn()
    {
        QFETCH(bool, alert);
        Fixture f(QDate(2024, 3, 15), 7, alert);
        f.contract(QStringLiteral("HT-1"), QStringLiteral("2024-03-15"), QString());
        TfrmMain *main = openMainWindow();
        CreateStartupReminder(main);
        QVERIFY(frmhttx && !frmhttx->isVisible());
        QString shown;
        QStringList listed;
        whenModal([&](QWidget *w) {
            shown = w->objectName();
            listed = f.page(0);
            w->close();
        });
        // The timer shows the window modally only when the switch is on.
        main->Timer3Timer();
        if (alert) {
            QCOMPARE(shown, QStringLiteral("frmhttx"));
            QCOMPARE(listed, QStringList{"HT-1"});
            QVERIFY(!frmhttx); // freed after its one showing
        } else {
            QVERIFY(shown.isEmpty());
            QVERIFY(frmhttx && !frmhttx->isVisible());
            // The answer still waits for a modal window: this one takes it.
            QDialog spare;
            spare.setObjectName(QStringLiteral("spare"));
            spare.exec();
            QCOMPARE(shown, QStringLiteral("spare"));
        }
        // Closing the main window leaves no reminder window, whether or not it was shown.
        closeMainWindow();
        QVERIFY(!frmhttx);
    }

    // The menu action opens the reminder window modally, and the window's title identifies it.
    void menuCommandOpensTheWindow()
    {
        Fixture f;
        TfrmMain *main = openMainWindow();
        QString shown;
        whenModal([&](QWidget *w) {
            shown = w->windowTitle();
            w->close();
        });
        main->findChild<QAction *>(QStringLiteral("Menu_Httj_httx"))->trigger();
        QCOMPARE(shown, QStringLiteral("合同及通知提醒"));
        closeMainWindow();
    }
};

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
