// Every control of every window with a grid is reached from the keyboard: Tab leaves a grid
// after its last cell, Ctrl+Tab and Ctrl+Shift+Tab leave it from any cell, and a Tab walk
// from a grid comes round to it again through the window's other controls.

#include "testenv.h"

#include "app/main.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Builds what the window checks run against: it opens the data module, fixes the script's today,
// seeds rows in four tables and opens the main window. The destructor closes that window, so each
// test function makes its own Fixture and no window outlives it.
struct Fixture {
    TestEnv env;
    TfrmMain *main = nullptr;

    Fixture()
    {
        env.openDataModule();
        // Set before any window opens. The two contracts below end five and ten days after this
        // day, so anything reckoned from today sees the same gaps on every run.
        env.script.pinnedToday = QDate(2024, 3, 15);
        // Only HT-1 gets payments below, so grids keyed by contract see one contract with rows and
        // one without.
        env.exec(
            QStringLiteral("insert into pactinfo (htbh, htmc, htje, zrr, ywy, htjf, htzt, htqdrq, end_date) "
                           "values ('HT-1', '一号', 100, '张三', '王五', '甲公司', '执行中', '2024-01-01', "
                           "'2024-03-20'), ('HT-2', '二号', 5, '李四', '王五', '乙公司', '执行中', "
                           "'2024-01-02', '2024-03-25')"));
        // Two payments of 30 and 50 against the contract of 100, in two settlement kinds.
        env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, jsfs, sfrq) values "
                                "('HT-1', 'SF-1', 30, 30, '转账', '2024-01-02'), "
                                "('HT-1', 'SF-2', 50, 50, '现金', '2024-02-03')"));
        env.exec(QStringLiteral("insert into operator (czy) values ('甲'), ('乙')"));
        env.exec(QStringLiteral("insert into zrrset (zrr, pyjm) values ('张三', 'ZS'), ('李四', 'LS')"));
        main = openMainWindow();
    }
    ~Fixture() { closeMainWindow(); }
    // Runs a command of the main window and fn on the window it opens.
    void inWindow(const QString &command, const std::function<void(QWidget *)> &fn)
    {
        // Commands are looked up by object name among the main window's QAction children. A name
        // with no action fails under that name instead of dereferencing null.
        QAction *action = main->findChild<QAction *>(command);
        QVERIFY2(action, qPrintable(command));
        // onModal fires the action and hands the window it opens to fn; a false result fails under
        // the command's name.
        QVERIFY2(onModal([action] { action->trigger(); }, fn), qPrintable(command));
    }
};

// The view's last shown cell, or its first.
QModelIndex endCell(const QTableView *view, bool last)
{
    // Sections are walked in visual order, from the right when last is set, and the first one not
    // hidden is taken. With columns 编号, 名称 and a hidden 金额, last gives column 1 of the last row
    // and first gives column 0 of row 0.
    const QHeaderView *header = view->horizontalHeader();
    const int rows = view->model()->rowCount();
    for (int i = 0; i < header->count(); ++i) {
        const int column = header->logicalIndex(last ? header->count() - 1 - i : i);
        if (!header->isSectionHidden(column))
            return view->model()->index(last ? rows - 1 : 0, column);
    }
    // Reached only when every section is hidden. Callers never ask with zero rows, where the row
    // would be -1.
    return {};
}

// Shows the pages of the tab widgets a widget lies on.
void bringForward(QWidget *widget)
{
    // Climbs from the widget to its window. Wherever an ancestor's parent is the QStackedWidget
    // inside a QTabWidget, that ancestor is a tab page and is made current, so a grid on a hidden
    // tab, even within nested tabs, is shown before keys reach it.
    for (QWidget *up = widget; up; up = up->parentWidget())
        if (auto *pages = qobject_cast<QStackedWidget *>(up->parentWidget()))
            if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                tabs->setCurrentWidget(up);
}

bool inside(const QWidget *outer, const QWidget *w)
{
    // True for the widget itself or any descendant, so focus on the view or on a cell editor
    // counts as being in the grid. A null focus is never inside.
    return w && (w == outer || outer->isAncestorOf(w));
}

// The key that moves on from a control: Ctrl+Tab in a grid, Tab elsewhere.
void pressTab(QWidget *window)
{
    QWidget *focus = window->focusWidget();
    // Inside a QTableView, plain Tab moves between cells, so the walk needs Ctrl+Tab to leave a
    // grid; any other control takes plain Tab.
    const bool grid = qobject_cast<QTableView *>(focus) != nullptr;
    QTest::keyClick(focus, Qt::Key_Tab, grid ? Qt::ControlModifier : Qt::NoModifier);
}

// The named controls a Tab walk from the grid passes until it comes back to the grid, or until
// it meets a control a second time without having come back.
QStringList walkFrom(DataGrid *grid, bool *cameBack)
{
    QWidget *window = grid->window();
    QStringList names;
    QSet<QWidget *> met;
    grid->view()->setFocus(Qt::TabFocusReason);
    for (;;) {
        pressTab(window);
        QWidget *focus = window->focusWidget();
        *cameBack = inside(grid, focus);
        // A control met twice without the grid means a Tab cycle that skips it. Stopping there
        // keeps the loop finite, since each step either returns or adds a new control to met.
        if (*cameBack || !focus || met.contains(focus))
            return names;
        met.insert(focus);
        names << nameOf(focus);
    }
}

// For one grid, the four keys must leave it from its edge cells exactly when the window has other
// controls. A Tab walk from it must also come back and pass every name in reached.
void checkLeaves(DataGrid *grid, const QStringList &reached)
{
    QWidget *window = grid->window();
    QTableView *view = grid->view();
    const QString where = window->objectName() + QLatin1Char('/') + nameOf(grid);
    // Keys sent to a grid on a hidden tab page would not move focus, so its page is brought
    // forward first.
    bringForward(grid);
    // Puts focus on the view, moves to the given cell when it is valid, sends the key, and reports
    // whether focus ended on a visible control outside the grid.
    auto leaves = [&](const QModelIndex &from, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        view->setFocus(Qt::OtherFocusReason);
        if (from.isValid())
            view->setCurrentIndex(from);
        QTest::keyClick(view, key, modifiers);
        QWidget *focus = window->focusWidget();
        return focus && !inside(grid, focus) && focus->isVisible();
    };
    // A window whose grid is its only control keeps the focus there.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // A control counts when it takes Tab focus, is visible and enabled, and lies outside the grid;
    // each of the four keys below must match this answer.
    const bool others = std::any_of(widgets.begin(), widgets.end(), [grid](QWidget *w) {
        return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !inside(grid, w);
    });
    // With zero rows both cells stay invalid, and the keys are sent from whatever cell is current.
    const bool rows = view->model()->rowCount() > 0;
    const QModelIndex first = rows ? endCell(view, false) : QModelIndex();
    const QModelIndex last = rows ? endCell(view, true) : QModelIndex();
    // Plain Tab and Shift+Tab are tried at the edge cells, where they must leave. Ctrl+Tab from
    // the first cell and Ctrl+Shift+Tab from the last go against the edge, so they pass only if
    // they leave from any cell.
    QVERIFY2(leaves(last, Qt::Key_Tab, Qt::NoModifier) == others, qPrintable(where));
    QVERIFY2(leaves(first, Qt::Key_Backtab, Qt::ShiftModifier) == others, qPrintable(where));
    QVERIFY2(leaves(first, Qt::Key_Tab, Qt::ControlModifier) == others, qPrintable(where));
    QVERIFY2(leaves(last, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier) == others,
             qPrintable(where));
    bool cameBack = false;
    const QStringList names = walkFrom(grid, &cameBack);
    QVERIFY2(cameBack, qPrintable(where + QLatin1String(": ") + names.join(QLatin1Char(' '))));
    for (const QString &name : reached)
        QVERIFY2(names.contains(name), qPrintable(where + QLatin1String(" misses ") + name +
                                                  QLatin1String(": ") + names.join(QLatin1Char(' '))));
}

void checkWindow(QWidget *window, const QStringList &reached)
{
    QApplication::setActiveWindow(window);
    const QList<DataGrid *> grids = window->findChildren<DataGrid *>();
    // A window without any DataGrid fails, so a command that opens the wrong window cannot pass by
    // checking nothing.
    QVERIFY2(!grids.isEmpty(), qPrintable(window->objectName()));
    for (DataGrid *grid : grids) {
        checkLeaves(grid, reached);
        // QVERIFY2 inside checkLeaves returns only from checkLeaves, so the loop asks whether the
        // test has failed and stops at the first grid that broke.
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace

// Qt Test runs each private slot as a test function and fills its rows from the slot of the same
// name ending in _data.
class TestKeyReach : public QObject
{
    Q_OBJECT
private slots:
    void tabWalksTheCellsThenLeaves_data();
    void tabWalksTheCellsThenLeaves();
    void gridsOfEveryWindowAreLeftByKeys_data();
    void gridsOfEveryWindowAreLeftByKeys();
    void gridsOfTheMainWindowAreLeftByKeys();
    void boxesThatTakeDigitsLetTabThrough_data();
    void boxesThatTakeDigitsLetTabThrough();
};

void TestKeyReach::tabWalksTheCellsThenLeaves_data()
{
    // Two rows of the columns 编号 and 名称; 金额 is hidden.
    QTest::addColumn<QPoint>("from"); // column, row
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to"); // a control's name, or the cell "column,row"
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("next cell") << QPoint(0, 0) << int(Qt::Key_Tab) << none << "1,0";
    // From column 1 of row 0, Tab passes over hidden column 2 and wraps to column 0 of row 1.
    QTest::newRow("next row, past the hidden") << QPoint(1, 0) << int(Qt::Key_Tab) << none << "0,1";
    QTest::newRow("after the last cell") << QPoint(1, 1) << int(Qt::Key_Tab) << none << "after";
    // Shift+Tab from the start of row 1 wraps back to the last shown cell of row 0, again skipping
    // the hidden column.
    QTest::newRow("cell before") << QPoint(0, 1) << int(Qt::Key_Backtab) << shift << "1,0";
    QTest::newRow("before the first cell") << QPoint(0, 0) << int(Qt::Key_Backtab) << shift << "before";
    // The Ctrl rows start from the edge opposite their direction, so they show the grid is left
    // from any cell and not only from its ends.
    QTest::newRow("Ctrl+Tab from the first cell") << QPoint(0, 0) << int(Qt::Key_Tab) << ctrl << "after";
    QTest::newRow("Ctrl+Shift+Tab from the last")
        << QPoint(1, 1) << int(Qt::Key_Backtab) << (ctrl | shift) << "before";
}

void TestKeyReach::tabWalksTheCellsThenLeaves()
{
    QFETCH(QPoint, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    TestEnv env;
    env.openDataModule();
    env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje) values ('A', '甲', 1), ('B', '乙', 2)"));
    Query *query = DM->FDQuery1;
    query->setSql({QStringLiteral("select htbh, htmc, htje from pactinfo order by id")});
    query->open();
    // A plain window with a line edit above and one below the grid, so leaving forwards must land
    // on after and leaving backwards on before.
    QWidget window;
    auto *before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    auto *grid = new DataGrid(&window);
    grid->setDataSet(query);
    grid->setColumns({{QStringLiteral("htbh"), QStringLiteral("编号")},
                      {QStringLiteral("htmc"), QStringLiteral("名称")},
                      {QStringLiteral("htje"), QStringLiteral("金额")}});
    // Hides the third column so the keys must skip a hidden one.
    grid->setColumnHidden(2, true);
    auto *after = new QLineEdit(&window);
    after->setObjectName(QStringLiteral("after"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(grid);
    layout->addWidget(after);
    window.show();
    QApplication::setActiveWindow(&window);
    grid->view()->setFocus(Qt::OtherFocusReason);
    grid->view()->setCurrentIndex(grid->model()->index(from.y(), from.x()));
    QTest::keyClick(grid->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QWidget *focus = window.focusWidget();
    const QModelIndex current = grid->view()->currentIndex();
    // Focus still on the view is written as its current cell, so moves between cells and leaving
    // the grid are compared in one string.
    QCOMPARE(focus == grid->view() ? QStringLiteral("%1,%2").arg(current.column()).arg(current.row())
                                   : nameOf(focus),
             to);
}

void TestKeyReach::gridsOfEveryWindowAreLeftByKeys_data()
{
    QTest::addColumn<QString>("command");
    // Controls a Tab walk from each grid must pass.
    QTest::addColumn<QStringList>("reached");
    QTest::newRow("operators") << "Menu_system_czy_add_edit" << QStringList();
    QTest::newRow("rights") << "Menu_system_czy_quanxian" << QStringList{"RzCheckTree"};
    QTest::newRow("notices") << "Menu_system_tongzhi" << QStringList();
    QTest::newRow("partners") << "Menu_base_dwzl" << QStringList();
    QTest::newRow("states") << "Menu_base_htzxqkset" << QStringList();
    QTest::newRow("forms") << "Menu_base_htxs" << QStringList();
    QTest::newRow("executions") << "Menu_base_zxfsset" << QStringList();
    QTest::newRow("settlements") << "Menu_base_jsfsset" << QStringList();
    QTest::newRow("currencies") << "Menu_base_moneyset" << QStringList();
    QTest::newRow("departments") << "Menu_base_departset" << QStringList();
    QTest::newRow("responsibles") << "Menu_base_zrrset" << QStringList();
    QTest::newRow("salesmen") << "Menu_base_ywyset" << QStringList();
    QTest::newRow("custom fields") << "Menu_base_zdy" << QStringList();
    QTest::newRow("counts") << "Menu_Httj_htsl" << QStringList();
    QTest::newRow("payment details") << "Menu_Httj_htsfkmx" << QStringList();
    QTest::newRow("payment sums") << "Menu_Httj_htsfkhz" << QStringList();
    QTest::newRow("partner sums") << "Menu_Httj_wldwhz" << QStringList();
    QTest::newRow("salesman sums") << "Menu_Httj_ywyhz" << QStringList();
    QTest::newRow("executions query") << "Menu_Httj_htzxqk" << QStringList();
    QTest::newRow("changes query") << "Menu_Httj_htbgqk" << QStringList();
    QTest::newRow("breaches query") << "Menu_Httj_htwyqk" << QStringList();
    QTest::newRow("claims query") << "Menu_Httj_htspqk" << QStringList();
    // qt_tabwidget_tabbar is the object name Qt gives a QTabWidget's tab bar, so the walk must
    // reach the tabs as well as the two controls.
    QTest::newRow("reminders") << "Menu_Httj_httx"
                               << QStringList{"Chkhttx", "Edthttxts", "qt_tabwidget_tabbar"};
    QTest::newRow("postcodes") << "Menu_tools_ybqh" << QStringList();
}

void TestKeyReach::gridsOfEveryWindowAreLeftByKeys()
{
    QFETCH(QString, command);
    QFETCH(QStringList, reached);
    Fixture f;
    f.inWindow(command, [&](QWidget *w) { checkWindow(w, reached); });
}

void TestKeyReach::gridsOfTheMainWindowAreLeftByKeys()
{
    Fixture f;
    // The main window is not opened through an action, so it is shown directly before its own
    // grids are checked.
    f.main->show();
    checkWindow(f.main, {});
}

void TestKeyReach::boxesThatTakeDigitsLetTabThrough_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("box");
    QTest::newRow("partner number width") << "Menu_system_xtcs_set"
                                          << "wldwid_len_Edt";
    QTest::newRow("reminder horizon") << "Menu_Httj_httx"
                                      << "Edthttxts";
    QTest::newRow("contract amount") << "Menu_htgl_add"
                                     << "Edthtje";
}

// These line edits take digits alone. The test makes sure that whatever keeps other keys out still
// lets Tab and Shift+Tab move focus off them.
void TestKeyReach::boxesThatTakeDigitsLetTabThrough()
{
    QFETCH(QString, command);
    QFETCH(QString, box);
    Fixture f;
    f.inWindow(command, [&](QWidget *w) {
        QApplication::setActiveWindow(w);
        auto *edit = w->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            edit->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(edit, key, key == Qt::Key_Tab ? Qt::NoModifier : Qt::ShiftModifier);
            QVERIFY2(w->focusWidget() && w->focusWidget() != edit, qPrintable(QKeySequence(key).toString()));
        }
        // The box still takes digits alone.
        edit->setFocus(Qt::OtherFocusReason);
        // Cleared so the result shows only what the typed keys left: the digit stays and the
        // letter is dropped.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("4a"));
        QCOMPARE(edit->text(), QStringLiteral("4"));
    });
}

QTEST_MAIN(TestKeyReach)
#include "tst_keyreach.moc"
