// Every stored text at its editor's limit and every amount at its largest goes through every door
// whole: typed and pasted into its editor and saved, shown in the grids, exported to a workbook,
// imported, backed up and restored. The values come from the column table, the editors from the
// windows themselves, so a new column is walked without a new line.

#include "fieldvalues.h"
#include "testenv.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/ht_in_excel.h"
#include "core/excelimport.h"
#include "core/lzdata.h"
#include "frames/excelimportwindow.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/gridexport.h"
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
#include <QHelpEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <limits>
#include <optional>

namespace
{

const QDate Today(2024, 3, 15);

// A value as it was saved through a door: its column's rule and its text (an amount: its typed
// text, and the column and text of a walked value that finds its row).
struct Walked {
    ColumnRule rule;
    QString value;
    QString rowColumn = {};
    QString rowValue = {};
};

// Notes on each walked amount a walked text of its table that finds its row.
void findRowsOfAmounts(QList<Walked> &walked)
{
    for (Walked &amount : walked)
        for (const Walked &text : std::as_const(walked))
            if (amount.rule.kind == ColumnRule::Amount && text.rule.kind == ColumnRule::Text &&
                text.rule.table == amount.rule.table && amount.rowColumn.isEmpty()) {
                amount.rowColumn = text.rule.column;
                amount.rowValue = text.value;
            }
}

// Where two texts first differ, for a message that does not print thirty thousand characters.
QString difference(const QString &got, const QString &expected)
{
    qsizetype at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return QStringLiteral("%1 characters of %2, first difference at %3: got \"%4\", expected \"%5\"")
        .arg(got.size())
        .arg(expected.size())
        .arg(at)
        .arg(got.mid(at, 20), expected.mid(at, 20));
}

// The value's first characters, which tell it from every other walked value.
QString tagOf(const QString &value)
{
    return value.section(QLatin1Char(' '), 0, 0);
}

// Clicks the button or triggers the action named in window; false when it has neither.
bool press(QWidget *window, const QString &name)
{
    if (auto *action = window->findChild<QAction *>(name)) {
        action->trigger();
        return true;
    }
    if (auto *button = window->findChild<QAbstractButton *>(name)) {
        button->click();
        return true;
    }
    return false;
}

// Presses each of steps in the window the one before opened, and runs fn in the last one. A step
// control=text puts text into a control of the window instead.
bool through(QWidget *window, const QStringList &steps, const std::function<void(QWidget *)> &fn)
{
    if (steps.isEmpty()) {
        fn(window);
        return true;
    }
    if (steps.first().contains(QLatin1Char('='))) {
        QWidget *control = window->findChild<QWidget *>(steps.first().section(QLatin1Char('='), 0, 0));
        if (!control)
            return false;
        setControlText(control, steps.first().section(QLatin1Char('='), 1));
        return through(window, steps.mid(1), fn);
    }
    bool pressed = false;
    bool walked = false;
    const bool opened = onModal([&] { pressed = press(window, steps.first()); },
                                [&](QWidget *modal) { walked = through(modal, steps.mid(1), fn); });
    return pressed && opened && walked;
}

// The editors of window that write a stored text and take what is typed.
QList<QWidget *> storedEditors(QWidget *window)
{
    QList<QWidget *> editors;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->property(StoredColumnProperty).toString().isEmpty() || !w->isVisibleTo(window) ||
            !w->isEnabled() || insideOf(w, window, "QAbstractSpinBox"))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && !edit->isReadOnly())
            editors << w;
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
            editors << w;
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w); memo && !memo->isReadOnly())
            editors << w;
    }
    return editors;
}

const ColumnRule &ruleOfEditor(const QWidget *editor)
{
    const QString key = editor->property(StoredColumnProperty).toString();
    return ColumnRuleOf(key.section(QLatin1Char('.'), 0, 0), key.section(QLatin1Char('.'), 1));
}

// Types the value's first characters into the editor as the user does, then pastes the whole
// value over them; false when the typed characters did not show.
bool typeAndPaste(QWidget *editor, const QString &value)
{
    QWidget *target = editor;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        target = combo->lineEdit();
    target->setFocus();
    const auto selectAll = [target] {
        if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->selectAll();
        else
            qobject_cast<QPlainTextEdit *>(target)->selectAll();
    };
    selectAll();
    QTest::keyClicks(target, value.left(4));
    const bool typed = controlText(editor) == value.left(4);
    QApplication::clipboard()->setText(value);
    selectAll();
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->paste();
    else
        qobject_cast<QPlainTextEdit *>(target)->paste();
    return typed;
}

// The rows of table whose column holds value exactly.
int rowsHolding(const QString &table, const QString &column, const QString &value)
{
    Query q(DM->FDCon1);
    q.addSql(QStringLiteral("select count(*) from %1 where %2 = :text").arg(table, column));
    q.bindValue(QStringLiteral("text"), value);
    q.open();
    return int(q.field(0).asInteger());
}

// The rows of an amount's table found by its row's text whose amount column holds the largest
// amount, read as the program reads it.
int rowsHoldingLargest(const Walked &w)
{
    Query q(DM->FDCon1);
    q.addSql(
        QStringLiteral("select %1 from %2 where %3 = :text").arg(w.rule.column, w.rule.table, w.rowColumn));
    q.bindValue(QStringLiteral("text"), w.rowValue);
    q.open();
    int found = 0;
    for (q.first(); !q.eof(); q.next())
        found += Currency::fromValue(q.field(0).value()) == LargestAmount();
    return found;
}

bool holds(const Walked &w)
{
    return w.rule.kind == ColumnRule::Amount ? rowsHoldingLargest(w) > 0
                                             : rowsHolding(w.rule.table, w.rule.column, w.value) > 0;
}

// The tables a grid's statement names.
QStringList tablesOfGrid(DataGrid *grid)
{
    auto *query = qobject_cast<Query *>(grid->dataSet());
    if (!query)
        return {};
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QStringList tables;
    for (const auto &m : word.globalMatch(query->sql().join(QLatin1Char(' ')).toLower()))
        if (!ColumnRulesOf(m.captured()).isEmpty() && !tables.contains(m.captured()))
            tables << m.captured();
    return tables;
}

// The texts an amount is shown as exactly: with two decimals, with its own, or grouped.
QStringList exactAmountTexts()
{
    const Currency largest = LargestAmount();
    QString grouped = largest.format();
    for (qsizetype at = grouped.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3)
        grouped.insert(at, QLatin1Char(','));
    return {largest.format(), largest.toShortestString(), grouped};
}

// The tool tip of a grid cell, as the mouse resting on it shows it.
QString toolTipOf(DataGrid *grid, int row, int column)
{
    QTableView *view = grid->view();
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

// The exact total of the amounts a grid column shows, when one amount holds it (totals past that
// are another test's).
std::optional<Currency> exactTotal(DataGrid *grid, int column)
{
    const int field = grid->model()->fieldOfColumn(column);
    __int128 units = 0;
    for (int r = 0; r < grid->dataSet()->recordCount(); ++r)
        units += Currency::fromValue(grid->dataSet()->cell(r, field)).units();
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return Currency::fromUnits(qint64(units));
}

} // namespace

class TestFieldWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void editorsSaveTheLimitWhole_data();
    void editorsSaveTheLimitWhole();
    void importsTakeTheLimitWhole_data();
    void importsTakeTheLimitWhole();
    void gridsShowTheLimitWhole_data();
    void gridsShowTheLimitWhole();
    void backupAndRestoreKeepEveryValueWhole();

private:
    // The walked values still stored, of the column key.
    QList<Walked> storedValuesOf(const QString &key) const;
    // Checks every column of grid that shows a walked column, on screen, in its footer and exported;
    // how many.
    int checkGrid(QWidget *window, DataGrid *grid, QStringList &faults);

    std::unique_ptr<TestEnv> m_env;
    TfrmMain *m_main = nullptr;
    QList<Walked> m_walked;
    int m_variant = 0;
};

void TestFieldWalk::initTestCase()
{
    m_env = std::make_unique<TestEnv>();
    m_env->openDataModule();
    m_env->script.pinnedToday = Today;
    m_env->exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, money_type, htzt, htsfgd) values "
                               "('HT-1', '一号合同', 100, '人民币', '执行中', 0)"));
    // Every number is typed, none given by the program.
    m_env->exec(QStringLiteral("update baseset set HTID_Add=0, HtbgID_Add=0, SFKID_Add=0, HtwyID_Add=0, "
                               "HtspID_Add=0, TZID_Add=0"));
    m_main = openMainWindow();
}

void TestFieldWalk::cleanupTestCase()
{
    closeMainWindow();
    m_env.reset();
}

QList<Walked> TestFieldWalk::storedValuesOf(const QString &key) const
{
    QList<Walked> values;
    for (const Walked &w : m_walked)
        if (w.rule.key() == key && holds(w))
            values << w;
    return values;
}

void TestFieldWalk::editorsSaveTheLimitWhole_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("steps");
    // What a window needs beyond the walked values, as control=text: a choice from a list, a
    // password.
    QTest::addColumn<QStringList>("given");
    // Whether the window opens a record walked before, which it shows whole.
    QTest::addColumn<bool>("reopened");
    const auto row = [](const char *name, int tab, const QStringList &steps, const QStringList &given = {}) {
        QTest::newRow(name) << tab << steps << given << false;
    };
    const auto again = [](const char *name, int tab, const QStringList &steps,
                          const QStringList &given = {}) {
        QTest::newRow(name) << tab << steps << given << true;
    };
    row("contract form", -1, {"Menu_htgl_add"});
    again("contract form, modify", -1, {"Menu_htgl_modify"});
    again("contract form, copy", -1, {"Menu_htgl_copy"});
    row("payment", 0, {"TBtnsfkjl_Add"});
    row("execution", 1, {"TBtnzxqk_Add"});
    // The value before a change is the contract's; the value after it is walked.
    row("change", 2, {"TBtnhtbg_Add"}, {"Cmbbgxm=合同标的", "Pel_Edit_bgq=旧标的"});
    row("change of the main content", 2, {"TBtnhtbg_Add"}, {"Cmbbgxm=合同主要内容", "Pel_Edit_bgq=旧内容"});
    again("change, modify", 2, {"TBtnhtbg_Edit"}, {"Cmbbgxm=合同主要内容", "Pel_Edit_bgq=旧内容"});
    row("breach", 3, {"TBtnhtwy_Add"});
    row("claim", 4, {"TBtnhtsp_Add"});
    for (const auto &[name, tab, button] : {std::tuple{"payment, modify", 0, "TBtnsfkjl_Edit"},
                                            {"execution, modify", 1, "TBtnzxqk_Edit"},
                                            {"breach, modify", 3, "TBtnhtwy_Edit"},
                                            {"claim, modify", 4, "TBtnhtsp_Edit"}})
        again(name, tab, {button});
    row("batch department", -1, {"Menu_htgl_editzrbm"});
    row("partner", -1, {"Menu_base_dwzl", "TBtnAdd"});
    again("partner, modify", -1, {"Menu_base_dwzl", "TBtnModify"});
    // A node is renamed once found by the name it was added with.
    for (const auto &[name, command, found] :
         {std::tuple{"contract categories", "Menu_base_htfl", "Edtsearch=htfl.htfl_name"},
          {"projects", "Menu_base_xmgl", "Edtsearch=xmgl.xm_name"},
          {"partner categories", "Menu_base_dwfl", "Edtsearch=dwfl.fl_name"}}) {
        row(name, -1, {command, "BtnAddlb"});
        again(qPrintable(name + QStringLiteral(", rename")), -1, {command, found, "BtnEdtlb"});
    }
    for (const char *command :
         {"Menu_base_htzxqkset", "Menu_base_htxs", "Menu_base_zxfsset", "Menu_base_jsfsset",
          "Menu_base_moneyset", "Menu_base_departset", "Menu_base_zrrset", "Menu_base_ywyset"}) {
        row(command, -1, {command, "TBtnAdd"});
        again(qPrintable(command + QStringLiteral(", modify")), -1, {command, "TBtnModify"});
    }
    row("company", -1, {"Menu_base_gsxxedit"});
    again("company, again", -1, {"Menu_base_gsxxedit"});
    row("custom fields", -1, {"Menu_base_zdy", "ModifyBtn"});
    again("custom fields, again", -1, {"Menu_base_zdy", "ModifyBtn"});
    row("notice", -1, {"Menu_system_tongzhi", "TBtnAdd_tx"});
    again("notice, modify", -1, {"Menu_system_tongzhi", "TBtnEdit_tx"});
    row("operators", -1, {"Menu_system_czy_add_edit"}, {"PassEdt=pw1234"});
    row("settings", -1, {"Menu_system_xtcs_set"});
    again("settings, again", -1, {"Menu_system_xtcs_set"});
    row("post and area codes", -1, {"Menu_tools_ybqh", "AddBtn"});
    // The shipped rows come first: the row modified is one of them.
    row("post and area codes, modify", -1, {"Menu_tools_ybqh", "EditBtn"});
}

void TestFieldWalk::editorsSaveTheLimitWhole()
{
    QFETCH(int, tab);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, given);
    QFETCH(bool, reopened);
    if (tab >= 0)
        m_main->PageControl1->setCurrentIndex(tab);
    const int variant = ++m_variant;
    QList<Walked> entered;
    QStringList faults;
    QStringList said;
    int reshown = 0;
    const bool reached = through(m_main, steps, [&](QWidget *window) {
        QStringList givenNames;
        for (const QString &g : given) {
            givenNames << g.section(QLatin1Char('='), 0, 0);
            QWidget *control = window->findChild<QWidget *>(givenNames.last());
            QVERIFY2(control, qPrintable(givenNames.last()));
            const QString text = g.section(QLatin1Char('='), 1);
            if (auto *combo = qobject_cast<QComboBox *>(control)) {
                const int index = combo->findText(text);
                QVERIFY2(index >= 0, qPrintable(text));
                combo->setCurrentIndex(index);
                emit combo->activated(index);
                emit combo->textActivated(text);
            } else {
                setControlText(control, text);
            }
        }
        QHash<QWidget *, QString> values;
        for (QWidget *editor : storedEditors(window)) {
            // A record opened again shows what was walked into it whole.
            const QString shown = controlText(editor);
            for (const Walked &w : std::as_const(m_walked)) {
                if (w.rule.key() != ruleOfEditor(editor).key() || !shown.startsWith(tagOf(w.value) + u' '))
                    continue;
                ++reshown;
                if (shown != w.value)
                    faults << nameOf(editor) + QStringLiteral(" shows ") + difference(shown, w.value);
            }
            if (!givenNames.contains(editor->objectName()))
                values.insert(editor, LimitText(ruleOfEditor(editor), variant));
        }
        // Twice: a box that fills another from its own text (initials from a name) has had its say.
        for (int pass = 0; pass < 2; ++pass)
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (controlText(it.key()) != it.value() && !typeAndPaste(it.key(), it.value()))
                    faults << nameOf(it.key()) + QStringLiteral(" did not show what was typed");
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString shown = controlText(it.key());
            if (shown != it.value())
                faults << nameOf(it.key()) + QStringLiteral(" holds ") + difference(shown, it.value());
            entered << Walked{ruleOfEditor(it.key()), it.value()};
        }
        for (const ColumnRule &rule : LimitColumns()) {
            if (rule.kind != ColumnRule::Amount)
                continue;
            auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edt") + rule.column);
            if (!edit || edit->isReadOnly() || !edit->isVisibleTo(window))
                continue;
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, LargestAmountText());
            entered << Walked{rule, LargestAmountText()};
        }
        const qsizetype boxes = m_env->script.boxes.size();
        for (const char *save : {"BtnSave", "Btnok", "SureBtn", "SaveBtn", "AddBtn", "BtnOk", "BitBtn1"})
            if (press(window, QLatin1String(save)))
                break;
        for (qsizetype b = boxes; b < m_env->script.boxes.size(); ++b)
            said << m_env->script.boxes[b].text.left(200);
    });
    QVERIFY2(reached, "the window did not open");
    QVERIFY2(!reopened || reshown > 0, "the window shows none of the values walked into it before");
    QVERIFY2(!entered.isEmpty(), "the window has no stored editor");
    findRowsOfAmounts(entered);
    for (const Walked &w : entered) {
        if (!holds(w))
            faults << w.rule.key() + QStringLiteral(" is not stored whole (") + tagOf(w.value) +
                          QLatin1Char(')');
        m_walked << w;
    }
    if (!faults.isEmpty())
        faults << QStringLiteral("the save said: ") + said.join(QStringLiteral(" / "));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestFieldWalk::gridsShowTheLimitWhole_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("main window") << QStringList();
    for (const char *command :
         {"Menu_base_dwzl",    "Menu_system_tongzhi", "Menu_system_czy_add_edit", "Menu_base_zdy",
          "Menu_tools_ybqh",   "Menu_Httj_htsfkmx",   "Menu_Httj_htsfkhz",        "Menu_Httj_wldwhz",
          "Menu_Httj_ywyhz",   "Menu_Httj_htzxqk",    "Menu_Httj_htbgqk",         "Menu_Httj_htwyqk",
          "Menu_Httj_htspqk",  "Menu_Httj_httx",      "Menu_base_htzxqkset",      "Menu_base_htxs",
          "Menu_base_zxfsset", "Menu_base_jsfsset",   "Menu_base_moneyset",       "Menu_base_departset",
          "Menu_base_zrrset",  "Menu_base_ywyset"})
        QTest::newRow(command) << QStringList{command};
}

int TestFieldWalk::checkGrid(QWidget *window, DataGrid *grid, QStringList &faults)
{
    const QStringList tables = tablesOfGrid(grid);
    const QString where = nameOf(window) + QLatin1Char('/') + nameOf(grid) + QLatin1Char('/');
    DataSetModel *model = grid->model();
    // The workbook the grid exports to, read by openpyxl: each column's cells under its title.
    const QString book = QDir(m_env->dir()).filePath(nameOf(window) + nameOf(grid) + QStringLiteral(".xlsx"));
    m_env->script.paths.enqueue(book);
    GridExport job;
    job.grid = grid;
    job.dataSet = grid->dataSet();
    ExportGridToWorkbook(job);
    const std::optional<QJsonObject> read = readWithOpenpyxl(book);
    if (!read) {
        faults << where + QStringLiteral(" exported nothing openpyxl reads");
        return 0;
    }
    QHash<QString, int> sheetColumnOf;
    QHash<int, QList<QJsonValue>> sheetColumns;
    for (const QJsonValue cell : (*read)[QStringLiteral("cells")].toArray()) {
        const QJsonObject c = cell.toObject();
        const int column = c[QStringLiteral("column")].toInt();
        if (c[QStringLiteral("row")].toInt() == 0)
            sheetColumnOf.insert(c[QStringLiteral("value")].toString(), column);
        else
            sheetColumns[column] << c[QStringLiteral("value")];
    }
    int checked = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const QString title = model->columnTitle(c);
        const QList<QJsonValue> sheet = sheetColumns.value(sheetColumnOf.value(title, -1));
        const QString at = where + title + QStringLiteral(": ");
        const auto shows = [&](const std::function<bool(const QString &)> &match) {
            for (int r = 0; r < model->rowCount(); ++r)
                if (match(model->displayText(r, c)))
                    return r;
            return -1;
        };
        // The walked values of the field in each table the statement names; the grid shows the
        // table whose values its rows show.
        QList<Walked> values;
        for (const QString &table : tables) {
            const QList<Walked> stored =
                storedValuesOf(table + QLatin1Char('.') + model->columnField(c).toLower());
            if (stored.isEmpty())
                continue;
            if (stored.first().rule.kind == ColumnRule::Amount ||
                std::any_of(stored.cbegin(), stored.cend(), [&](const Walked &w) {
                    return shows([&](const QString &text) {
                               return text.startsWith(tagOf(w.value) + u' ');
                           }) >= 0;
                }))
                values = stored;
        }
        if (values.isEmpty())
            continue;
        ++checked;
        if (values.first().rule.kind == ColumnRule::Amount && !grid->footerText(c).isEmpty()) {
            const std::optional<Currency> total = exactTotal(grid, c);
            if (total && !grid->footerText(c).contains(total->format()))
                faults << at + QStringLiteral("the footer shows ") + grid->footerText(c) +
                              QStringLiteral(" for a total of ") + total->format();
        }
        // A list of some rows (those with records, say) shows only some of the values.
        for (const Walked &w : std::as_const(values)) {
            if (w.rule.kind == ColumnRule::Amount) {
                if (shows([](const QString &text) { return exactAmountTexts().contains(text); }) < 0)
                    faults << at + QStringLiteral("no row shows ") + LargestAmount().format();
                if (std::none_of(sheet.cbegin(), sheet.cend(), [](const QJsonValue &v) {
                        return v.toDouble() == LargestAmountText().toDouble();
                    }))
                    faults << at + QStringLiteral("the workbook holds no ") + LargestAmountText();
                continue;
            }
            const int row =
                shows([&](const QString &text) { return text.startsWith(tagOf(w.value) + u' '); });
            if (row < 0)
                continue;
            // A line is shown whole; a memo at least to the end of its first line.
            const QString shown = model->displayText(row, c);
            const QString start = IsMemoColumn(w.rule) ? w.value.section(QLatin1Char('\n'), 0, 0) : w.value;
            if (!w.value.startsWith(shown) || !shown.startsWith(start))
                faults << at + QStringLiteral("shows ") + difference(shown, w.value);
            // A cell its column cuts shows the same in its tool tip.
            if (grid->view()->isVisible() && grid->isCellTextCut(row, c)) {
                const QString tip = toolTipOf(grid, row, c);
                if (!w.value.startsWith(tip) || !tip.startsWith(start))
                    faults << at + QStringLiteral("the tool tip shows ") + difference(tip, w.value);
            }
            if (std::none_of(sheet.cbegin(), sheet.cend(),
                             [&](const QJsonValue &v) { return v.toString() == w.value; }))
                faults << at + QStringLiteral("the workbook holds no whole ") + tagOf(w.value);
        }
    }
    return checked;
}

void TestFieldWalk::gridsShowTheLimitWhole()
{
    QFETCH(QStringList, steps);
    int checked = 0;
    QStringList faults;
    const auto inWindow = [&](QWidget *window) {
        for (DataGrid *grid : window->findChildren<DataGrid *>())
            if (grid->dataSet() && grid->dataSet()->active() && !grid->dataSet()->isEmpty())
                checked += checkGrid(window, grid, faults);
    };
    if (steps.isEmpty()) {
        // The record tabs show the records of the contract they were added to.
        for (int tab = 0; tab < 5; ++tab)
            m_main->PageControl1->setCurrentIndex(tab);
        inWindow(m_main);
    } else {
        QVERIFY2(through(m_main, steps, inWindow), "the window did not open");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY2(checked > 0, "no grid shows a walked column");
}

void TestFieldWalk::importsTakeTheLimitWhole_data()
{
    QTest::addColumn<int>("which");
    // Columns whose cell is one of a few words, as column=word.
    QTest::addColumn<QStringList>("given");
    QTest::newRow("contracts") << 0 << QStringList{"sfklx=收款"};
    QTest::newRow("partners") << 1 << QStringList();
}

void TestFieldWalk::importsTakeTheLimitWhole()
{
    QFETCH(int, which);
    QFETCH(QStringList, given);
    const ImportDescription &description = which == 0 ? ContractImport() : PartnerImport();
    const int variant = ++m_variant;
    wb::XlsxWriter book;
    QList<Walked> imported;
    int column = 0;
    for (const ImportColumn &c : description.columns) {
        const ColumnRule &rule = ColumnRuleOf(QLatin1String(description.table), QLatin1String(c.column));
        book.setText(0, column, c.headers.first());
        QString cell;
        switch (c.kind) {
        case ImportColumn::Text:
        case ImportColumn::Hook:
            cell = LimitText(rule, variant);
            break;
        case ImportColumn::Amount:
            cell = LargestAmountText();
            break;
        case ImportColumn::Date:
            cell = Today.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case ImportColumn::YesNo:
            cell = QStringLiteral("是");
            break;
        }
        for (const QString &g : given)
            if (g.section(QLatin1Char('='), 0, 0) == QLatin1String(c.column))
                cell = g.section(QLatin1Char('='), 1);
        book.setText(1, column++, cell);
        if (c.kind == ImportColumn::Text || c.kind == ImportColumn::Amount)
            imported << Walked{rule, cell};
    }
    const QString path = QDir(m_env->dir()).filePath(QStringLiteral("import%1.xlsx").arg(which));
    book.save(path);
    std::unique_ptr<ExcelImportWindow> window;
    if (which == 0)
        window = std::make_unique<Tfrmht_in_excel>();
    else
        window = std::make_unique<Tfrmwldw_in_excel>();
    m_env->script.paths.enqueue(path);
    window->BitBtn1->click();
    window->Btnok->click();
    QCOMPARE(m_env->script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    findRowsOfAmounts(imported);
    QStringList faults;
    for (const Walked &w : imported) {
        if (!holds(w))
            faults << w.rule.key() + QStringLiteral(" is not stored whole");
        m_walked << w;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestFieldWalk::backupAndRestoreKeepEveryValueWhole()
{
    QVERIFY(!m_walked.isEmpty());
    QList<Walked> stored;
    for (const Walked &w : std::as_const(m_walked))
        if (holds(w))
            stored << w;
    const QString folder = QDir(m_env->dir()).filePath(QStringLiteral("bak"));
    QVERIFY(QDir().mkpath(folder));
    {
        Tfrmdatabackup w;
        w.show();
        w.BackPathEdt->setText(folder + QLatin1Char('/'));
        w.BackBtn->click();
    }
    QVERIFY2(m_env->script.lastBox().text.startsWith(QStringLiteral("数据已成功备份为")),
             qPrintable(m_env->script.lastBox().text));
    // The live rows change after the backup; the restore brings back the backup's.
    for (const Walked &w : std::as_const(stored))
        if (w.rule.kind == ColumnRule::Text)
            m_env->exec(QStringLiteral("update %1 set %2 = substr(%2, 1, length(%2) - 1) where %2 = :text")
                            .arg(w.rule.table, w.rule.column),
                        w.value);
    closeMainWindow();
    m_main = nullptr;
    {
        Tfrmdatarestore w;
        w.show();
        w.RestorePathEdt->setText(
            QDir(folder).filePath(QStringLiteral("lzdeal%1.bak").arg(Today.toString(u"yyyyMMdd"))));
        w.BackBtn->click();
    }
    QVERIFY2(m_env->script.lastBox().text.startsWith(QStringLiteral("数据恢复成功！")),
             qPrintable(m_env->script.lastBox().text));
    m_env->openDataModule();
    QStringList faults;
    for (const Walked &w : std::as_const(stored))
        if (!holds(w))
            faults << w.rule.key() + QStringLiteral(" did not come back whole (") + tagOf(w.value) +
                          QLatin1Char(')');
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestFieldWalk)
#include "tst_fieldwalk.moc"
