// The eight code tables on their one frame: the list window, the add/edit dialog with its
// checks and messages, delete, export, the initials box, and choosing for the contract form.

#include "testenv.h"

#include "app/main.h"
#include "contracts/htgl_add.h"
#include "core/lzdata.h"
#include "frames/pickers.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "refdata/codelist.h"
#include "refdata/codelist_add.h"
#include "refdata/codetables.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace
{

// Closes every modal window that shows while it lives, and remembers their names.
struct ModalCloser {
    QTimer timer;
    // Object names of the modal windows closed, in order; tests assert it stays empty to show that
    // a step opened no window.
    QStringList seen;
    ModalCloser()
    {
        // A 10 ms poll keeps firing inside a nested modal event loop, so a window opened by a
        // blocking click is closed within a tick or two.
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // Only the active modal widget is touched; a tick with none open does nothing, and
            // each close lets the call that opened the window return.
            if (QWidget *w = QApplication::activeModalWidget()) {
                seen << w->objectName();
                w->close();
            }
        });
        // Started in the constructor, so closing happens only while the object lives; the timer
        // member stops with it at scope end.
        timer.start();
    }
};

// Per-test state: the environment with its data module open, the code table looked up by name, and
// the list window opened on it. Members are destroyed in reverse order, so the list window goes
// before the table reference and the environment.
struct Fixture {
    TestEnv env;
    const CodeTable &table;
    std::unique_ptr<CodeListWindow> list;

    // The table lookup runs in the initializer list, before the body opens the data module.
    explicit Fixture(const QString &name) : table(codeTable(name)) { env.openDataModule(); }

    QString value() const { return QLatin1String(table.valueColumn); }
    void insert(const QStringList &values)
    {
        // One insert per value, quoted through sqlQuoted, so ids ascend in list order; stored()
        // and select() rely on that order.
        for (const QString &v : values)
            env.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(QLatin1String(table.table), value(), sqlQuoted(v)));
    }
    // Every stored value in the order of entry.
    QString stored(const QString &column = {})
    {
        // With no column given it reads the table's value column; for example, after inserting RMB
        // and USD and adding rmb, it returns "RMB,USD,rmb". nameChecks compares the result for an
        // empty table with an empty QString.
        return env.scalar(QStringLiteral("select group_concat(%1, ',') from (select * from %2 order by id)")
                              .arg(column.isEmpty() ? value() : column, QLatin1String(table.table)));
    }
    CodeListWindow *open(bool pickMode = false)
    {
        // Tables with a null pickMode pointer have no pick mode; for the others the flag is
        // written before the window is constructed.
        if (table.pickMode)
            *table.pickMode = pickMode;
        // Assigning a new window destroys any window this fixture opened before.
        list = std::make_unique<CodeListWindow>(table);
        list->show();
        return list.get();
    }
    // Text of the first column's footer, e.g. "共0条记录" on an empty table.
    QString footer() const { return list->DBGridEh1->footerText(0); }
    // Runs fn in the dialog that the button opens, then closes it when still open.
    bool inDialog(QAbstractButton *button, const std::function<void(CodeEditDialog *)> &fn)
    {
        // Set only when the modal window is a CodeEditDialog, so the return value tells whether
        // the button opened the edit dialog at all.
        bool reached = false;
        // Registered before the click, because the click does not return while the dialog's modal
        // loop runs; fn has to run from inside it.
        whenModal([&](QWidget *w) {
            auto *d = qobject_cast<CodeEditDialog *>(w);
            if (d) {
                fn(d);
                reached = true;
            }
            // Closes any modal window, dialog or not, so an unexpected window cannot leave the
            // click blocked.
            w->close();
        });
        button->click();
        return reached;
    }
    void select(int row)
    {
        QTableView *view = list->DBGridEh1->view();
        // Moves the grid's current row; Modify and Delete act on that row, as the tests below
        // show.
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    void doubleClickRow(int row) { doubleClick(list.get(), row); }
    // What the mouse sends for a double-click: a click, then the second press.
    static void doubleClick(CodeListWindow *window, int row)
    {
        QTableView *view = window->DBGridEh1->view();
        // Aims at the centre of the row's first cell, so the row has to be on screen.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // The newest message box recorded by the test script; the step before it must have shown one.
    ui::BoxRecord lastBox() const { return env.script.lastBox(); }
};

// One data row per code table, named after its table, so each test fed by this runs once for every
// table.
void addTablesData()
{
    QTest::addColumn<QString>("table");
    for (const CodeTable &t : codeTables())
        QTest::newRow(t.table) << QString::fromLatin1(t.table);
}

// Only tables with a pickMode flag, the ones whose list can be opened for choosing.
void addPickerTablesData()
{
    QTest::addColumn<QString>("table");
    for (const CodeTable &t : codeTables())
        if (t.pickMode)
            QTest::newRow(t.table) << QString::fromLatin1(t.table);
}

// Table captions and messages are UTF-8 byte strings, unlike the Latin-1 object and column names.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// Each _data slot fills the "table" column that its test reads with QFETCH; the last three tests
// run once on fixed tables.
class TestCodeTables : public QObject
{
    Q_OBJECT
private slots:
    void windowsCarryTheirNames_data() { addTablesData(); }
    void windowsCarryTheirNames();
    void addThreeValuesKeepsDialogOpen_data() { addTablesData(); }
    void addThreeValuesKeepsDialogOpen();
    void nameChecks_data() { addTablesData(); }
    void nameChecks();
    void duplicatesOnAddAndModify_data() { addTablesData(); }
    void duplicatesOnAddAndModify();
    void deleteAsksFirst_data() { addTablesData(); }
    void deleteAsksFirst();
    void emptyListMessages_data() { addTablesData(); }
    void emptyListMessages();
    void doubleClickModifiesInMaintenance_data() { addTablesData(); }
    void doubleClickModifiesInMaintenance();
    void chooseAfterSortFillsTheComboBox_data() { addPickerTablesData(); }
    void chooseAfterSortFillsTheComboBox();
    void exportWritesTheGrid_data() { addTablesData(); }
    void exportWritesTheGrid();
    void initialsFollowTheName();
    void failedSaveLeavesTheListUsable();
    void menuOpensForMaintenance();
};

void TestCodeTables::windowsCarryTheirNames()
{
    QFETCH(QString, table);
    Fixture f(table);
    CodeListWindow *list = f.open();
    QCOMPARE(list->objectName(), QLatin1String(f.table.listName));
    QCOMPARE(list->windowTitle(), text(f.table.listCaption));
    // The name is also the failure message, so a failed check says which child is missing.
    for (const char *name : {"TBtnAdd", "TBtnModify", "TBtnDelete", "TBtnExport", "TBtnClose", "DBGridEh1"})
        QVERIFY2(list->findChild<QWidget *>(QLatin1String(name)), name);
    // The contract states are no picker: no 选择 at all.
    QCOMPARE(list->findChild<QToolButton *>(QStringLiteral("TBtnChoice")) != nullptr,
             f.table.pickMode != nullptr);
    // A fresh fixture has an empty table, so the footer counts zero.
    QCOMPARE(f.footer(), QStringLiteral("共0条记录"));
    QCOMPARE(list->DBGridEh1->model()->columnTitle(0), text(f.table.columns[0].title));
    // Every column shows whole, with no scrolling sideways.
    QCoreApplication::processEvents();
    QCOMPARE(list->DBGridEh1->view()->horizontalScrollBar()->maximum(), 0);
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        QCOMPARE(d->objectName(), QLatin1String(f.table.dialogName));
        QCOMPARE(d->windowTitle(), text(f.table.addCaption));
        QVERIFY(d->findChild<QLineEdit *>(QLatin1String(f.table.valueEditName)));
        // The initials edit must exist exactly when the table has an initials column.
        QCOMPARE(d->findChild<QLineEdit *>(QStringLiteral("Edtpyjm")) != nullptr,
                 f.table.initialsColumn != nullptr);
    }));
}

void TestCodeTables::addThreeValuesKeepsDialogOpen()
{
    QFETCH(QString, table);
    Fixture f(table);
    CodeListWindow *list = f.open();
    QStringList footers;
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        // The padded middle value comes back as "甲" in stored(), so save trims the name.
        for (const QString &v : {QStringLiteral("乙"), QStringLiteral("  甲  "), QStringLiteral("丙")}) {
            d->EdtValue->setText(v);
            d->BtnSave->click();
            QCOMPARE(f.lastBox().text, QStringLiteral("保存成功！"));
            QCOMPARE(f.lastBox().caption, text(f.table.savedCaption));
            QCOMPARE(f.lastBox().icon, ui::Icon::Information);
            // After each successful add the dialog stays open with an empty value edit, so all
            // three saves happen in one visit.
            QVERIFY(d->isVisible());
            QCOMPARE(d->EdtValue->text(), QString());
            footers << f.footer();
        }
    }));
    // The footer moves from 1 to 3 while the dialog is still open, so the list refreshes after
    // every save.
    QCOMPARE(footers, (QStringList{"共1条记录", "共2条记录", "共3条记录"}));
    QCOMPARE(f.stored(), QStringLiteral("乙,甲,丙"));
    // Each new row stands at the end of the grid.
    QCOMPARE(list->DBGridEh1->model()->displayText(2, 0), QStringLiteral("丙"));
}

void TestCodeTables::nameChecks()
{
    QFETCH(QString, table);
    Fixture f(table);
    CodeListWindow *list = f.open();
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        // A name of blanks only counts as empty.
        d->EdtValue->setText(QStringLiteral("   "));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, text(f.table.emptyMessage));
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
        d->EdtValue->setText(QStringLiteral("O'Neil"));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, text(f.table.quoteMessage));
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(focusedControlName(), QLatin1String(f.table.valueEditName));
    }));
    // Neither refused save wrote a row.
    QCOMPARE(f.stored(), QString());
}

void TestCodeTables::duplicatesOnAddAndModify()
{
    QFETCH(QString, table);
    Fixture f(table);
    // RMB gets the lower id, so it is row 0 and USD row 1.
    f.insert({QStringLiteral("RMB"), QStringLiteral("USD")});
    CodeListWindow *list = f.open();
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        // Padding is trimmed before the duplicate check, so " RMB " collides with RMB.
        d->EdtValue->setText(QStringLiteral(" RMB "));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, text(f.table.duplicateOnAdd));
        QCOMPARE(f.lastBox().caption, text(f.table.duplicateCaption));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
        QCOMPARE(focusedControlName(), QLatin1String(f.table.valueEditName));
        // The name travels as a parameter, never inside the statement.
        QVERIFY(!DM->FDQuery9->sql().join(QLatin1Char(' ')).contains(QStringLiteral("RMB")));
        d->EdtValue->setText(QStringLiteral("rmb")); // another letter case is another value
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("保存成功！"));
    }));
    // The accepted rmb is appended as the third row.
    QCOMPARE(f.stored(), QStringLiteral("RMB,USD,rmb"));

    // Renaming USD to RMB is refused; the row stays as it was.
    f.select(1);
    QVERIFY(f.inDialog(list->TBtnModify, [&](CodeEditDialog *d) {
        QCOMPARE(d->windowTitle(), text(f.table.modifyCaption));
        QCOMPARE(d->EdtValue->text(), QStringLiteral("USD"));
        d->EdtValue->setText(QStringLiteral("RMB"));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, text(f.table.duplicateOnModify));
        QCOMPARE(f.lastBox().caption, text(f.table.duplicateCaption));
        QCOMPARE(f.lastBox().icon, ui::Icon::Error);
        QVERIFY(d->isVisible());
        // Its own name in another case is accepted, and the dialog closes.
        d->EdtValue->setText(QStringLiteral("usd"));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("修改成功！"));
        QCOMPARE(f.lastBox().caption, text(f.table.modifiedCaption));
        // Unlike add, a successful modify closes the dialog.
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(f.stored(), QStringLiteral("RMB,usd,rmb"));

    // Unchanged: no count runs, the row is written again.
    f.select(0);
    // Clearing the recorded SQL first lets the check after the save prove that no duplicate count
    // ran when the value was left unchanged.
    DM->FDQuery9->clearSql();
    QVERIFY(f.inDialog(list->TBtnModify, [&](CodeEditDialog *d) { d->BtnSave->click(); }));
    QCOMPARE(f.lastBox().text, QStringLiteral("修改成功！"));
    QVERIFY(DM->FDQuery9->sql().isEmpty());
    QCOMPARE(f.stored(), QStringLiteral("RMB,usd,rmb"));
}

void TestCodeTables::deleteAsksFirst()
{
    QFETCH(QString, table);
    Fixture f(table);
    f.insert({QStringLiteral("甲"), QStringLiteral("乙")});
    CodeListWindow *list = f.open();
    f.select(1);
    // The queued answer becomes the reply to the next question box; No keeps both rows.
    f.env.script.answers.enqueue(ui::Answer::No);
    list->TBtnDelete->click();
    // Built from the table's what text and the selected name, here 乙 from row 1.
    QCOMPARE(f.lastBox().text,
             QStringLiteral("确实要删除") + text(f.table.what) + QStringLiteral("〖乙〗吗？"));
    QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.lastBox().icon, ui::Icon::Question);
    QCOMPARE(f.lastBox().buttons, ui::Buttons::YesNo);
    QCOMPARE(f.stored(), QStringLiteral("甲,乙"));
    f.env.script.answers.enqueue(ui::Answer::Yes);
    list->TBtnDelete->click();
    QCOMPARE(f.stored(), QStringLiteral("甲"));
    QCOMPARE(f.footer(), QStringLiteral("共1条记录"));
    // Both footer and grid model drop to one row after the delete.
    QCOMPARE(list->DBGridEh1->model()->rowCount(), 1);
}

void TestCodeTables::emptyListMessages()
{
    QFETCH(QString, table);
    Fixture f(table);
    // Opened in pick mode, so a table with a Choice button has it enabled and can show its
    // empty-list message.
    CodeListWindow *list = f.open(true);
    QList<QPair<QToolButton *, QString>> commands = {
        {list->TBtnModify, QStringLiteral("表格内没有要修改的数据！")},
        {list->TBtnDelete, QStringLiteral("表格内没有要删除的数据！")},
        {list->TBtnExport, QStringLiteral("表格内没有要导出的数据！")}};
    if (list->TBtnChoice)
        commands << qMakePair(list->TBtnChoice, QStringLiteral("表格内没有要选择的") + text(f.table.what) +
                                                    QStringLiteral("！"));
    // Catches any window a command opens despite the empty list; each message is counted in
    // script.boxes, and seen must stay empty.
    ModalCloser closer;
    for (const auto &[button, message] : commands) {
        const int before = f.env.script.boxes.size();
        button->click();
        // Exactly one box per click, no more.
        QCOMPARE(f.env.script.boxes.size(), before + 1);
        QCOMPARE(f.lastBox().text, message);
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
        QCOMPARE(f.lastBox().icon, ui::Icon::Information);
    }
    QVERIFY(closer.seen.isEmpty());
    QVERIFY(list->isVisible());
}

void TestCodeTables::doubleClickModifiesInMaintenance()
{
    QFETCH(QString, table);
    Fixture f(table);
    f.insert({QStringLiteral("甲"), QStringLiteral("乙")});
    CodeListWindow *list = f.open(false);
    // In maintenance mode a picker table's Choice button is disabled.
    if (list->TBtnChoice)
        QVERIFY(!list->TBtnChoice->isEnabled());
    {
        // The title row neither chooses nor modifies.
        ModalCloser closer;
        QHeaderView *header = list->DBGridEh1->view()->horizontalHeader();
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(0) + 5, 5));
        // Gives the closer's 10 ms timer a few ticks to catch anything the header double-click
        // opened.
        QTest::qWait(30);
        QVERIFY(closer.seen.isEmpty());
    }
    QString caption, shown;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        if (auto *d = qobject_cast<CodeEditDialog *>(w))
            shown = d->EdtValue->text();
        w->close();
    });
    // Aims at whichever row shows 乙: if row 0 shows it, row 0, else row 1.
    f.doubleClickRow(list->DBGridEh1->model()->displayText(0, 0) == QStringLiteral("乙") ? 0 : 1);
    QCOMPARE(caption, text(f.table.modifyCaption));
    QCOMPARE(shown, QStringLiteral("乙"));
}

void TestCodeTables::chooseAfterSortFillsTheComboBox()
{
    QFETCH(QString, table);
    Fixture f(table);
    f.insert({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")});
    // The add-mode flag and operator are set before the form is built; the form then loads the
    // three values into the combo box.
    HtglAddMode = true;
    CurrentOperator = QStringLiteral("系统管理员");
    Tfrmhtgl_add form;
    form.show();
    auto *combo = form.findChild<QComboBox *>(QLatin1String(f.table.combo));
    QCOMPARE(combo->count(), 3);
    // Typed text that a successful choice must replace.
    combo->setEditText(QStringLiteral("typed"));
    // Maps each picker table to the form button that opens its list.
    const QHash<QString, QString> buttons = {{"moneytypeset", "Btnmoneytype_set"},
                                             {"htxsset", "Btnhtxs_set"},
                                             {"htzxfsset", "Btnzxfs_set"},
                                             {"jsfsset", "Btnjsfs_set"},
                                             {"departset", "Btnzrbm_set"},
                                             {"zrrset", "Btnfzr_set"},
                                             {"ywyset", "Btnywy_set"}};
    QString opened;
    whenModal([&](QWidget *w) {
        opened = w->objectName();
        auto *list = qobject_cast<CodeListWindow *>(w);
        // Any other modal window is closed and ignored, leaving opened set to its name.
        if (!list) {
            w->close();
            return;
        }
        QVERIFY(list->TBtnChoice->isEnabled());
        // A value added during this visit, then the list sorted by its title, descending.
        QVERIFY(f.inDialog(list->TBtnAdd, [](CodeEditDialog *d) {
            d->EdtValue->setText(QStringLiteral("d"));
            d->BtnSave->click();
        }));
        QHeaderView *header = list->DBGridEh1->view()->horizontalHeader();
        const QPoint title(header->sectionViewportPosition(0) + 5, 5);
        // Two clicks on the title: the test's comment above says the list ends up descending, d,
        // c, b, a, so row 1 holds c.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        // Double-clicking row 1 in pick mode chooses c; the list is closed here only if it is
        // still visible.
        Fixture::doubleClick(list, 1);
        if (list->isVisible())
            list->close();
    });
    form.findChild<QToolButton *>(buttons.value(table))->click();
    QCOMPARE(opened, QLatin1String(f.table.listName));
    QVERIFY(!QApplication::activeModalWidget());
    // Opening from the form's button left this table's pickMode flag true.
    QCOMPARE(*f.table.pickMode, true);
    QCOMPARE(combo->currentText(), QStringLiteral("c"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The combo box is reloaded with the value added during the visit, in the order d, c, b, a.
    QCOMPARE(items, (QStringList{"d", "c", "b", "a"}));
    // The list's dataset is closed and unsorted again.
    QVERIFY(!DM->FDQuery8->active());
    // Index field names are cleared as well as the dataset closed, so the next opening starts
    // unsorted.
    QCOMPARE(DM->FDQuery8->indexFieldNames(), QString());

    // Closing without choosing leaves the box as it was, even after an add.
    whenModal([&](QWidget *w) {
        auto *list = qobject_cast<CodeListWindow *>(w);
        QVERIFY(list);
        QVERIFY(f.inDialog(list->TBtnAdd, [](CodeEditDialog *d) {
            d->EdtValue->setText(QStringLiteral("e"));
            d->BtnSave->click();
        }));
        list->TBtnClose->click();
    });
    // Called directly with the table name; the list is closed without choosing, after e was added.
    PickFromCodeTable(QLatin1String(f.table.table));
    QCOMPARE(combo->currentText(), QStringLiteral("c"));
    // The count stays at 4: e is not loaded and "c" remains, so closing without a choice leaves
    // the combo box untouched.
    QCOMPARE(combo->count(), 4);

    // A refused right opens nothing.
    f.env.exec(QStringLiteral("update operator set %1=0").arg(QLatin1String(f.table.right)));
    ModalCloser closer;
    // Without the right, only the refusal box appears and no list window opens.
    PickFromCodeTable(QLatin1String(f.table.table));
    QCOMPARE(f.lastBox().text, QStringLiteral("对不起，您没有这个权限！"));
    QVERIFY(closer.seen.isEmpty());
}

void TestCodeTables::exportWritesTheGrid()
{
    QFETCH(QString, table);
    Fixture f(table);
    f.insert({QStringLiteral("甲"), QStringLiteral("乙")});
    CodeListWindow *list = f.open();
    const QString path = f.env.dir() + QStringLiteral("/out.xlsx");
    // The queued path answers the save-file prompt.
    f.env.script.paths.enqueue(path);
    list->TBtnExport->click();
    // Existence is checked before the skip below, so the file write is verified even without
    // openpyxl.
    QVERIFY(QFileInfo::exists(path));
    const auto book = readWithOpenpyxl(path);
    if (!book)
        QSKIP("openpyxl is not installed");
    QStringList values;
    for (const QJsonValue &cell : book->value(QStringLiteral("cells")).toArray())
        if (cell.toObject().value(QStringLiteral("column")).toInt() == 0)
            values << cell.toObject().value(QStringLiteral("value")).toString();
    // Column 0 holds the title cell, then the rows in grid order.
    QCOMPARE(values, (QStringList{text(f.table.columns[0].title), "甲", "乙"}));
}

void TestCodeTables::initialsFollowTheName()
{
    Fixture f(QStringLiteral("departset"));
    CodeListWindow *list = f.open();
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        d->EdtValue->setText(QStringLiteral("市场部"));
        // Typing the name fills the initials box straight away.
        QCOMPARE(d->Edtpyjm->text(), QStringLiteral("SCB"));
        d->BtnSave->click();
        // A successful save clears the initials box along with the name.
        QCOMPARE(d->Edtpyjm->text(), QString());
        d->EdtValue->setText(QStringLiteral("财务部"));
        // Initials typed by hand replace the generated ones and are stored as typed.
        d->Edtpyjm->setText(QStringLiteral("CW"));
        d->BtnSave->click();
        // Leading blanks show in the box; the stored initials are trimmed.
        d->EdtValue->setText(QStringLiteral("  人事部"));
        QCOMPARE(d->Edtpyjm->text(), QStringLiteral("  RSB"));
        d->BtnSave->click();
    }));
    QCOMPARE(f.stored(), QStringLiteral("市场部,财务部,人事部"));
    QCOMPARE(f.stored(QStringLiteral("pyjm")), QStringLiteral("SCB,CW,RSB"));
    // Grid column 1 shows the initials; row 1 is the hand-typed CW.
    QCOMPARE(list->DBGridEh1->model()->displayText(1, 1), QStringLiteral("CW"));

    // Modify shows the stored initials until the name is edited.
    f.select(1);
    QVERIFY(f.inDialog(list->TBtnModify, [&](CodeEditDialog *d) {
        // Modify first shows the stored initials, not ones generated from the name.
        QCOMPARE(d->Edtpyjm->text(), QStringLiteral("CW"));
        d->EdtValue->setText(QStringLiteral("财务处"));
        // Editing the name regenerates them, replacing CW with CWC.
        QCOMPARE(d->Edtpyjm->text(), QStringLiteral("CWC"));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().caption, QStringLiteral("提示"));
    }));
    QCOMPARE(f.stored(QStringLiteral("pyjm")), QStringLiteral("SCB,CWC,RSB"));
}

void TestCodeTables::failedSaveLeavesTheListUsable()
{
    Fixture f(QStringLiteral("moneytypeset"));
    CodeListWindow *list = f.open();
    // The trigger is added after the window opens and aborts only the insert of USD.
    f.env.exec(QStringLiteral("create trigger no_usd before insert on moneytypeset when new.moneytype='USD' "
                              "begin select raise(abort, 'refused'); end"));
    QVERIFY(f.inDialog(list->TBtnAdd, [&](CodeEditDialog *d) {
        d->EdtValue->setText(QStringLiteral("USD"));
        d->BtnSave->click();
        // The database error text reaches the message box, and the dialog stays open for another
        // try.
        QVERIFY(f.lastBox().text.contains(QStringLiteral("refused")));
        QVERIFY(d->isVisible());
        d->EdtValue->setText(QStringLiteral("RMB"));
        d->BtnSave->click();
        QCOMPARE(f.lastBox().text, QStringLiteral("保存成功！"));
    }));
    QCOMPARE(f.stored(), QStringLiteral("RMB"));
    // The refused insert leaves no row and no stale count behind.
    QCOMPARE(f.footer(), QStringLiteral("共1条记录"));
}

void TestCodeTables::menuOpensForMaintenance()
{
    TestEnv env;
    env.openDataModule();
    TfrmMain *main = openMainWindow();
    const QList<QPair<const char *, const char *>> menu = {
        {"Menu_base_htzxqkset", "frmhtztset"},      {"Menu_base_htxs", "frmhtxs_set"},
        {"Menu_base_zxfsset", "frmzxfs_set"},       {"Menu_base_jsfsset", "frmjsfs_set"},
        {"Menu_base_moneyset", "frmmoneytype_set"}, {"Menu_base_departset", "frmdepartset"},
        {"Menu_base_zrrset", "frmzrr_set"},         {"Menu_base_ywyset", "frmywy_set"}};
    for (const auto &[command, window] : menu) {
        QString opened;
        bool choiceEnabled = true;
        // choiceEnabled also ends false when the window is not a list or has no Choice button; the
        // name check catches the wrong window.
        whenModal([&](QWidget *w) {
            opened = w->objectName();
            auto *list = qobject_cast<CodeListWindow *>(w);
            choiceEnabled = list && list->TBtnChoice && list->TBtnChoice->isEnabled();
            w->close();
        });
        // Every pick flag is set true first, so a passing check shows that the menu command itself
        // opens the list for maintenance.
        for (const CodeTable &t : codeTables())
            if (t.pickMode)
                *t.pickMode = true;
        main->findChild<QAction *>(QLatin1String(command))->trigger();
        QCOMPARE(opened, QLatin1String(window));
        QVERIFY(!choiceEnabled);
    }
    // Closes the main window opened for this test.
    closeMainWindow();
}

QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
