// Every text editor of the editing windows takes at most what its stored column holds, and a
// database filled to those limits through the windows backs up and passes the restore check.

#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/editzrbmbatch.h"
#include "contracts/ht_in_excel.h"
#include "contracts/htbg_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "frames/treewindow.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/memoedit.h"
#include "platform/workbook/workbook.h"
#include "refdata/wldw_in_excel.h"
#include "system/databackup.h"
#include "system/datarestore.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace
{

const QDate Today(2024, 3, 15);

// A signed-in main window over one contract with a change, its row selected in the list.
struct Fixture {
    // The test environment: the database the statements below run on, and a script that pins
    // today, queues answers and file paths for the dialogs, records every message box shown
    // (boxes, lastBox) and counts terminations.
    TestEnv env;
    // Opened in the constructor and closed by the destructor, so each test row works on a fresh
    // main window.
    TfrmMain *main = nullptr;

    // The data module is opened before any statement runs. The contracts and the change are in
    // place before the main window opens, so the selection made next can cover both contracts.
    Fixture()
    {
        env.openDataModule();
        env.script.pinnedToday = Today;
        // Two contracts, of which HT-1 has one recorded change in htbgqk; later tests expect it to
        // be the contract a saved change writes to.
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, money_type, htzt, htsfgd) values "
                                "('HT-1', '一号合同', 100, '人民币', '执行中', 0), "
                                "('HT-2', '二号合同', 50, '人民币', '执行中', 0)"));
        env.exec(QStringLiteral("insert into htbgqk (htbh, bgbh, bgxm, bgq, bgh, lrr, lrrq) values "
                                "('HT-1', 'BG-1', '合同标的', '旧', '新', '甲', '2024-01-05')"));
        // The four ID_Add settings of baseset are set to 0 before the main window reads them.
        env.exec(QStringLiteral("update baseset set HtbgID_Add=0, SFKID_Add=0, HtwyID_Add=0, HtspID_Add=0"));
        main = openMainWindow();
        selectAllContracts();
        // The change tab, whose records load while it shows, has one to modify.
        main->PageControl1->setCurrentIndex(2);
    }
    // Closing the main window here, together with resetGlobals in init, keeps one test row's
    // windows out of the next.
    ~Fixture() { closeMainWindow(); }

    // Adds grid rows 0 up to the record count of DM->FDQuery1 to the selection, each extended to a
    // whole row. With the two contracts of the fixture, rows 0 and 1 end up selected, which is why
    // the batch department edit later changes both contracts.
    void selectAllContracts()
    {
        DataGrid *grid = main->Contracts->DBGridEh1;
        for (int row = 0; row < DM->FDQuery1->recordCount(); ++row)
            grid->view()->selectionModel()->select(grid->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// What is wrong with the editors of window that take typed text: one line each.
QStringList editorFaults(QWidget *window)
{
    QStringList faults;
    // Reports up to two faults for an editor: a missing caption, and a limit that differs from the
    // one TextLimit gives for its stored column. The column property is read as table.column. For
    // example, "pactinfo.htmc" splits into the table "pactinfo" and the column "htmc". Plain and
    // rich text editors come in with -1, so they pass only where TextLimit also gives -1 for their
    // column.
    const auto check = [&](QWidget *editor, int limit) {
        // An editor marked as not stored is skipped before any other check, including the caption
        // check.
        if (editor->property(NotStoredProperty).toBool())
            return;
        const QString where = nameOf(window) + QLatin1Char('/') + nameOf(editor);
        const QString column = editor->property(StoredColumnProperty).toString();
        // An editor without a column yields this one fault and returns, since there is no limit to
        // compare it with.
        if (column.isEmpty()) {
            faults << where + QStringLiteral(": neither a stored column nor marked as not stored");
            return;
        }
        // A refused paste is reported by the field's name.
        if (FieldCaption(editor).isEmpty())
            faults << where + QStringLiteral(": no label or tab names it");
        // section(0, 0) takes the text before the first dot, and section(1) takes everything after
        // it.
        const int expected =
            TextLimit(column.section(QLatin1Char('.'), 0, 0), column.section(QLatin1Char('.'), 1));
        // An example fault line: "frmx/Edty: takes 20 characters, t.c holds 40".
        if (limit != expected)
            faults << QStringLiteral("%1: takes %2 characters, %3 holds %4")
                          .arg(where)
                          .arg(limit)
                          .arg(column)
                          .arg(expected);
    };
    // findChildren searches the whole widget tree below window, so editors on hidden tabs and
    // panels are checked too.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A spin box and a combo box own their line edits; the date boxes' calendars hold spin boxes.
        if (insideOf(w, window, "QAbstractSpinBox") || insideOf(w, window, "QComboBox"))
            continue;
        // The order of the else-if chain matters. MemoEdit is tried before QPlainTextEdit and
        // QTextEdit, so a MemoEdit is checked against its own maxLength whatever class it derives
        // from. Read-only editors of any kind are left out.
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly())
            check(edit, edit->maxLength());
        else if (auto *combo = qobject_cast<QComboBox *>(w);
                 combo && combo->isEditable() && !combo->lineEdit()->isReadOnly())
            check(combo, combo->lineEdit()->maxLength());
        else if (auto *memo = qobject_cast<MemoEdit *>(w); memo && !memo->isReadOnly())
            check(memo, memo->maxLength());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly())
            check(plain, -1);
        else if (auto *rich = qobject_cast<QTextEdit *>(w); rich && !rich->isReadOnly())
            check(rich, -1);
    }
    return faults;
}

// Every editor of window that takes typed text, with the most characters it takes (-1: no limit).
QList<std::pair<QWidget *, int>> textEditors(QWidget *window)
{
    // Uses the same walk and skips as editorFaults, but lists only line edits, editable combos and
    // MemoEdits. Plain and rich text editors therefore never receive markers in the save test.
    // Editors marked as not stored are still listed; the caller filters them out.
    QList<std::pair<QWidget *, int>> editors;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (insideOf(w, window, "QAbstractSpinBox") || insideOf(w, window, "QComboBox"))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly())
            editors.append({edit, edit->maxLength()});
        else if (auto *combo = qobject_cast<QComboBox *>(w);
                 combo && combo->isEditable() && !combo->lineEdit()->isReadOnly())
            editors.append({combo, combo->lineEdit()->maxLength()});
        else if (auto *memo = qobject_cast<MemoEdit *>(w); memo && !memo->isReadOnly())
            editors.append({memo, memo->maxLength()});
    }
    return editors;
}

// A combo box's text is chosen from its list where the list has it.
void setEditorText(QWidget *editor, const QString &text)
{
    // The combo declared in the second condition stays in scope for the later else branches, which
    // is what the bare "else if (combo)" tests. Choosing an existing item sets the current index
    // rather than only the text. An editor of any other type is left unchanged.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->findText(text) >= 0)
        combo->setCurrentIndex(combo->findText(text));
    else if (combo)
        combo->setEditText(text);
    else if (auto *memo = qobject_cast<MemoEdit *>(editor))
        memo->setPlainText(text);
}

// The text columns of the database that hold marker, each as table.column.
QStringList columnsHolding(TestEnv &env, const QString &marker)
{
    // Runs one count query for each text column rule and keeps the columns where at least one row
    // contains marker. The scalar result is compared as text with "0". The marker goes into the
    // statement as a literal, which the digit markers used here keep well-formed. A marker copied
    // into several columns yields all of them.
    QStringList holding;
    for (const ColumnRule &rule : ColumnRules())
        if (rule.kind == ColumnRule::Text &&
            env.scalar(QStringLiteral("select count(*) from %1 where instr(%2, '%3') > 0")
                           .arg(rule.table, rule.column, marker)) != QLatin1String("0"))
            holding << rule.key();
    return holding;
}

// Clicks the button or triggers the action named in window.
void press(QWidget *window, const QString &name)
{
    // An action is looked up before a button of the same name, and both searches cover the whole
    // tree below window. If neither exists, QFAIL marks the test failed and returns from press
    // only.
    if (auto *action = window->findChild<QAction *>(name))
        action->trigger();
    else if (auto *button = window->findChild<QAbstractButton *>(name))
        button->click();
    else
        QFAIL(qPrintable(QStringLiteral("no %1 in %2").arg(name, nameOf(window))));
}

// Presses steps[at] in window, and in the modal window it opens the next step, and so on; each
// window opened is walked, then closed.
void walkAlong(QWidget *window, const QStringList &steps, int at, QStringList &walked, QStringList &faults)
{
    // The recursion stops once every step has been pressed, so an empty steps list presses nothing
    // and records no window.
    if (at == steps.size())
        return;
    // Each modal window is named and checked before its own next step is pressed. As a result,
    // walked lists the windows in the order they nested, and the test compares that order with its
    // windows column.
    onModal([&] { press(window, steps[at]); },
            [&](QWidget *modal) {
                walked << nameOf(modal);
                faults << editorFaults(modal);
                walkAlong(modal, steps, at + 1, walked, faults);
            });
}

// Pastes text into an editor as the user does, over what it holds.
void paste(QWidget *editor, const QString &text)
{
    // Only a line edit or an editable combo's line edit can take a paste. Any other editor fails
    // the QVERIFY and returns. Selecting all first makes the pasted text replace the whole
    // content, which the callers then compare with the full string.
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        edit = combo->lineEdit();
    QVERIFY(edit);
    QApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

} // namespace

// QtTest runs each private slot as a test function; the _data slots supply the rows of the
// function of the same name.
class TestEditorLimits : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and before each of its data rows, so the
    // globals start reset each time.
    void init() { resetGlobals(); }

    void everyEditorTakesItsColumnsLimit_data();
    void everyEditorTakesItsColumnsLimit();
    void editorTakesTheLimitOfTheColumnItSavesTo_data();
    void editorTakesTheLimitOfTheColumnItSavesTo();
    void backupFolderLongerThanItsSettingIsRefused();
    void windowsFilledToTheLimitsBackUpAndRestore();
};

void TestEditorLimits::everyEditorTakesItsColumnsLimit_data()
{
    // steps are the commands pressed in turn, each one in the window the previous one opened.
    // windows are the names expected for those windows, and an empty list leaves the names
    // unchecked.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("windows");
    const auto row = [](const char *name, const QStringList &steps, const QStringList &windows) {
        QTest::newRow(name) << steps << windows;
    };
    // With no steps, the test checks the main window itself and nothing else.
    row("main window", {}, {});
    row("contract form", {"Menu_htgl_add"}, {"frmhtgl_add"});
    row("contract form, modify", {"Menu_htgl_modify"}, {"frmhtgl_add"});
    // Reaches the custom field editor three windows deep, from within the contract form.
    row("custom fields from the contract form", {"Menu_htgl_add", "BtnEditzdy", "ModifyBtn"},
        {"frmhtgl_add", "frmzdsz", "frmzdsz_edit"});
    row("payment", {"TBtnsfkjl_Add"}, {"frmsfkjl_add"});
    row("execution", {"TBtnzxqk_Add"}, {"frmhtzxqk_add"});
    row("change", {"TBtnhtbg_Add"}, {"frmhtbg_add"});
    row("change, modify", {"TBtnhtbg_Edit"}, {"frmhtbg_add"});
    row("breach", {"TBtnhtwy_Add"}, {"frmhtwy_add"});
    row("claim", {"TBtnhtsp_Add"}, {"frmhtsp_add"});
    row("batch category", {"Menu_htgl_edithtfl"}, {"frmedithtflbatch"});
    row("batch department", {"Menu_htgl_editzrbm"}, {"frmeditzrbmbatch"});
    row("partner", {"Menu_base_dwzl", "TBtnAdd"}, {"frmwldwzl", "frmwldwzl_add"});
    row("contract categories", {"Menu_base_htfl", "BtnAddlb"}, {"frmhtfl", "frmhtfl_add"});
    row("projects", {"Menu_base_xmgl", "BtnAddlb"}, {"frmxmgl", "frmxmgl_add"});
    row("partner categories", {"Menu_base_dwfl", "BtnAddlb"}, {"frmdwfl", "frmdwfl_add"});
    // Each of these eight commands opens a list window and then its add window. Only the count of
    // two windows is compared for them, not their names.
    for (const char *command :
         {"Menu_base_htzxqkset", "Menu_base_htxs", "Menu_base_zxfsset", "Menu_base_jsfsset",
          "Menu_base_moneyset", "Menu_base_departset", "Menu_base_zrrset", "Menu_base_ywyset"})
        QTest::newRow(command) << QStringList{command, "TBtnAdd"} << QStringList{};
    row("company", {"Menu_base_gsxxedit"}, {"frmgsxx"});
    row("custom fields", {"Menu_base_zdy", "ModifyBtn"}, {"frmzdsz", "frmzdsz_edit"});
    row("notice", {"Menu_system_tongzhi", "TBtnAdd_tx"}, {"frmtzsjtx", "frmtzsjtx_add"});
    row("operators", {"Menu_system_czy_add_edit"}, {"frmsetquanxian_add"});
    row("password", {"Menu_system_passedit"}, {"frmsetquanxian_edit"});
    row("settings", {"Menu_system_xtcs_set"}, {"frmsystemset"});
    row("reminders", {"Menu_Httj_httx"}, {"frmhttx"});
    row("backup", {"Menu_data_backup"}, {"frmdatabackup"});
    row("post and area codes", {"Menu_tools_ybqh", "AddBtn"}, {"frmybqhinfo", "frmybqhinfo_add"});
}

// Each row builds its own Fixture, so every walk starts from the main window with the change tab
// showing.
void TestEditorLimits::everyEditorTakesItsColumnsLimit()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, windows);
    Fixture f;
    QStringList walked;
    // The main window's own editors are checked only in the row without steps; every other row
    // checks just the modal windows it opens.
    QStringList faults = steps.isEmpty() ? editorFaults(f.main) : QStringList();
    walkAlong(f.main, steps, 0, walked, faults);
    // A press that opens no modal window ends the chain early, which shows up here as fewer walked
    // windows than steps.
    QCOMPARE(walked.size(), steps.size());
    if (!windows.isEmpty())
        QCOMPARE(walked, windows);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Each editor's column found by what it does: a marker typed into it, the window saved, and the
// column that holds the marker afterwards. Markers are digits, which amounts, numbers and initials
// keep as they are.
void TestEditorLimits::editorTakesTheLimitOfTheColumnItSavesTo_data()
{
    // Each row opens a window, gives every stored, visible editor a marker and saves. Afterwards,
    // the column that holds each marker must have the same limit as the editor that took it.
    QTest::addColumn<QStringList>("steps"); // the last opens the window saved
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("tab");           // of the record tabs
    QTest::addColumn<QStringList>("fills"); // editor=text, given before saving instead of a marker
    const auto row = [](const char *name, const QStringList &steps, const char *save, int tab = 0,
                        const QStringList &fills = {}) {
        QTest::newRow(name) << steps << QString::fromLatin1(save) << tab << fills;
    };
    row("contract form", {"Menu_htgl_add"}, "BtnSave");
    // Payments get amounts of 1 instead of markers, and the change gets its item chosen from the
    // list.
    row("payment", {"TBtnsfkjl_Add"}, "BtnSave", 0, {"Edtfpje=1", "Edtsjje=1"});
    row("execution", {"TBtnzxqk_Add"}, "BtnSave", 1);
    row("change", {"TBtnhtbg_Add"}, "BtnSave", 2, {"Cmbbgxm=合同标的"});
    row("breach", {"TBtnhtwy_Add"}, "BtnSave", 3);
    row("claim", {"TBtnhtsp_Add"}, "BtnSave", 4);
    row("partner", {"Menu_base_dwzl", "TBtnAdd"}, "BtnSave");
    row("contract categories", {"Menu_base_htfl", "BtnAddlb"}, "BtnSave");
    row("projects", {"Menu_base_xmgl", "BtnAddlb"}, "BtnSave");
    row("partner categories", {"Menu_base_dwfl", "BtnAddlb"}, "BtnSave");
    row("departments", {"Menu_base_departset", "TBtnAdd"}, "BtnSave");
    row("company", {"Menu_base_gsxxedit"}, "SureBtn");
    row("custom fields", {"Menu_base_zdy", "ModifyBtn"}, "SureBtn");
    row("notice", {"Menu_system_tongzhi", "TBtnAdd_tx"}, "Btnok");
    row("operators", {"Menu_system_czy_add_edit"}, "AddBtn", 0, {"PassEdt=1"});
    row("settings", {"Menu_system_xtcs_set"}, "BitBtn1");
    row("post and area codes", {"Menu_tools_ybqh", "AddBtn"}, "SaveBtn");
}

// Reports every marker that was saved in no column, or only in columns whose limit differs from
// its editor's.
void TestEditorLimits::editorTakesTheLimitOfTheColumnItSavesTo()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, save);
    QFETCH(int, tab);
    QFETCH(QStringList, fills);
    Fixture f;
    // Shows the row's record tab before any step is pressed; rows without a tab use tab 0.
    f.main->PageControl1->setCurrentIndex(tab);
    QList<std::pair<QString, int>> markers; // marker, editor's limit
    QStringList names;
    // Walks the steps the way walkAlong does. Only in the last window opened are the editors
    // filled and the save pressed. A failing QVERIFY inside leaves only the current lambda.
    std::function<void(QWidget *, int)> walk = [&](QWidget *window, int at) {
        QVERIFY(onModal([&] { press(window, steps[at]); },
                        [&](QWidget *modal) {
                            if (at + 1 < steps.size())
                                return walk(modal, at + 1);
                            for (const auto &[editor, limit] : textEditors(modal)) {
                                // Takes the first fill entry that contains the editor's name
                                // followed by '=', or an empty string when there is none.
                                const QString given =
                                    fills.filter(editor->objectName() + QLatin1Char('=')).value(0);
                                // A hidden editor stands for another choice of the window.
                                if (!given.isEmpty() || editor->property(NotStoredProperty).toBool() ||
                                    !editor->isVisible()) {
                                    if (!given.isEmpty())
                                        setEditorText(editor, given.section(QLatin1Char('='), 1));
                                    continue;
                                }
                                // The marker is "7319" followed by its index padded to three
                                // digits, so the first is 7319000 and the eleventh 7319010. Every
                                // marker is seven characters long and distinct from the others, so
                                // no marker can be found inside another one. An editor that takes
                                // fewer than seven characters keeps a cut marker, which then turns
                                // up in no column.
                                const QString marker =
                                    QStringLiteral("7319%1").arg(markers.size(), 3, 10, QLatin1Char('0'));
                                setEditorText(editor, marker);
                                markers.append({marker, limit});
                                names << nameOf(modal) + QLatin1Char('/') + nameOf(editor);
                            }
                            // One Yes is queued before saving, to answer a question box the save
                            // may show.
                            f.env.script.answers.enqueue(ui::Answer::Yes);
                            press(modal, save);
                        }));
    };
    walk(f.main, 0);
    // Fails a row in which no editor received a marker, since such a row would check nothing.
    QVERIFY(!markers.isEmpty());
    QStringList faults;
    // One matching column is enough, because the same value may be written to more than one
    // column.
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const auto &[marker, limit] = markers[i];
        const QStringList holding = columnsHolding(f.env, marker);
        if (holding.isEmpty())
            faults << QStringLiteral("%1: %2 saved in no column").arg(names[i], marker);
        else if (std::none_of(holding.begin(), holding.end(), [limit = limit](const QString &key) {
                     return TextLimit(key.section(QLatin1Char('.'), 0, 0),
                                      key.section(QLatin1Char('.'), 1)) == limit;
                 }))
            faults << QStringLiteral("%1: takes %2 characters, saved in %3")
                          .arg(names[i])
                          .arg(limit)
                          .arg(holding.join(QLatin1Char(',')));
    }
    // The last message box shown leads the report, so a save that was refused shows its own
    // message next to the faults.
    QVERIFY2(faults.isEmpty(),
             qPrintable(f.env.script.lastBox().text + QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

void TestEditorLimits::backupFolderLongerThanItsSettingIsRefused()
{
    Fixture f;
    // Builds two folders, one that reaches the limit once the window adds its separator and one a
    // character longer. For example, with a limit of 500 and a 22-character parent, the loop adds
    // two components of 151 characters each, giving 324. Then fits = 324 + 1 + 174 = 499
    // characters, and 500 once the '/' is added.
    const int limit = TextLimit(QStringLiteral("baseset"), QStringLiteral("backpath"));
    // Two folders: with the separator the window adds, one holds limit characters, the other one more.
    QString parent = QDir(f.env.dir()).filePath(QStringLiteral("b"));
    // Each pass adds a separator and 150 characters. When the test folder's path starts below
    // limit - 200, the parent stops under limit - 49, which leaves the last component at least 47
    // characters long.
    while (parent.size() < limit - 200)
        parent += QLatin1Char('/') + QString(150, QLatin1Char('d'));
    const QString fits = parent + QLatin1Char('/') + QString(limit - parent.size() - 2, QLatin1Char('e'));
    const QString tooLongFolder = fits + QLatin1Char('e');
    QVERIFY(QDir().mkpath(fits));
    QVERIFY(QDir().mkpath(tooLongFolder));
    // The expected refusal message contains the limit itself.
    const QString refused = QStringLiteral("备份路径超过了%1个字符，请选择路径较短的文件夹！").arg(limit);
    // Reads the backup path and LastBackDate together, with nulls shown as <null>, so a change to
    // either one is detected.
    const auto setting = [&f] {
        return f.env.scalar(
            QStringLiteral("select ifnull(backpath,'<null>')||'|'||ifnull(LastBackDate,'<null>') "
                           "from baseset"));
    };
    // Opens the backup window through the main window's command and hands it to act; a failing
    // check inside leaves only this lambda.
    const auto inBackupWindow = [&f](const std::function<void(Tfrmdatabackup *)> &act) {
        const auto open = [&f] { f.main->Command(QStringLiteral("Menu_data_backup"))->trigger(); };
        QVERIFY(onModal(open, [act](QWidget *w) {
            auto *window = qobject_cast<Tfrmdatabackup *>(w);
            QVERIFY(window);
            act(window);
        }));
    };

    // From the folder dialog: refused, the window keeps the folder it showed.
    const QString before = setting();
    inBackupWindow([&](Tfrmdatabackup *window) {
        const QString shown = window->BackPathEdt->text();
        // The queued path is what the folder dialog returns when PathSearchBtn opens it.
        f.env.script.paths.enqueue(tooLongFolder);
        window->PathSearchBtn->click();
        // Exactly one box has been shown so far, the refusal, which carries a warning icon.
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.env.script.lastBox().text, refused);
        QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
        QCOMPARE(window->BackPathEdt->text(), shown);
    });
    QCOMPARE(setting(), before);

    // From a setting that an older program stored: no backup, nothing stored.
    f.env.exec(QStringLiteral("update baseset set backpath='%1/'").arg(tooLongFolder));
    const QString older = setting();
    inBackupWindow([&](Tfrmdatabackup *window) {
        window->BackBtn->click();
        QCOMPARE(f.env.script.lastBox().text, refused);
    });
    QCOMPARE(setting(), older);
    // An empty folder means the refused backup wrote no file.
    QVERIFY(QDir(tooLongFolder).isEmpty());

    // One character less is taken.
    inBackupWindow([&](Tfrmdatabackup *window) {
        // The folder one character shorter is accepted, and the edit shows it with the separator
        // added, at exactly the limit.
        f.env.script.paths.enqueue(fits);
        window->PathSearchBtn->click();
        QCOMPARE(window->BackPathEdt->text(), fits + QLatin1Char('/'));
    });
    // Only the two refusals were shown, so accepting the shorter folder showed no box.
    QCOMPARE(f.env.script.boxes.size(), 2);
}

void TestEditorLimits::windowsFilledToTheLimitsBackUpAndRestore()
{
    Fixture f;
    // Record numbers pasted at their limits: the forms keep them whole.
    struct Record {
        const char *button;
        const char *table;
        const char *column;
        const char *editor;
        QChar fill;
        int tab;
    };
    const Record records[] = {{"TBtnsfkjl_Add", "sfkjl", "sfbh", "Edtsfbh", u'收', 0},
                              {"TBtnhtbg_Add", "htbgqk", "bgbh", "Edtbgbh", u'变', 2},
                              {"TBtnhtwy_Add", "htwyqk", "wybh", "Edtwybh", u'违', 3},
                              {"TBtnhtsp_Add", "htspqk", "spbh", "Edtspbh", u'索', 4}};
    // For each record form, the number is pasted at its column's limit, the other fields the form
    // has are filled, the form is saved, and exactly one row must hold the whole number.
    for (const Record &r : records) {
        const int limit = TextLimit(QLatin1String(r.table), QLatin1String(r.column));
        f.main->PageControl1->setCurrentIndex(r.tab);
        QVERIFY(onModal(
            [&] { press(f.main, QLatin1String(r.button)); },
            [&](QWidget *w) {
                auto *form = qobject_cast<RecordForm *>(w);
                QVERIFY(form);
                auto *number = form->findChild<QLineEdit *>(QLatin1String(r.editor));
                paste(number, QString(limit, r.fill));
                QCOMPARE(number->text(), QString(limit, r.fill));
                // The change form also needs its changed item chosen. CmbbgxmChange is called
                // directly after the index is set, so the form's reaction to that choice runs
                // before the new value is pasted at the limit of pactinfo.htbd.
                if (auto *change = qobject_cast<Tfrmhtbg_add *>(form)) {
                    change->Cmbbgxm->setCurrentIndex(change->Cmbbgxm->findText(QStringLiteral("合同标的")));
                    change->CmbbgxmChange();
                    paste(change->Pel_Edit_bgh,
                          QString(TextLimit(QStringLiteral("pactinfo"), QStringLiteral("htbd")), u'标'));
                }
                // findChild returns null in forms that lack these fields, so each one is filled
                // only in the forms that have it.
                if (auto *reason = form->findChild<QLineEdit *>(QStringLiteral("Edtwyyy")))
                    reason->setText(QStringLiteral("延期"));
                if (auto *reason = form->findChild<QPlainTextEdit *>(QStringLiteral("Edtspyy")))
                    reason->setPlainText(QStringLiteral("损失"));
                for (const char *amount : {"Edtfpje", "Edtsjje"})
                    if (auto *edit = form->findChild<QLineEdit *>(QLatin1String(amount)))
                        edit->setText(QStringLiteral("1"));
                form->BtnSave->click();
                // A save counts as successful when the last box carries the information icon;
                // otherwise the box's text is reported.
                QVERIFY2(f.env.script.lastBox().icon == ui::Icon::Information,
                         qPrintable(f.env.script.lastBox().text));
            }));
        QCOMPARE(
            f.env.scalar(QStringLiteral("select count(*) from %1 where %2='%3'")
                             .arg(QLatin1String(r.table), QLatin1String(r.column), QString(limit, r.fill))),
            QStringLiteral("1"));
    }
    // The saved change wrote its new value into HT-1's htbd, and the value kept its full length.
    QCOMPARE(f.env.scalar(QStringLiteral("select length(htbd) from pactinfo where htbh='HT-1'")),
             QString::number(TextLimit(QStringLiteral("pactinfo"), QStringLiteral("htbd"))));

    // The department of both contracts, pasted at its limit.
    const int department = TextLimit(QStringLiteral("pactinfo"), QStringLiteral("zrbm"));
    QVERIFY(onModal([&] { f.main->Command(QStringLiteral("Menu_htgl_editzrbm"))->trigger(); },
                    [&](QWidget *w) {
                        auto *window = qobject_cast<Tfrmeditzrbmbatch *>(w);
                        QVERIFY(window);
                        paste(window->Cmbzrbm, QString(department, u'部'));
                        QCOMPARE(window->Cmbzrbm->currentText(), QString(department, u'部'));
                        window->BtnSave->click();
                    }));
    QCOMPARE(f.env.scalar(QStringLiteral("select group_concat(length(zrbm)) from pactinfo")),
             QStringLiteral("%1,%1").arg(department));

    // A category chain down to the last level, its deepest name at the limit.
    f.env.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                              "insert into htfl (id, htfl_name, pyjm, pid, haschild) "
                              "select i, '分类'||i, 'FL'||i, i-1, i<%1 from n")
                   .arg(kMaxTreeDepth - 1));
    const int name = TextLimit(QStringLiteral("htfl"), QStringLiteral("htfl_name"));
    QVERIFY(onModal([&] { f.main->Command(QStringLiteral("Menu_base_htfl"))->trigger(); },
                    [&](QWidget *w) {
                        auto *window = qobject_cast<TreeWindow *>(w);
                        QVERIFY(window);
                        // The search text names the deepest node of the chain before the add
                        // button is clicked.
                        window->Edtsearch->setText(QStringLiteral("分类%1").arg(kMaxTreeDepth - 1));
                        QVERIFY(onModal([&] { window->BtnAddlb->click(); },
                                        [&](QWidget *d) {
                                            auto *dialog = qobject_cast<TreeNodeDialog *>(d);
                                            QVERIFY(dialog);
                                            paste(dialog->Edtname, QString(name, u'类'));
                                            QCOMPARE(dialog->Edtname->text().size(), name);
                                            dialog->BtnSave->click();
                                        }));
                    }));
    // The new category got id kMaxTreeDepth, lies under the former deepest node, and kept its name
    // at the full limit.
    QCOMPARE(f.env.scalar(QStringLiteral("select id||'|'||length(htfl_name)||'|'||pid from htfl where id=%1")
                              .arg(kMaxTreeDepth)),
             QStringLiteral("%1|%2|%3").arg(kMaxTreeDepth).arg(name).arg(kMaxTreeDepth - 1));

    // A contract and a partner imported with their names at the limits.
    const auto import = [&](ExcelImportWindow &window, const QStringList &header, const QStringList &row) {
        wb::XlsxWriter book;
        for (int c = 0; c < header.size(); ++c) {
            book.setText(0, c, header[c]);
            book.setText(1, c, row[c]);
        }
        const QString path = QDir(f.env.dir()).filePath(QStringLiteral("limits.xlsx"));
        book.save(path);
        f.env.script.paths.enqueue(path);
        window.BitBtn1->click();
        window.Btnok->click();
        // The success message states the number of rows imported, which must be exactly 1.
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    };
    const QString contractName(TextLimit(QStringLiteral("pactinfo"), QStringLiteral("htmc")), u'导');
    Tfrmht_in_excel contracts;
    import(contracts,
           {"合同编号", "合同名称", "收付类型", "金额", "合同状态", "甲方", "乙方", "合同归档", "录入日期",
            "录入人"},
           {"HT-导入", contractName, "收款", "99999999999999.9", "执行中", "甲公司", "乙公司", "否",
            "2024-03-15", "管理员"});
    const QString partnerName(TextLimit(QStringLiteral("wldwzl"), QStringLiteral("dwmc")), u'单');
    Tfrmwldw_in_excel partners;
    import(partners, {"单位编号", "单位名称"}, {"DW-导入", partnerName});
    // The SQL comparison gives 1 only when the stored name equals the whole name.
    QCOMPARE(
        f.env.scalar(QStringLiteral("select htmc='%1' from pactinfo where htbh='HT-导入'").arg(contractName)),
        QStringLiteral("1"));
    QCOMPARE(
        f.env.scalar(QStringLiteral("select dwmc='%1' from wldwzl where dwbh='DW-导入'").arg(partnerName)),
        QStringLiteral("1"));

    // 数据备份, then 数据恢复 of that backup: it restores, every row with it.
    const QString folder = QDir(f.env.dir()).filePath(QStringLiteral("bak"));
    QVERIFY(QDir().mkpath(folder));
    // Counts the rows of the seven tables filled above; the restore must bring these counts back
    // exactly.
    const auto rows = [&f] {
        QStringList counts;
        for (const char *table : {"pactinfo", "sfkjl", "htbgqk", "htwyqk", "htspqk", "htfl", "wldwzl"})
            counts << f.env.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        return counts;
    };
    const QStringList filled = rows();
    // Yes is queued before the backup window opens, to answer a question the backup may show.
    f.env.script.answers.enqueue(ui::Answer::Yes);
    QVERIFY(onModal([&] { f.main->Command(QStringLiteral("Menu_data_backup"))->trigger(); },
                    [&](QWidget *w) {
                        auto *window = qobject_cast<Tfrmdatabackup *>(w);
                        QVERIFY(window);
                        // The folder is given with its trailing separator, as the folder dialog
                        // would leave it.
                        window->BackPathEdt->setText(folder + QLatin1Char('/'));
                        window->BackBtn->click();
                    }));
    // The backup file is named after the pinned today, which is how the test knows which file to
    // restore.
    const QString file =
        QDir(folder).filePath(QStringLiteral("lzdeal%1.bak").arg(Today.toString(u"yyyyMMdd")));
    QVERIFY2(f.env.script.lastBox().text.startsWith(QStringLiteral("数据已成功备份为")),
             qPrintable(f.env.script.lastBox().text));
    // The live rows change after the backup; the restore brings back the backup's.
    f.env.exec(QStringLiteral("delete from sfkjl"));
    f.env.script.answers.enqueue(ui::Answer::Yes);
    QVERIFY(onModal([&] { f.main->Command(QStringLiteral("Menu_data_restore"))->trigger(); },
                    [&](QWidget *w) {
                        auto *window = qobject_cast<Tfrmdatarestore *>(w);
                        QVERIFY(window);
                        window->RestorePathEdt->setText(file);
                        window->BackBtn->click();
                    }));
    QVERIFY2(f.env.script.lastBox().text.startsWith(QStringLiteral("数据恢复成功！")),
             qPrintable(f.env.script.lastBox().text));
    // The restore ended the program exactly once, as the script counts it, so the data module is
    // reopened before the counts are read again.
    QCOMPARE(f.env.script.terminations, 1);
    f.env.openDataModule();
    QCOMPARE(rows(), filled);
}

// QTEST_MAIN provides main() and runs every test slot. The included moc file is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEditorLimits)
#include "tst_editorlimits.moc"
