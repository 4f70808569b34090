// Windows open inside the available screen area, whatever size and place they ask for, and
// whatever long values their boxes offer.

#include "paintedtext.h"
#include "testenv.h"

#include "app/main.h"
#include "platform/ui/screenfit.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/codebox.h"
#include "platform/widgets/formdialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

// Each code table, tree, the partners and the operators hold a value of 2,000 characters, and so does every
// such field of contract HT-1 and its payment.
struct LongValues {
    // Declared before main, so the environment is built first and outlives the destructor body
    // that closes the main window.
    TestEnv env;
    TfrmMain *main = nullptr;
    // One wide character repeated 2,000 times. It is bound as :text in every insert below, so each
    // lookup, tree, partner and operator field holds the same overlong string.
    const QString value = QString(2000, QChar(0x90E8));

    LongValues()
    {
        // The data module must be open before any insert runs. Pinning the script's today keeps
        // anything that depends on the current date the same on every run.
        env.openDataModule();
        env.script.pinnedToday = QDate(2024, 3, 15);
        // Each entry is a table name plus its one text column and an opening parenthesis. For
        // example, "htztset (htzt" formats to insert into htztset (htzt) values (:text).
        for (const char *table :
             {"htztset (htzt", "htxsset (xsmc", "htzxfsset (htzxfs", "jsfsset (jsfs",
              "moneytypeset (moneytype", "departset (departname", "zrrset (zrr", "ywyset (ywy"})
            env.exec(QStringLiteral("insert into %1) values (:text)").arg(QLatin1String(table)), value);
        // Each category tree gets a root row, id 900 with pid 0 and no children, so its picker
        // lists the long name.
        env.exec(QStringLiteral(
                     "insert into htfl (id, htfl_name, pyjm, pid, haschild) values (900, :text, 'B', 0, 0)"),
                 value);
        env.exec(QStringLiteral(
                     "insert into xmgl (id, xm_name, pyjm, pid, haschild) values (900, :text, 'B', 0, 0)"),
                 value);
        env.exec(QStringLiteral(
                     "insert into dwfl (id, fl_name, pyjm, pid, haschild) values (900, :text, 'B', 0, 0)"),
                 value);
        // The partner's name and category name are both the long value. Its lbid points at the
        // dwfl row 900 made just above.
        env.exec(
            QStringLiteral(
                "insert into wldwzl (dwbh, dwmc, pyjm, flmc, lbid) values ('DW-1', :text, 'B', :text, 900)"),
            value);
        // Contract HT-1 takes the long value in all twelve lookup columns after the four fixed
        // ones. Every :text is the same named parameter, so one bound value fills them all.
        env.exec(
            QStringLiteral(
                "insert into pactinfo (htbh, htmc, htje, sfklx, htfl, ssxm, htxs, htzxfs, jsfs, money_type, "
                "zrbm, zrr, htzt, ywy, htjf, htyf, htsfgd) values ('HT-1', '一号', 100, '收款', :text, "
                ":text, :text, :text, :text, :text, :text, :text, :text, :text, :text, :text, 0)"),
            value);
        env.exec(QStringLiteral("insert into operator (czy) values (:text)"), value);
        // A payment of HT-1 whose settlement method is the long value, so the payment forms on the
        // first record tab have a row to show.
        env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, jsfs, sfrq) values "
                                "('HT-1', 'SF-1', 30, 30, :text, '2024-01-02')"),
                 value);
        // Opened last, so the main window's first query already sees every row inserted above.
        main = openMainWindow();
    }
    ~LongValues() { closeMainWindow(); }
};

// Where a window runs off the screen or cuts a control: empty when it lies within.
QString offScreen(QWidget *window)
{
    // The screen area the window lies on, less task bars and docks.
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The outer frame, title bar included, is checked first. The message gives the window's name
    // and where its frame landed.
    if (!available.contains(frame))
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(window->objectName())
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    // findChildren searches recursively, so controls nested at any depth are measured as well.
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // Hidden controls and separate top-level windows are skipped, since neither takes up room
        // in this window.
        if (!child->isVisible() || child->isWindow())
            continue;
        // The child's top-left corner is mapped into window coordinates, so its size is compared
        // against the window's own client rect.
        const QRect place(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!window->rect().contains(place))
            return nameOf(child) + QStringLiteral(" cut by ") + window->objectName();
    }
    // Empty only when the frame lies inside the area and every visible child lies inside the
    // window.
    return {};
}

// Presses a named control of a window: a button, or the button of a box with one.
bool press(QWidget *window, const QString &name)
{
    // For a ButtonEdit of that name, the click goes to its inner button rather than to the box
    // itself.
    if (auto *edit = window->findChild<ButtonEdit *>(name)) {
        edit->button()->click();
        return true;
    }
    if (auto *button = window->findChild<QAbstractButton *>(name)) {
        button->click();
        return true;
    }
    // Menu entries and toolbar commands are QAction objects, found by object name and triggered
    // rather than clicked.
    if (auto *action = window->findChild<QAction *>(name)) {
        action->trigger();
        return true;
    }
    // False lets the caller report the name that matched nothing.
    return false;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name.
class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void framesMoveInside_data();
    void framesMoveInside();
    void tallDialogOpensInsideTheScreen();
    void formsWithLongValuesStayOnTheScreen_data();
    void formsWithLongValuesStayOnTheScreen();
    void longValueIsCutInTheBoxOnly_data();
    void longValueIsCutInTheBoxOnly();
};

void TestScreenFit::framesMoveInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    // 1024x768 less a task bar of 40 at the bottom.
    QTest::newRow("inside stays") << QRect(100, 50, 600, 400) << QRect(100, 50, 600, 400);
    // The top at -30 moves down to 0. A height of 700 fits in 728, so only the position changes.
    QTest::newRow("title above the top") << QRect(200, -30, 600, 700) << QRect(200, 0, 600, 700);
    // The bottom edge is 300+500=800, past 728, so y becomes 728-500=228 and the size is kept.
    QTest::newRow("under the task bar") << QRect(200, 300, 600, 500) << QRect(200, 228, 600, 500);
    // A height of 800 exceeds 728, so the top is pinned to 0 and the height is cut to 728.
    QTest::newRow("taller than the area") << QRect(200, -40, 600, 800) << QRect(200, 0, 600, 728);
    // A width of 1200 exceeds 1024, so the left edge is set to 0 and the width is cut to 1024.
    QTest::newRow("wider and left of it") << QRect(-50, 10, 1200, 300) << QRect(0, 10, 1024, 300);
    // The right edge is 900+300=1200, past 1024, so x becomes 1024-300=724.
    QTest::newRow("beyond the right") << QRect(900, 10, 300, 300) << QRect(724, 10, 300, 300);
}

void TestScreenFit::framesMoveInside()
{
    QFETCH(QRect, frame);
    // The area passed here is the fixed 1024x728, so these rows do not depend on the machine's
    // real screen.
    QTEST(fitFrame(frame, QRect(0, 0, 1024, 728)), "fitted");
}

void TestScreenFit::tallDialogOpensInsideTheScreen()
{
    // Measured against the primary screen's available area, so this test follows the machine that
    // runs it.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    FormDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *content = new QWidget;
    content->setMinimumSize(200, 100);
    layout->addWidget(content);
    // The dialog asks for 300 more than the area's height and a top 200 above it, so both its size
    // and its place must be corrected.
    dialog.resize(400, available.height() + 300);
    dialog.move(available.left() + 10, available.top() - 200);
    // The containment is checked only once the window is exposed, after showing has placed it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // On failure, the message gives the frame the dialog actually reached.
    QVERIFY2(available.contains(dialog.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(dialog.frameGeometry().x())
                            .arg(dialog.frameGeometry().y())
                            .arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())));
    // The top is checked apart from containment, so a title bar pushed above the area is reported
    // on its own.
    QVERIFY(dialog.frameGeometry().top() >= available.top());
}

void TestScreenFit::formsWithLongValuesStayOnTheScreen_data()
{
    // What the main window presses (on record tab page, when not -1), then what the window it
    // opens presses, if anything; the last window opened is checked.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("then");
    QTest::newRow("new contract") << "Menu_htgl_add" << -1 << "";
    QTest::newRow("copied contract") << "Menu_htgl_copy" << -1 << "";
    QTest::newRow("modified contract") << "Menu_htgl_modify" << -1 << "";
    QTest::newRow("viewed contract") << "Menu_htgl_view" << -1 << "";
    QTest::newRow("department batch") << "Menu_htgl_editzrbm" << -1 << "";
    QTest::newRow("category batch") << "Menu_htgl_edithtfl" << -1 << "";
    // Rows that name a follow-up open the new-contract form first, then press that box or button
    // inside it.
    QTest::newRow("category picker") << "Menu_htgl_add" << -1 << "Edthtfl";
    QTest::newRow("project picker") << "Menu_htgl_add" << -1 << "Edtssxm";
    QTest::newRow("partner picker") << "Menu_htgl_add" << -1 << "Edthtjf";
    QTest::newRow("department list") << "Menu_htgl_add" << -1 << "Btnzrbm_set";
    // The page number selects the record tab that holds the button: 0 for payments through 4 for
    // claims, as the row names show.
    QTest::newRow("new payment") << "TBtnsfkjl_Add" << 0 << "";
    QTest::newRow("modified payment") << "TBtnsfkjl_Edit" << 0 << "";
    QTest::newRow("new execution record") << "TBtnzxqk_Add" << 1 << "";
    QTest::newRow("new change") << "TBtnhtbg_Add" << 2 << "";
    QTest::newRow("new breach") << "TBtnhtwy_Add" << 3 << "";
    QTest::newRow("new claim") << "TBtnhtsp_Add" << 4 << "";
    QTest::newRow("combined search") << "Btnzuhe_search" << -1 << "";
    QTest::newRow("execution search") << "Menu_Httj_htzxqk" << -1 << "BtnSearch";
    QTest::newRow("payment search") << "Menu_Httj_htsfkmx" << -1 << "BtnSearch";
    QTest::newRow("partner search") << "Menu_base_dwzl" << -1 << "TBtnSearch";
    QTest::newRow("new partner") << "Menu_base_dwzl" << -1 << "TBtnAdd";
    QTest::newRow("modified partner") << "Menu_base_dwzl" << -1 << "TBtnModify";
    QTest::newRow("change of operator") << "Menu_system_relogin" << -1 << "";
}

void TestScreenFit::formsWithLongValuesStayOnTheScreen()
{
    QFETCH(QString, opener);
    QFETCH(int, page);
    QFETCH(QString, then);
    // A fresh fixture for each row, so the database and main window are rebuilt and no row sees
    // another's windows.
    LongValues f;
    // Only rows with a page of zero or more switch the main window's record tabs before pressing.
    if (page >= 0)
        f.main->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
    QString fault;
    bool checked = false;
    // QVERIFY inside a lambda only returns from that lambda. So check stores its result in locals,
    // and the test body asserts on them afterwards.
    auto check = [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        fault = offScreen(w);
        checked = true;
    };
    // The first lambda presses the opener in the main window. The second receives the window that
    // press opened.
    const bool opened = onModal(
        [&] { QVERIFY2(press(f.main, opener), qPrintable(opener)); },
        [&](QWidget *w) {
            // Without a follow-up name, the first window is the one checked. return check(w) just
            // calls check and leaves the void lambda.
            if (then.isEmpty())
                return check(w);
            // Otherwise, a nested onModal presses the follow-up inside the first window and checks
            // the window that opens from it.
            QVERIFY2(onModal([&] { QVERIFY2(press(w, then), qPrintable(then)); }, check), qPrintable(then));
        });
    // checked stays false if check never ran or its exposure wait failed, so a row where nothing
    // opened cannot pass.
    QVERIFY2(opened && checked, qPrintable(opener));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestScreenFit::longValueIsCutInTheBoxOnly_data()
{
    // A drop-down typed into, one chosen from only, and the box a picker fills.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("cut");
    // The same 2,000-character value as the fixture uses, alongside a short one that fits.
    const QString longValue = QString(2000, QChar(0x90E8));
    const QString shortValue = QStringLiteral("财务部");
    // Three kinds times two lengths give six rows, named like "typed, long".
    for (const char *kind : {"typed", "chosen", "picked"}) {
        QTest::addRow("%s, long", kind) << kind << longValue << true;
        QTest::addRow("%s, short", kind) << kind << shortValue << false;
    }
}

void TestScreenFit::longValueIsCutInTheBoxOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(bool, cut);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The box carries this tip before any value is judged. The test expects it back only when the
    // value fits.
    const QString hint = QStringLiteral("输入首拼快速定位");
    QWidget form;
    // A second control that takes the focus, so the box is painted and measured while it is not
    // focused.
    auto *other = new QLineEdit(&form);
    CodeBox *list = nullptr;
    QWidget *box;
    if (kind == QLatin1String("picked")) {
        auto *edit = new ButtonEdit(&form);
        edit->setText(value);
        box = edit;
    } else {
        // CodeBox's first argument is true only for the typed kind. Both kinds get a short item
        // and then the value, and index 1 selects the value.
        box = list = new CodeBox(kind == QLatin1String("typed"), &form);
        list->addItems({QStringLiteral("办公室"), value});
        list->setCurrentIndex(1);
    }
    box->setToolTip(hint);
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(other);
    layout->addWidget(box);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    other->setFocus();
    // Even with a 2,000-character value, the box's width must stay under half the screen, so it is
    // not sized from its text.
    QVERIFY(box->width() < screen.width() / 2);

    // The box shows the value first (a picker's button follows), shortened with "…" when it
    // does not fit.
    const QStringList lines = paintedLines(box);
    // On a mismatch, the painted runs are joined with '|' so the message shows what was drawn.
    QVERIFY2(lines.size() == (list ? 1 : 2), qPrintable(lines.join(QLatin1Char('|'))));
    if (cut) {
        // The first run must end in the ellipsis, and without it the run must be a prefix of the
        // value.
        QVERIFY(lines[0].endsWith(QChar(0x2026)));
        QVERIFY(value.startsWith(lines[0].chopped(1)));
    } else {
        QCOMPARE(lines[0], value);
    }

    // Its tip shows the value whole, within the screen; a value that fits leaves the hint.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    // Sent directly rather than posted, so the box handles the help event before the wait below.
    QApplication::sendEvent(box, &help);
    // QTRY_VERIFY keeps processing events until the tip appears or the timeout passes.
    QTRY_VERIFY(QToolTip::isVisible());
    if (cut) {
        QVERIFY(QToolTip::text().contains(value));
        QWidget *tip = nullptr;
        // QTipLabel is the widget Qt uses for tooltips. The loop keeps the last visible one among
        // the top-level widgets.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        QVERIFY(tip);
        // The tip's width is compared with the available screen width. On failure, the message
        // gives the width reached.
        QVERIFY2(tip->width() <= screen.width(), qPrintable(QString::number(tip->width())));
    } else {
        QCOMPARE(QToolTip::text(), hint);
    }
    QToolTip::hideText();
    // Only drop-downs have a list to check, so a ButtonEdit ends the test here.
    if (!list)
        return;

    // Its list shows every value whole: wrapped over lines within the screen.
    list->showPopup();
    // The popup is the view's top-level window, so its geometry is in screen coordinates and can
    // be compared with the screen area.
    QWidget *popup = list->view()->window();
    QTRY_VERIFY(popup->isVisible());
    QVERIFY2(screen.contains(popup->geometry()),
             qPrintable(QStringLiteral("%1x%2").arg(popup->width()).arg(popup->height())));
    // Row 1 holds the long value. Its height divided by the line spacing gives the number of text
    // lines it was given.
    const QRect row = list->view()->visualRect(list->model()->index(1, 0));
    const QFontMetrics metrics = list->view()->fontMetrics();
    // Integer division: for example, an 80-pixel row with 16-pixel line spacing counts 5 lines.
    const int rowLines = row.height() / metrics.lineSpacing();
    // The row may be no wider than the viewport, so the text has to wrap instead of running
    // sideways.
    QVERIFY(row.width() <= list->view()->viewport()->width());
    // Lines times row width must reach the text's full advance, or some of it could not be shown.
    // The product is taken in 64 bits.
    QVERIFY2(qint64(rowLines) * row.width() >= metrics.horizontalAdvance(value),
             qPrintable(QStringLiteral("%1 lines of %2").arg(rowLines).arg(row.width())));
    list->hidePopup();
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
