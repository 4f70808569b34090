// The query lists on their one frame: filters, red rows, footers, the search windows and their
// bound conditions, export and print read back; rows and sums checked against the database.

#include "testenv.h"

#include "gridcells.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/lzdata.h"
#include "frames/querylist.h"
#include "frames/reportprint.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/decimal/units.h"
#include "platform/report/preview.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "queries/amountunits.h"
#include "queries/htsfkhztj.h"
#include "queries/htsfkmxtj.h"
#include "queries/httx.h"
#include "queries/htzhsearch.h"
#include "queries/recordlists.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <sqlcipher/sqlite3.h>

namespace
{

// Entries of a search window: control name to text; "Check1=2024-01-01..2024-02-01" ticks a
// date box and sets its pickers; "exact" chooses 精确查询.
using Entries = QMap<QString, QString>;

// What a grid shows in the cell of row and field, and under field's column.
int gridColumn(DataGrid *grid, const QString &field)
{
    // Walks the model's columns left to right and returns the first one whose bound field name
    // equals field, or -1 when the grid shows no column for it; listsDrawEachCellWholeOrMarked
    // checks for -1 before using the result.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->columnField(c) == field)
            return c;
    // Callers that pass this straight on, such as shownCell and shownFooter, assume the field is
    // on the grid; only the narrowing test guards against -1.
    return -1;
}
QString shownCell(DataGrid *grid, int row, const QString &field)
{
    // Reads the text as the model formats it, by row index in the data set's current order, so
    // after setIndexFieldNames the same row number can name a different record.
    return grid->model()->displayText(row, gridColumn(grid, field));
}
QString shownFooter(DataGrid *grid, const QString &field)
{
    // The footer is looked up by the same column lookup, so a sum checked here is the one drawn
    // under that field's column.
    return grid->footerText(gridColumn(grid, field));
}
// What a grid draws of a figure at its column's width: all of it or only "#", never a part.
bool wholeOrNotAtAll(const QString &drawn, const QString &whole)
{
    // Accepts the exact text, or any non-empty run made only of '#' of whatever length; e.g. "###"
    // for "1000.00" passes, while "1000" or an empty string fails, so a clipped figure never
    // passes.
    return drawn == whole || (!drawn.isEmpty() && drawn == QString(drawn.size(), QLatin1Char('#')));
}

// One value of a statement with ?1 bound to value; nothing when the engine refuses it.
std::optional<qint64> evaluate(sqlite3 *db, const QString &sql, const QVariant &value)
{
    // On a statement the engine cannot prepare, the function returns before anything is bound or
    // stepped, so no statement is left to finalize.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return std::nullopt;
    // Only double and 64-bit integer variants are bound; any other type leaves ?1 unbound, which
    // SQLite reads as NULL.
    if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(st, 1, value.toDouble());
    else if (value.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(st, 1, value.toLongLong());
    // The result is set only when a row comes back and its first column is an integer; an error,
    // text, real or NULL result all give an empty optional, which is how a refused units() shows
    // up in the callers.
    std::optional<qint64> result;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
        result = sqlite3_column_int64(st, 0);
    // Reached on every path after a successful prepare, so the statement is finalized whether
    // stepping succeeded or not.
    sqlite3_finalize(st);
    return result;
}

// Each test builds its own Fixture: a fresh environment with report templates, a pinned day and
// one query list window at a time, torn down when the test returns.
struct Fixture {
    TestEnv env;
    // Owns the open list; open() replaces it, which destroys any window opened earlier in the same
    // test.
    std::unique_ptr<QueryListWindow> list;

    Fixture()
    {
        // The report folder is made and filled with the shipped .rmf templates before the data
        // module opens, so printing and the designer find a template for each list.
        QDir().mkpath(env.dir() + QStringLiteral("/report"));
        const QDir shipped(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));
        for (const QString &f : shipped.entryList({QStringLiteral("*.rmf")}))
            QFile::copy(shipped.filePath(f), env.dir() + QStringLiteral("/report/") + f);
        env.openDataModule();
        // Every date default in these tests follows this day: searchPresets expects the end picker
        // on 2024-03-15, and payments() puts SF-3 on it and SF-5 on the day after.
        env.script.pinnedToday = QDate(2024, 3, 15);
        // Called here and again in the destructor, so each test starts and ends with the same
        // global state, including the summary search-mode flags checked in
        // summarySearchKeepsWholeTotals.
        resetGlobals();
    }
    ~Fixture()
    {
        // The window is destroyed first, before resetGlobals and before the environment members
        // are torn down after this body.
        list.reset();
        resetGlobals();
    }

    // Inserts a pactinfo row with fixed category 工程类, parties 岚舟公司/建安公司, salesperson 张三 and
    // signing date 2024-01-05. htje and htsfgd go in unquoted, so callers pass numbers or NULL.
    // extra is "column=value" with the value as raw SQL; "end_date='2024-03-20'" adds ", end_date"
    // to the column list and ", '2024-03-20'" to the values.
    void contract(const QString &htbh, const QString &htmc, const QString &sfklx, const QString &htje,
                  const QString &htsfgd, const QString &extra = {})
    {
        env.exec(
            QStringLiteral("insert into pactinfo (htbh, htmc, sfklx, htje, htsfgd, htfl, htjf, htyf, ywy, "
                           "htqdrq%1) values (%2, %3, %4, %5, %6, '工程类', '岚舟公司', '建安公司', '张三', "
                           "'2024-01-05'%7)")
                .arg(extra.isEmpty() ? QString()
                                     : QStringLiteral(", ") + extra.section(QLatin1Char('='), 0, 0),
                     sqlQuoted(htbh), sqlQuoted(htmc), sqlQuoted(sfklx), htje, htsfgd,
                     extra.isEmpty() ? QString()
                                     : QStringLiteral(", ") + extra.section(QLatin1Char('='), 1)));
    }
    // Inserts one receipt or payment record with settlement 转账; the amounts go in unquoted, while
    // number, date and note are quoted by sqlQuoted, so an omitted note is stored as an empty
    // string.
    void record(const QString &htbh, const QString &sfbh, const QString &fpje, const QString &sjje,
                const QString &sfrq, const QString &bz = {})
    {
        env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, sfrq, bz, jsfs) values "
                                "(%1, %2, %3, %4, %5, %6, '转账')")
                     .arg(sqlQuoted(htbh), sqlQuoted(sfbh), fpje, sjje, sqlQuoted(sfrq), sqlQuoted(bz)));
    }

    // Two receipts contracts, a payment, one of another type, one without records, an orphan record.
    void payments()
    {
        // The quote inside the name lets searches check that a typed quote is taken as a value;
        // htsfgd 0 makes HT-1 the only unarchived contract.
        contract(QStringLiteral("HT-1"), QStringLiteral("办公楼'装修"), QStringLiteral("收款"), "1000", "0");
        contract(QStringLiteral("HT-2"), QStringLiteral("设备采购"), QStringLiteral("付款"), "500.5", "1");
        // A name holding % and _ tests literal matching of LIKE wildcards, and htsfgd NULL leaves
        // HT-3 out of both the archived and unarchived filters.
        contract(QStringLiteral("HT-3"), QStringLiteral("50%_预付"), QStringLiteral("其他"), "80", "NULL");
        contract(QStringLiteral("HT-4"), QStringLiteral("无记录"), QStringLiteral("收款"), "70", "1");
        // Three records of 0.10 each total 0.30 for HT-1, a sum that binary floating point would
        // not give exactly.
        record(QStringLiteral("HT-1"), QStringLiteral("SF-1"), "0.1", "0.1", QStringLiteral("2024-01-01"));
        record(QStringLiteral("HT-1"), QStringLiteral("SF-2"), "0.1", "0.1", QStringLiteral("2024-02-10"),
               QStringLiteral("含'引号"));
        record(QStringLiteral("HT-1"), QStringLiteral("SF-3"), "0.1", "0.1", QStringLiteral("2024-03-15"));
        record(QStringLiteral("HT-2"), QStringLiteral("SF-4"), "200", "150.25", QStringLiteral("2023-12-31"),
               QStringLiteral("100%完成"));
        // Type 其他 keeps SF-5 out of the 收款 and 付款 filters, and its date, the day after the pinned
        // today, makes it the newest record in the lists.
        record(QStringLiteral("HT-3"), QStringLiteral("SF-5"), "10", "20", QStringLiteral("2024-03-16"),
               QStringLiteral("a_b"));
        // A record whose contract does not exist; SF-6 appears in no expected list, since the
        // lists join records to contracts.
        record(QStringLiteral("HT-9"), QStringLiteral("SF-6"), "1", "1", QStringLiteral("2024-01-01"));
    }

    // The window is shown before it is returned; the raw pointer stays valid only until the next
    // open() or the fixture's end.
    QueryListWindow *open(const QueryList &description)
    {
        list = std::make_unique<QueryListWindow>(description);
        list->show();
        return list.get();
    }
    // One column of every listed row, in the list's order.
    QString column(const QString &field) const
    {
        // Reads FDQuery8, the data set behind the list windows; "<closed>" differs from the empty
        // string an open data set with no rows gives, so a closed query cannot pass as an empty
        // result.
        DataSet *ds = DM->FDQuery8;
        if (!ds->active())
            return QStringLiteral("<closed>");
        QStringList values;
        // Reads by row index, without moving the current record, in whatever order the data set is
        // sorted at the time.
        for (int row = 0; row < ds->recordCount(); ++row)
            values << ds->cellText(row, ds->fieldIndex(field));
        return values.join(QLatin1Char(','));
    }
    // Clicks the named radio button, which runs the list's own filter; the name must exist in the
    // window.
    void filter(const QString &name) { list->findChild<QRadioButton *>(name)->click(); }

    // Opens the list's search window, fills it and searches; false when the window stayed open.
    bool search(const Entries &entries)
    {
        // whenModal registers a handler for the next modal window, and BtnSearch->click() below
        // opens it; the handler fills it and records whether pressing search closed it.
        bool closed = false;
        whenModal([&](QWidget *w) {
            // A failing QVERIFY inside the lambda only returns from the handler; the test still
            // fails once control comes back.
            QVERIFY(qobject_cast<SearchWindow *>(w));
            QCOMPARE(w->windowTitle(), QStringLiteral("查询"));
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                // The "exact" key ticks Opt2 (精确查询); its value is ignored.
                if (it.key() == QLatin1String("exact")) {
                    w->findChild<QRadioButton *>(QStringLiteral("Opt2"))->setChecked(true);
                } else if (auto *check = w->findChild<QCheckBox *>(it.key())) {
                    check->setChecked(true);
                    const QStringList range = it.value().split(QStringLiteral(".."));
                    const QString suffix = it.key().mid(5);
                    const QString p1 = suffix.isEmpty() || suffix == QLatin1String("1")
                                           ? QStringLiteral("DTP1")
                                           : QStringLiteral("DTP1") + suffix;
                    const QString p2 = suffix.isEmpty() || suffix == QLatin1String("1")
                                           ? QStringLiteral("DTP2")
                                           : QStringLiteral("DTP2") + suffix;
                    w->findChild<DatePicker *>(p1)->setDate(QDate::fromString(range[0], Qt::ISODate));
                    w->findChild<DatePicker *>(p2)->setDate(QDate::fromString(range[1], Qt::ISODate));
                } else {
                    QWidget *control = w->findChild<QWidget *>(it.key());
                    QVERIFY2(control, qPrintable(it.key()));
                    // A fixed-list combo box is set by its item text, so that text must be one of
                    // its items; editable combos and line edits get typed text through
                    // setControlText.
                    if (auto *box = qobject_cast<QComboBox *>(control); box && !box->isEditable())
                        box->setCurrentText(it.value());
                    else
                        setControlText(control, it.value());
                }
            }
            // The window stays open when the search is not accepted; it is closed here so the
            // modal loop ends and BtnSearch->click() returns.
            w->findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
            closed = !w->isVisible();
            if (!closed)
                w->close();
        });
        // Returns only after the handler above has run and the modal window has closed.
        list->BtnSearch->click();
        return closed;
    }
};

} // namespace

// Each slot builds its own Fixture and data; the _data slots supply the rows that the matching
// slot reads with QFETCH, one run per row.
class TestQueries : public QObject
{
    Q_OBJECT
private slots:
    void detailFilters_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("sfbh");
        // Rows are listed newest first: SF-5 (2024-03-16) leads and SF-1 (2024-01-01) ends, and
        // the orphan SF-6 is never listed.
        QTest::newRow("全部") << "Rdo_All"
                              << "SF-5,SF-4,SF-3,SF-2,SF-1";
        QTest::newRow("收款") << "Rdo_SK"
                              << "SF-3,SF-2,SF-1";
        QTest::newRow("付款") << "Rdo_FK"
                              << "SF-4";
    }
    void detailFilters()
    {
        QFETCH(QString, radio);
        QFETCH(QString, sfbh);
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        // A freshly opened detail list shows every record, with 全部 checked.
        QCOMPARE(f.column("sfbh"), QStringLiteral("SF-5,SF-4,SF-3,SF-2,SF-1"));
        QVERIFY(f.list->findChild<QRadioButton *>(QStringLiteral("Rdo_All"))->isChecked());
        f.filter(radio);
        QCOMPARE(f.column("sfbh"), sfbh);
        // The footer sums the listed rows to the cent, as the database does in integer cents.
        const QString where = radio == "Rdo_All"  ? QString()
                              : radio == "Rdo_SK" ? "and sfklx='收款'"
                                                  : "and sfklx='付款'";
        // The expected sum is taken in integer cents so the database adds exactly; "where 1" lets
        // the optional "and sfklx=..." follow. For 全部: 0.1×3 + 200 + 10 → 21030 cents → "210.30";
        // for 收款 it is "0.30".
        const QString cents = f.env.scalar(
            "select sum(cast(round(fpje*100) as integer)) from sfkjl join pactinfo using (htbh) where 1 " +
            where);
        // Column 7 carries the invoiced-amount footer, column 0 the caption and column 1 the row
        // count, e.g. 3 for 收款.
        QCOMPARE(f.list->DBGridEh1->footerText(7), QString::number(cents.toLongLong() / 100.0, 'f', 2));
        QCOMPARE(f.list->DBGridEh1->footerText(0), QStringLiteral("合计："));
        QCOMPARE(f.list->DBGridEh1->footerText(1), QString::number(sfbh.split(',').size()));
        // Refresh puts the filter back on 全部 and lists every record again.
        f.list->BtnRefresh->click();
        QVERIFY(f.list->findChild<QRadioButton *>(QStringLiteral("Rdo_All"))->isChecked());
        QCOMPARE(f.column("sfbh"), QStringLiteral("SF-5,SF-4,SF-3,SF-2,SF-1"));
    }

    void receiptRowsAreRed()
    {
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        QAbstractItemModel *model = f.list->DBGridEh1->model();
        // Checks three columns of every row, so the colour covers the whole row rather than one
        // cell.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column : {0, 5, 15}) {
                // Column 5 holds the type; in payments() only HT-1 is 收款, so receipt rows and HT-1
                // rows must coincide.
                const bool receipt = model->index(row, 5).data().toString() == QStringLiteral("收款");
                QVERIFY(receipt == (model->index(row, 0).data().toString() == QStringLiteral("HT-1")));
                // Receipt rows are drawn in pure red; other rows carry no foreground colour, which
                // reads back as an invalid QColor.
                QCOMPARE(model->index(row, column).data(Qt::ForegroundRole).value<QColor>(),
                         receipt ? QColor(255, 0, 0) : QColor());
            }
    }

    void detailSearch_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("sfbh");
        // Every run first filters to 付款, so a search with nothing entered listing SF-5 (type 其他)
        // shows that a search ignores the radio filter.
        QTest::newRow("nothing lists all") << Entries{} << "SF-5,SF-4,SF-3,SF-2,SF-1";
        // "t-2" matches HT-2 in the middle and regardless of letter case.
        QTest::newRow("fuzzy number") << Entries{{"Edthtbh", "t-2"}} << "SF-4";
        QTest::newRow("exact number part") << Entries{{"Edthtbh", "HT"}, {"exact", ""}} << "";
        // The surrounding blanks are trimmed, so the exact match still finds HT-1's three records.
        QTest::newRow("exact number") << Entries{{"Edthtbh", " HT-1 "}, {"exact", ""}} << "SF-3,SF-2,SF-1";
        QTest::newRow("quote is a value") << Entries{{"Edtbz", "含'"}} << "SF-2";
        QTest::newRow("quote in name") << Entries{{"Edthtmc", "楼'装"}} << "SF-3,SF-2,SF-1";
        QTest::newRow("percent is literal") << Entries{{"Edthtmc", "50%"}} << "SF-5";
        // Only SF-4's note "100%完成" holds a percent sign, so % matches itself rather than any
        // text.
        QTest::newRow("percent only") << Entries{{"Edtbz", "%"}} << "SF-4";
        QTest::newRow("underscore is literal") << Entries{{"Edtbz", "_"}} << "SF-5";
        QTest::newRow("blanks are empty") << Entries{{"Edthtmc", "   "}} << "SF-5,SF-4,SF-3,SF-2,SF-1";
        // 全部 here means 收款 or 付款: SF-5, of type 其他, is left out.
        QTest::newRow("type 全部") << Entries{{"Cmbsflx", "全部"}} << "SF-4,SF-3,SF-2,SF-1";
        QTest::newRow("type 付款") << Entries{{"Cmbsflx", "付款"}} << "SF-4";
        QTest::newRow("archive 全部") << Entries{{"Cmbsfgd", "全部"}} << "SF-4,SF-3,SF-2,SF-1";
        // Only HT-1 has htsfgd 0; HT-3's NULL matches neither 未归档 nor 已归档.
        QTest::newRow("archive 未归档") << Entries{{"Cmbsfgd", "未归档"}} << "SF-3,SF-2,SF-1";
        QTest::newRow("archive 已归档") << Entries{{"Cmbsfgd", "已归档"}} << "SF-4";
        QTest::newRow("record settlement") << Entries{{"Cmbjsfs", "转账"}} << "SF-5,SF-4,SF-3,SF-2,SF-1";
        QTest::newRow("party") << Entries{{"Cmbjfdw", "岚舟"}, {"Cmbyfdw", "建安"}}
                               << "SF-5,SF-4,SF-3,SF-2,SF-1";
        // Both ends are inclusive: SF-1 on 2024-01-01 and SF-3 on 2024-03-15 are in, while SF-4
        // (2023-12-31) and SF-5 (2024-03-16) are out.
        QTest::newRow("dates both ends") << Entries{{"Check1", "2024-01-01..2024-03-15"}} << "SF-3,SF-2,SF-1";
        // The two conditions combine: HT-1's records from 2024-02-01 on are SF-3 and SF-2.
        QTest::newRow("dates and number")
            << Entries{{"Check1", "2024-02-01..2024-12-31"}, {"Edthtbh", "HT-1"}} << "SF-3,SF-2";
    }
    void detailSearch()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, sfbh);
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        f.filter(QStringLiteral("Rdo_FK"));
        QVERIFY(f.search(entries));
        QCOMPARE(f.column("sfbh"), sfbh);
        // The search leaves the radio buttons alone; no typed text reaches the statement.
        QVERIFY(f.list->findChild<QRadioButton *>(QStringLiteral("Rdo_FK"))->isChecked());
        // Every trimmed value longer than one character, date ranges aside, must be absent from
        // the statement text, which means each value reaches the engine as a bound parameter;
        // single characters are skipped because they could occur in the SQL anyway.
        const QString statement = DM->FDQuery8->sql().join(QLatin1Char(' '));
        for (const QString &value : entries)
            if (value.trimmed().size() > 1 && !value.contains(QLatin1String("..")))
                QVERIFY2(!statement.contains(value.trimmed()), qPrintable(statement));
        // No message box was raised by any search.
        QVERIFY(f.env.script.boxes.isEmpty());
    }

    void recordLists_data()
    {
        QTest::addColumn<QString>("table");
        // Per table: the column that names a record, a text column with its search control, a date
        // column with its check box, and the number of grid columns.
        QTest::addColumn<QString>("mark"); // the column that names a record
        QTest::addColumn<QString>("text"); // a text column and its search control
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("date"); // a date column and its check box
        QTest::addColumn<QString>("check");
        QTest::addColumn<int>("columns");
        QTest::newRow("execution") << "htzxqk"
                                   << "zxjd"
                                   << "htzxqksm"
                                   << "Edtzxqksm"
                                   << "rq"
                                   << "Check1" << 12;
        QTest::newRow("change") << "htbgqk"
                                << "bgbh"
                                << "bz"
                                << "Edtbz"
                                << "bgrq"
                                << "Check_bgrq" << 17;
        QTest::newRow("breach") << "htwyqk"
                                << "wybh"
                                << "bz"
                                << "Edtbz"
                                << "wyksrq"
                                << "Check_Start" << 16;
        QTest::newRow("claim") << "htspqk"
                               << "spbh"
                               << "bz"
                               << "Edtbz"
                               << "sprq"
                               << "Check1" << 13;
    }
    void recordLists()
    {
        QFETCH(QString, table);
        QFETCH(QString, mark);
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(QString, date);
        QFETCH(QString, check);
        QFETCH(int, columns);
        // The description is picked from the table name so one test body covers all four record
        // lists.
        const QueryList &description = table == "htzxqk"   ? Htzxqkinfo()
                                       : table == "htbgqk" ? Htbgqkinfo()
                                       : table == "htwyqk" ? Htwyqkinfo()
                                                           : Htspqkinfo();
        Fixture f;
        // HT-A is archived (1), HT-B is not (0) and HT-C has NULL, which the archive filters treat
        // as neither.
        f.contract(QStringLiteral("HT-A"), QStringLiteral("已归档合同"), QStringLiteral("收款"), "1", "1");
        f.contract(QStringLiteral("HT-B"), QStringLiteral("未归档合同"), QStringLiteral("付款"), "1", "0");
        f.contract(QStringLiteral("HT-C"), QStringLiteral("空标志"), QStringLiteral("付款"), "1", "NULL");
        // Only breach and claim tables carry an amount column; the other two insert no amount.
        const QString money = table == "htwyqk" ? "wyje" : table == "htspqk" ? "spje" : "";
        // Inserts a record of the given table; the text value goes through sqlQuoted, while the
        // date and name are quoted inline, and every row with an amount gets 0.1.
        auto add = [&](const QString &htbh, const QString &name, const QString &value, const QString &day) {
            f.env.exec(QStringLiteral("insert into %1 (htbh, %2, %3, %4%5) values ('%6', '%7', %8, '%9'%10)")
                           .arg(table, mark, text, date, money.isEmpty() ? "" : ", " + money, htbh, name,
                                sqlQuoted(value), day, money.isEmpty() ? "" : ", 0.1"));
        };
        // Dates rise from R1 to R5, so newest-first lists read R4,R3,R2,R1; R5 belongs to HT-X,
        // which has no contract, and is never listed.
        add("HT-B", "R1", "进度50%", "2024-01-10");
        add("HT-A", "R2", "a_b", "2024-02-10");
        add("HT-B", "R3", "含'引号", "2024-03-10");
        add("HT-C", "R4", "空", "2024-03-11");
        add("HT-X", "R5", "无合同", "2024-03-12");
        QueryListWindow *w = f.open(description);
        // The window's object name is the description's class name without its first character.
        QCOMPARE(w->objectName(), QString::fromLatin1(description.className).mid(1));
        QCOMPARE(w->DBGridEh1->columnCount(), columns);
        QCOMPARE(w->DBGridEh1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("合同编号"));
        QCOMPARE(f.column(mark), QStringLiteral("R4,R3,R2,R1"));
        // Every column the grid shows is a field of the statement.
        for (int c = 0; c < columns; ++c)
            QVERIFY(w->DBGridEh1->model()->fieldOfColumn(c) >= 0);
        QAbstractItemModel *model = w->DBGridEh1->model();
        // Column 1 is red on every row whose contract is not archived; HT-C's NULL counts as
        // unarchived here, unlike in the archive filters.
        for (int row = 0; row < model->rowCount(); ++row)
            QCOMPARE(model->index(row, 1).data(Qt::ForegroundRole).value<QColor>(),
                     model->index(row, 0).data().toString() == "HT-A" ? QColor() : QColor(255, 0, 0));
        // The amount footer adds the four listed records: 4 × 0.1 = "0.40", with R5 left out.
        if (!money.isEmpty()) {
            int column = 0;
            while (w->DBGridEh1->model()->columnField(column) != money)
                ++column;
            QCOMPARE(w->DBGridEh1->footerText(column), QStringLiteral("0.40"));
        }
        // 未归档 lists HT-B's R3 and R1 only; HT-C (NULL) is in neither filter, and 已归档 lists HT-A's
        // R2.
        f.filter("Rdo_Wgd");
        QCOMPARE(f.column(mark), QStringLiteral("R3,R1"));
        f.filter("Rdo_Ygd");
        QCOMPARE(f.column(mark), QStringLiteral("R2"));

        // Each search runs with 已归档 still checked and lists from all records. "%" matches only
        // "进度50%", "_" only "a_b" and "'" only "含'引号"; exact text must be whole; the number and
        // name searches ignore case and match partly; "工程" matches the category of every contract.
        const QList<std::pair<Entries, QString>> searches = {
            {{}, "R4,R3,R2,R1"},
            {{{control, "%"}}, "R1"},
            {{{control, "_"}}, "R2"},
            {{{control, "'"}}, "R3"},
            {{{control, "进度50%"}, {"exact", ""}}, "R1"},
            {{{control, "进度"}, {"exact", ""}}, ""},
            {{{"Edthtbh", "ht-b"}}, "R3,R1"},
            {{{"Edthtmc", "未归档"}}, "R3,R1"},
            {{{"Cmbhtfl", "工程"}}, "R4,R3,R2,R1"},
            {{{check, "2024-02-01..2024-03-10"}}, "R3,R2"},
        };
        for (const auto &[entries, expected] : searches) {
            QVERIFY(f.search(entries));
            QCOMPARE(f.column(mark), expected);
        }
        // Searching never moved the radio button, and refresh lists all four records again.
        QVERIFY(f.list->findChild<QRadioButton *>(QStringLiteral("Rdo_Ygd"))->isChecked());
        f.list->BtnRefresh->click();
        QCOMPARE(f.column(mark), QStringLiteral("R4,R3,R2,R1"));
    }

    // Worked by hand: HT-1 (收款, 1000, three records of 0.10 each) totals 0.30 received and
    // invoiced; HT-2 (付款, 500.50, one record 200 invoiced, 150.25 received); HT-3 (其他, 80, one
    // record 10 invoiced, 20 received); HT-4 has no record and is never listed.
    void summaries_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("key");
        // Each owed figure is the contract amount less what was received (sqje) or invoiced
        // (wkpje); e.g. HT-2: 500.50 − 150.25 = 350.25 and 500.50 − 200.00 = 300.50.
        QTest::addColumn<QString>("rows"); // key:htje/sjzje/sqje/fpzje/wkpje per row
        QTest::newRow("contract 全部")
            << "htsfkhz"
            << "Rdo_All"
            << "htbh"
            << "HT-1:1000.00/0.30/999.70/0.30/999.70 HT-2:500.50/150.25/350.25/200.00/300.50 "
               "HT-3:80.00/20.00/60.00/10.00/70.00";
        QTest::newRow("contract 收款") << "htsfkhz"
                                       << "Rdo_SK"
                                       << "htbh"
                                       << "HT-1:1000.00/0.30/999.70/0.30/999.70";
        // The single partner group adds HT-1..HT-3: htje 1000 + 500.50 + 80 = 1580.50, received
        // 0.30 + 150.25 + 20 = 170.55 and invoiced 0.30 + 200 + 10 = 210.30; HT-4 has no records
        // and adds nothing.
        QTest::newRow("partners 全部") << "wldwhz"
                                       << "Rdo_All"
                                       << "htjf"
                                       << "岚舟公司:1580.50/170.55/1409.95/210.30/1370.20";
        QTest::newRow("partners 付款") << "wldwhz"
                                       << "Rdo_FK"
                                       << "htjf"
                                       << "岚舟公司:500.50/150.25/350.25/200.00/300.50";
        QTest::newRow("salespeople 全部") << "ywyhz"
                                          << "Rdo_All"
                                          << "ywy"
                                          << "张三:1580.50/170.55/1409.95/210.30/1370.20";
    }
    void summaries()
    {
        QFETCH(QString, which);
        QFETCH(QString, radio);
        QFETCH(QString, key);
        QFETCH(QString, rows);
        const QueryList &description = which == "htsfkhz"  ? Htsfkhztj()
                                       : which == "wldwhz" ? Wldwsfkhztj()
                                                           : Ywysfkhztj();
        Fixture f;
        f.payments();
        QueryListWindow *w = f.open(description);
        // The filter is applied after the window opens, so the rows read below are those of the
        // chosen radio button.
        f.filter(radio);
        DataSet *ds = DM->FDQuery8;
        QStringList got;
        for (int row = 0; row < ds->recordCount(); ++row) {
            // setRecNo makes the row current, since field() reads the current record.
            ds->setRecNo(row);
            QStringList amounts;
            for (const char *field : {"htje", "sjzje", "sqje", "fpzje", "wkpje"})
                amounts << ds->field(QLatin1String(field)).asCurrency().format();
            got << ds->field(key).asString() + ":" + amounts.join('/');
        }
        // Sorted before comparing, so the check holds whatever order the window lists groups in.
        got.sort();
        QCOMPARE(got.join(' '), rows);
        // The footers add the rows up to the cent.
        Currency sj;
        // Sums the received column as Currency over every listed row, so the footer must equal the
        // exact decimal sum, not a floating-point one.
        for (int row = 0; row < ds->recordCount(); ++row)
            sj = sj + Currency::fromValue(ds->cell(row, ds->fieldIndex("sjzje")));
        int column = 0;
        while (w->DBGridEh1->model()->columnField(column) != "sjzje")
            ++column;
        QCOMPARE(w->DBGridEh1->footerText(column), sj.format());
        QCOMPARE(w->DBGridEh1->footerText(0), QStringLiteral("合计："));
    }

    // Amounts of fourteen digits with cents, worked by hand: HT-1 (12345678901234.50) has
    // records 0.25/1234567890123.45 and 0.50/0.05 (invoiced/received), HT-2 (98765432109876.50)
    // one of 9876543210987.25/0.05. Every row and every footer is exact to the cent.
    void summariesAreExactAtFourteenDigits_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("rows"); // htje/sjzje/sqje/fpzje/wkpje per row, as the grid shows
        QTest::addColumn<QString>("footers");
        // Footer totals: htje 12345678901234.50 + 98765432109876.50 = 111111111011111.00; received
        // 1234567890123.50 + 0.05 = 1234567890123.55; owed 111111111011111.00 − 1234567890123.55 =
        // 109876543120987.45.
        const QString totals = QStringLiteral("111111111011111.00/1234567890123.55/109876543120987.45/"
                                              "9876543210988.00/101234567800123.00");
        QTest::newRow("contract") << "htsfkhz"
                                  << "12345678901234.50/1234567890123.50/11111111011111.00/0.75/"
                                     "12345678901233.75 98765432109876.50/0.05/98765432109876.45/"
                                     "9876543210987.25/88888888898889.25"
                                  << totals;
        // The partner and salesperson summaries each make one group, so their single row equals
        // the footers.
        QTest::newRow("partners") << "wldwhz" << totals << totals;
        QTest::newRow("salespeople") << "ywyhz" << totals << totals;
    }
    void summariesAreExactAtFourteenDigits()
    {
        QFETCH(QString, which);
        QFETCH(QString, rows);
        QFETCH(QString, footers);
        Fixture f;
        f.contract(QStringLiteral("HT-1"), QStringLiteral("大楼"), QStringLiteral("收款"),
                   "12345678901234.50", "1");
        f.contract(QStringLiteral("HT-2"), QStringLiteral("设备"), QStringLiteral("付款"),
                   "98765432109876.50", "1");
        f.record(QStringLiteral("HT-1"), QStringLiteral("SF-1"), "0.25", "1234567890123.45", "2024-01-01");
        f.record(QStringLiteral("HT-1"), QStringLiteral("SF-2"), "0.50", "0.05", "2024-01-02");
        f.record(QStringLiteral("HT-2"), QStringLiteral("SF-3"), "9876543210987.25", "0.05", "2024-01-03");
        QueryListWindow *w = f.open(which == "htsfkhz"  ? Htsfkhztj()
                                    : which == "wldwhz" ? Wldwsfkhztj()
                                                        : Ywysfkhztj());
        DataSetModel *model = w->DBGridEh1->model();
        QList<int> columns;
        // Collects the columns in the order htje, sjzje, sqje, fpzje, wkpje, so columns[2] is the
        // owed amount.
        for (const char *field : {"htje", "sjzje", "sqje", "fpzje", "wkpje"})
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->columnField(c) == QLatin1String(field))
                    columns << c;
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList amounts;
            for (int c : columns)
                amounts << model->displayText(row, c);
            shown << amounts.join('/');
        }
        QCOMPARE(shown.join(' '), rows);
        QStringList sums;
        for (int c : columns)
            sums << w->DBGridEh1->footerText(c);
        QCOMPARE(sums.join('/'), footers);
        // A title click sorts the amounts as numbers.
        DM->FDQuery8->setIndexFieldNames(QStringLiteral("sqje:D"));
        QCOMPARE(model->displayText(0, columns[2]), footers == rows ? QStringLiteral("109876543120987.45")
                                                                    : QStringLiteral("98765432109876.45"));
        // The print shows the exact total received.
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), [&] { w->BtnPrint->click(); });
        const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
        QVERIFY2(text.contains(QStringLiteral("1,234,567,890,123.55")), qPrintable(text));
    }

    // The detail prints amounts as its grid shows them, rounded half away from zero.
    void detailPrintRoundsAsTheGrid()
    {
        Fixture f;
        f.contract(QStringLiteral("HT-1"), QStringLiteral("大楼"), QStringLiteral("收款"), "100", "1");
        // 2.675 and 1.005 are stored as doubles lying just below the half, so a binary rounding
        // would give 2.67 and 1.00; the grid and the print must both give 2.68 and 1.01.
        f.record(QStringLiteral("HT-1"), QStringLiteral("SF-1"), "2.675", "1.005", "2024-01-01");
        QueryListWindow *w = f.open(Htsfkmxtj());
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), [&] { w->BtnPrint->click(); });
        // Collects every figure with exactly two decimals, in the order the PDF text gives them.
        static const QRegularExpression amount(QStringLiteral("\\b\\d+\\.\\d\\d\\b"));
        QStringList printed;
        for (auto it = amount.globalMatch(pdfText(pdf)); it.hasNext();)
            printed << it.next().captured();
        // Invoiced and received of the row, then their totals.
        QCOMPARE(printed, (QStringList{"2.68", "1.01", "2.68", "1.01"}));
    }

    // Two contracts of a crafted file whose amounts add up past 2^63 ten-thousandths: the group
    // shows its exact total and what is owed on it.
    void summaryPastTheLargestTotalIsExact()
    {
        Fixture f;
        for (const QString &htbh : {QStringLiteral("HT-1"), QStringLiteral("HT-2")}) {
            // Each amount of 500000000000000 is 5×10^18 ten-thousandths, so their sum, 10^19, does
            // not fit in a signed 64-bit integer.
            f.contract(htbh, QStringLiteral("大额"), QStringLiteral("收款"), "500000000000000", "0");
            f.record(htbh, htbh + QStringLiteral("-SF"), "1", "1", QStringLiteral("2024-01-01"));
        }
        QueryListWindow *w = f.open(Ywysfkhztj());
        // No message box means the summary opened without refusing the total.
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(shownCell(w->DBGridEh1, 0, "htje"), QStringLiteral("1000000000000000.00"));
        // Owed is the 10^15 total less the two received amounts of 1 each: 999999999999998.00.
        QCOMPARE(shownCell(w->DBGridEh1, 0, "sqje"), QStringLiteral("999999999999998.00"));
    }

    // Each list draws every cell whole, a figure as "###" with its tool tip, a text shortened with
    // its tool tip: what is owed and not invoiced of 14 characters and more, negative; contract,
    // record and account numbers that look like figures; at the list's own widths and as its
    // columns narrow pixel by pixel from their fitted widths.
    void listsDrawEachCellWholeOrMarked_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("fields"); // narrowed from their fitted widths
        // The owed and not-invoiced columns are narrowed in every summary; the contract summary
        // also narrows its number and amount columns.
        const QStringList owed = {"sqje", "wkpje"};
        QTest::newRow("summary by contract") << "htsfkhz" << QStringList{"htbh", "htje"} + owed;
        QTest::newRow("summary by partners") << "wldwhz" << owed;
        QTest::newRow("summary by salesperson") << "ywyhz" << owed;
        QTest::newRow("payment details") << "htsfkmx" << QStringList{"htbh", "sfbh", "fpje", "sjje", "sfrq"};
        QTest::newRow("execution records") << "htzxqk" << QStringList{"htbh", "rq", "zxjd"};
    }
    void listsDrawEachCellWholeOrMarked()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, fields);
        Fixture f;
        struct Row {
            const char *htbh, *sfklx, *htje, *sfbh, *amount;
        };
        // Numbers shaped like dates, long digit strings and telephone-like text sit in text
        // columns, beside amounts of up to fourteen integer digits, one negative.
        const Row rows[] = {{"2024-0001", "付款", "1", "2024-0001-01", "99999999967.5"},
                            {"20240002", "收款", "99999999999999.9", "6222021234567890123", "-9999999996.25"},
                            {"HT-2024-0003", "收款", "100", "010-12345678", "999999999999.99"}};
        for (const Row &r : rows) {
            f.contract(r.htbh, QStringLiteral("合同") + r.htbh, r.sfklx, r.htje, "0");
            // The same figure goes in as invoiced and received, so detail and summary columns each
            // carry one long value.
            f.record(r.htbh, r.sfbh, r.amount, r.amount, QStringLiteral("2024-01-05"));
            // An execution record per contract copies the record number into zxjd, so the
            // execution list also shows figure-like text.
            f.env.exec(QStringLiteral("insert into htzxqk (htbh, rq, zxjd) values ('%1', '2024-02-29', '%2')")
                           .arg(r.htbh, r.sfbh));
        }
        QueryListWindow *w = f.open(window == "htsfkhz"   ? Htsfkhztj()
                                    : window == "wldwhz"  ? Wldwsfkhztj()
                                    : window == "ywyhz"   ? Ywysfkhztj()
                                    : window == "htsfkmx" ? Htsfkmxtj()
                                                          : Htzxqkinfo());
        DataGrid *grid = w->DBGridEh1;
        QVERIFY(grid->model()->rowCount() > 0);
        // paintedCellFaults reports each cell drawn at the window's own widths that is neither
        // whole nor marked; the list must be empty.
        QStringList faults = paintedCellFaults(grid);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QList<int> columns;
        for (const QString &field : fields)
            columns << gridColumn(grid, field);
        // Every field to narrow must be a column of this window before narrowing starts.
        QVERIFY(!columns.contains(-1));
        // Each listed column is narrowed step by step from its fitted width, and every step must
        // still draw each cell whole or marked.
        faults = narrowedCellFaults(grid, columns);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // One 付款 contract of 99,999,999,999,999 with nine records of -99,999,999,999,999 each
    // (HT-1), beside HT-2 (收款, 1000, a record of 100/100), all of one partner and salesperson:
    // HT-1 owes and has not invoiced 999,999,999,999,990, past what one amount holds. Each window
    // shows it whole, its footers and its print total exactly, in either order of the rows.
    void figuresPastOneAmount_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("shown"); // HT-1's row, or the one group
        QTest::addColumn<QString>("footers");
        const QString all = QStringLiteral("htje/sjzje/sqje/fpzje/wkpje");
        // Footer totals: htje 99999999999999 + 1000 = 100000000000999, received −899999999999991 +
        // 100 = −899999999999891, and owed 100000000000999 + 899999999999891 = 1000000000000890.
        const QString totals = QStringLiteral("100000000000999.00/-899999999999891.00/1000000000000890.00/"
                                              "-899999999999891.00/1000000000000890.00");
        QTest::newRow("summary by contract")
            << "htsfkhz" << all
            << "99999999999999.00/-899999999999991.00/999999999999990.00/-899999999999991.00/"
               "999999999999990.00"
            << totals;
        QTest::newRow("summary by partners") << "wldwhz" << all << totals << totals;
        QTest::newRow("summary by salesperson") << "ywyhz" << all << totals << totals;
        QTest::newRow("reminders' receivables")
            << "httx"
            << "htje/ysyfje/wswfje"
            << "99999999999999.00/-899999999999991.00/999999999999990.00"
            << "100000000000999.00/-899999999999891.00/1000000000000890.00";
    }
    void figuresPastOneAmount()
    {
        QFETCH(QString, window);
        QFETCH(QString, fields);
        QFETCH(QString, shown);
        QFETCH(QString, footers);
        Fixture f;
        // Both contracts get an end date five days after the pinned today.
        const QString ending = QStringLiteral("end_date='2024-03-20'");
        f.contract(QStringLiteral("HT-1"), QStringLiteral("大额"), QStringLiteral("付款"), "99999999999999",
                   "1", ending);
        for (int i = 1; i <= 9; ++i)
            f.record(QStringLiteral("HT-1"), QStringLiteral("SF-%1").arg(i), "-99999999999999",
                     "-99999999999999", QStringLiteral("2024-01-01"));
        f.contract(QStringLiteral("HT-2"), QStringLiteral("小额"), QStringLiteral("收款"), "1000", "1",
                   ending);
        f.record(QStringLiteral("HT-2"), QStringLiteral("SF-10"), "100", "100", QStringLiteral("2024-01-02"));
        std::unique_ptr<Tfrmhttx> reminders;
        DataGrid *grid = nullptr;
        std::function<void()> print;
        if (window == "httx") {
            reminders = std::make_unique<Tfrmhttx>();
            reminders->show();
            // The reminders window is switched to the page whose grid, DBGridEh5, lists
            // receivables.
            reminders->PageControl1->setCurrentIndex(2);
            grid = reminders->DBGridEh5;
            print = [&] { reminders->BtnPrint->click(); };
        } else {
            QueryListWindow *w = f.open(window == "htsfkhz"  ? Htsfkhztj()
                                        : window == "wldwhz" ? Wldwsfkhztj()
                                                             : Ywysfkhztj());
            grid = w->DBGridEh1;
            // The lambda copies the window pointer, which stays valid because the fixture keeps
            // the window alive.
            print = [w] { w->BtnPrint->click(); };
        }
        QVERIFY(f.env.script.boxes.isEmpty());
        const QStringList names = fields.split('/');
        // Returns row 0 joined by '/' and the footers joined by '/', for the fields in the order
        // given.
        const auto cells = [&] {
            QStringList row, sums;
            for (const QString &field : names) {
                row << shownCell(grid, 0, field);
                sums << shownFooter(grid, field);
            }
            return std::pair(row.join('/'), sums.join('/'));
        };
        // Row 0 is HT-1 in the contract and reminders lists, and the single group elsewhere.
        QCOMPARE(cells().first, shown);
        for (const QString &field : names) {
            const int column = gridColumn(grid, field);
            // Whatever the grid draws at its width, in the cell and in the footer, is the full
            // figure or only hashes.
            QVERIFY(wholeOrNotAtAll(grid->shownCellText(0, column), shownCell(grid, 0, field)));
            QVERIFY2(wholeOrNotAtAll(grid->shownFooterText(column), shownFooter(grid, field)),
                     qPrintable(grid->shownFooterText(column)));
        }
        // The same data is sorted three ways, unsorted, ascending and descending by the third
        // field (the owed column), so the sums are added in different orders; the footers must not
        // change.
        for (const QString &order : {QString(), names[2], names[2] + QStringLiteral(":D")}) {
            grid->dataSet()->setIndexFieldNames(order);
            QCOMPARE(cells().second, footers);
            // The print shows the row and the totals as the screen does.
            const QString pdf = printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), print);
            // Whitespace and commas are removed, so the figures can be found in the print without
            // thousands separators.
            const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("[\\s,]")));
            for (const QString &figure : shown.split('/') + footers.split('/'))
                QVERIFY2(text.contains(figure), qPrintable(figure + QStringLiteral(" in ") + text));
        }
    }

    // What is owed past one amount either way (HT-1 +999,999,999,999,990, HT-2 the negative)
    // beside HT-3 (900 owed): a title click sorts them as numbers and the footer adds them.
    void figuresPastOneAmountSortAsNumbers()
    {
        Fixture f;
        // Builds two mirror contracts: HT-1 with +99999999999999 and nine records of its negative,
        // HT-2 with the opposite signs.
        for (const QString &sign : {QString(), QStringLiteral("-")}) {
            const QString htbh = sign.isEmpty() ? QStringLiteral("HT-1") : QStringLiteral("HT-2");
            f.contract(htbh, QStringLiteral("大额"), QStringLiteral("付款"), sign + "99999999999999", "1");
            const QString back =
                sign.isEmpty() ? QStringLiteral("-99999999999999") : QStringLiteral("99999999999999");
            for (int i = 1; i <= 9; ++i)
                f.record(htbh, htbh + QStringLiteral("-%1").arg(i), back, back, QStringLiteral("2024-01-01"));
        }
        f.contract(QStringLiteral("HT-3"), QStringLiteral("小额"), QStringLiteral("收款"), "1000", "1");
        f.record(QStringLiteral("HT-3"), QStringLiteral("SF"), "100", "100", QStringLiteral("2024-01-02"));
        QueryListWindow *w = f.open(Htsfkhztj());
        // HT-2 owes −99999999999999 − 899999999999991 = −999999999999990 and is the second row
        // before any sort.
        QCOMPARE(shownCell(w->DBGridEh1, 1, "sqje"), QStringLiteral("-999999999999990.00"));
        // The two huge figures cancel, leaving HT-3's 1000 − 100 = 900.
        QCOMPARE(shownFooter(w->DBGridEh1, "sqje"), QStringLiteral("900.00"));
        DM->FDQuery8->setIndexFieldNames(QStringLiteral("sqje"));
        // Ascending by owed: −999999999999990, 900, 999999999999990, the order of numbers rather
        // than of their text.
        QCOMPARE(f.column("htbh"), QStringLiteral("HT-2,HT-3,HT-1"));
        DM->FDQuery8->setIndexFieldNames(QStringLiteral("sqje:D"));
        QCOMPARE(f.column("htbh"), QStringLiteral("HT-1,HT-3,HT-2"));
        // The footer stays 900.00 after the sort reorders the rows.
        QCOMPARE(shownFooter(w->DBGridEh1, "sqje"), QStringLiteral("900.00"));
    }

    // Ten contracts of 99,999,999,999,999 and two of -99,999,999,999,999 in one group, beside
    // another group of 5: the total fits, though a running sum in one order passes 2^63
    // ten-thousandths. Every group shows, with the same total in either order of entry.
    void groupTotalsInAnyOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("negativesFirst");
        QTest::addColumn<QString>("shown"); // the amounts of the rows, sorted
        for (const bool first : {false, true}) {
            const char *order = first ? ", negatives first" : ", negatives last";
            // Ten of 99999999999999 less two of the same give 8 × 99999999999999 = 799999999999992
            // for the large group; HT-13's 5 forms the other.
            QTest::addRow("summary by partners%s", order) << "wldwhz" << first << "5.00,799999999999992.00";
            QTest::addRow("summary by salesperson%s", order) << "ywyhz" << first << "5.00,799999999999992.00";
            QTest::addRow("summary by contract%s", order)
                << "htsfkhz" << first
                << "-99999999999999.00,-99999999999999.00,5.00,99999999999999.00,99999999999999.00,"
                   "99999999999999.00,99999999999999.00,99999999999999.00,99999999999999.00,"
                   "99999999999999.00,99999999999999.00,99999999999999.00,99999999999999.00";
        }
    }
    void groupTotalsInAnyOrder()
    {
        QFETCH(QString, window);
        QFETCH(bool, negativesFirst);
        QFETCH(QString, shown);
        Fixture f;
        int n = 0;
        const auto add = [&](const QString &htje) {
            // Numbers that sort as they were entered, whichever order the engine walks them in.
            const QString htbh = QStringLiteral("HT-%1").arg(++n, 2, 10, QLatin1Char('0'));
            f.contract(htbh, QStringLiteral("大额"), QStringLiteral("收款"), htje, "1");
            // A zero record gives each contract a record, which the summaries need to list it,
            // while leaving owed equal to the amount.
            f.record(htbh, htbh + QStringLiteral("-SF"), "0", "0", QStringLiteral("2024-01-01"));
        };
        const auto negatives = [&] {
            add(QStringLiteral("-99999999999999"));
            add(QStringLiteral("-99999999999999"));
        };
        // With negatives first the running sum peaks at 8 × 99999999999999; with them last it
        // reaches 10 × 99999999999999, past 2^63 in ten-thousandths.
        if (negativesFirst)
            negatives();
        for (int i = 0; i < 10; ++i)
            add(QStringLiteral("99999999999999"));
        if (!negativesFirst)
            negatives();
        add(QStringLiteral("5"));
        // HT-13, the contract of 5, goes to another partner and salesperson, so the group windows
        // show two rows.
        f.env.exec(QStringLiteral("update pactinfo set htjf='别家', ywy='李四' where htbh='HT-13'"));
        QueryListWindow *w = f.open(window == "htsfkhz"  ? Htsfkhztj()
                                    : window == "wldwhz" ? Wldwsfkhztj()
                                                         : Ywysfkhztj());
        QVERIFY(f.env.script.boxes.isEmpty());
        QStringList amounts;
        for (int row = 0; row < w->DBGridEh1->model()->rowCount(); ++row)
            amounts << shownCell(w->DBGridEh1, row, "htje");
        // The shown amounts are sorted as numbers so the comparison does not depend on row order.
        std::sort(amounts.begin(), amounts.end(),
                  [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
        QCOMPARE(amounts.join(','), shown);
        // 799999999999992 + 5 = 799999999999997; owed equals the amount because every record is
        // zero.
        QCOMPARE(shownFooter(w->DBGridEh1, "htje"), QStringLiteral("799999999999997.00"));
        QCOMPARE(shownFooter(w->DBGridEh1, "sqje"), QStringLiteral("799999999999997.00"));
    }

    // Ten amounts at the largest the program takes, nine at its negative and one of 0.10: in
    // one order the running sum passes 2^63 ten-thousandths, in the other it never does. The
    // footer and the print give the exact total whatever the order.
    void footersInAnyOrder_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("field");
        QTest::newRow("receipt detail") << "htsfkmx"
                                        << "sjje";
        QTest::newRow("breaches") << "htwyqk"
                                  << "wyje";
        QTest::newRow("claims") << "htspqk"
                                << "spje";
        QTest::newRow("summary by contract") << "htsfkhz"
                                             << "htje";
    }
    void footersInAnyOrder()
    {
        QFETCH(QString, list);
        QFETCH(QString, field);
        Fixture f;
        // Ten of 99999999999999.9, nine of its negative and 0.1: the total is 99999999999999.9 +
        // 0.1 = 100000000000000.00, while the first ten alone reach 999999999999999, past 2^63
        // ten-thousandths.
        QStringList amounts;
        for (int i = 0; i < 10; ++i)
            amounts << QStringLiteral("99999999999999.9");
        for (int i = 0; i < 9; ++i)
            amounts << QStringLiteral("-99999999999999.9");
        amounts << QStringLiteral("0.1");
        // Every list except the contract summary hangs its rows on one contract HT-1; the contract
        // summary instead gets one contract per amount.
        if (list != "htsfkhz")
            f.contract(QStringLiteral("HT-1"), QStringLiteral("大额"), QStringLiteral("收款"), "1", "1");
        for (int i = 0; i < amounts.size(); ++i) {
            const QString number = QStringLiteral("R-%1").arg(i);
            if (list == "htsfkmx") {
                // In the receipt detail each amount is a received figure, with nothing invoiced.
                f.record(QStringLiteral("HT-1"), number, "0", amounts[i], QStringLiteral("2024-01-01"));
            } else if (list == "htsfkhz") {
                f.contract(number, QStringLiteral("大额"), QStringLiteral("收款"), amounts[i], "1");
                // Each summary contract gets a zero record so it is listed without changing its
                // amount.
                f.record(number, number, "0", "0", QStringLiteral("2024-01-01"));
            } else {
                const QString mark = list == "htwyqk" ? QStringLiteral("wybh") : QStringLiteral("spbh");
                // Breach and claim rows carry only a number and the amount; the amount goes into
                // the SQL as a raw number.
                f.env.exec(QStringLiteral("insert into %1 (htbh, %2, %3) values ('HT-1', '%4', %5)")
                               .arg(list, mark, field, number, amounts[i]));
            }
        }
        QueryListWindow *w = f.open(list == "htsfkmx"  ? Htsfkmxtj()
                                    : list == "htwyqk" ? Htwyqkinfo()
                                    : list == "htspqk" ? Htspqkinfo()
                                                       : Htsfkhztj());
        // Unsorted keeps entry order (positives first); ascending puts the negatives first and
        // descending the positives, so the footer is checked under each order of adding.
        for (const QString &order : {QString(), field, field + QStringLiteral(":D")}) {
            DM->FDQuery8->setIndexFieldNames(order);
            QCOMPARE(shownFooter(w->DBGridEh1, field), QStringLiteral("100000000000000.00"));
            // After sorting, the top row is the largest or smallest amount, proving the sort
            // itself ran.
            if (!order.isEmpty())
                QCOMPARE(shownCell(w->DBGridEh1, 0, field), order.endsWith(":D")
                                                                ? QStringLiteral("99999999999999.90")
                                                                : QStringLiteral("-99999999999999.90"));
            // Each order is printed anew, and the printed total must be exact as well.
            const QString pdf =
                printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), [w] { w->BtnPrint->click(); });
            const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
            QVERIFY2(text.contains(QStringLiteral("100,000,000,000,000.00")), qPrintable(text));
        }
    }

    // The contract list under the main window with the same amounts as contracts: its footer
    // and 合同资料列表 give the exact total in either order.
    void contractListFooterInAnyOrder()
    {
        Fixture f;
        // The same twenty amounts as footersInAnyOrder, stored as contracts for the main window's
        // contract list.
        for (int i = 0; i < 20; ++i)
            f.contract(QStringLiteral("HT-%1").arg(i), QStringLiteral("大额"), QStringLiteral("收款"),
                       i < 10   ? "99999999999999.9"
                       : i < 19 ? "-99999999999999.9"
                                : "0.1",
                       "1");
        TfrmMain *main = openMainWindow();
        // The guard closes the main window even when a check below fails.
        const auto closer = qScopeGuard([] { closeMainWindow(); });
        DataGrid *grid = main->Contracts->DBGridEh1;
        for (const QString &order : {QString(), QStringLiteral("htje"), QStringLiteral("htje:D")}) {
            // The main contract list reads FDQuery1, not the query lists' FDQuery8.
            DM->FDQuery1->setIndexFieldNames(order);
            QCOMPARE(shownFooter(grid, "htje"), QStringLiteral("100000000000000.00"));
            const QString pdf = printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"),
                                           [main] { main->Prints->print(6); });
            const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
            QVERIFY2(text.contains(QStringLiteral("100,000,000,000,000.00")), qPrintable(text));
        }
    }

    // A contract without an amount (HT-2: 50 received, 20 invoiced) beside one of 1000 (100
    // received, 200 invoiced), all of one partner, salesperson and category: its amount counts as
    // 0 in every window, and the footers add the rows up.
    void contractWithoutAmount_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("row"); // of HT-2, or of the one group
        QTest::addColumn<QString>("owedField");
        QTest::addColumn<QString>("uninvoicedField"); // empty where the window has none
        QTest::addColumn<QString>("shown");           // owed/uninvoiced of the row
        QTest::addColumn<QString>("footers");         // owed/uninvoiced under the columns
        // HT-2 counts its missing amount as 0: owed 0 − 50 = −50.00 and not invoiced 0 − 20 =
        // −20.00; HT-1 owes 1000 − 100 = 900 and has 1000 − 200 = 800 not invoiced, so the totals
        // are 850.00 and 780.00.
        QTest::newRow("summary by contract") << "htsfkhz" << 1 << "sqje"
                                             << "wkpje"
                                             << "-50.00/-20.00"
                                             << "850.00/780.00";
        QTest::newRow("summary by partners") << "wldwhz" << 0 << "sqje"
                                             << "wkpje"
                                             << "850.00/780.00"
                                             << "850.00/780.00";
        QTest::newRow("summary by salesperson") << "ywyhz" << 0 << "sqje"
                                                << "wkpje"
                                                << "850.00/780.00"
                                                << "850.00/780.00";
        // The reminders grid has only an owed column here, so no not-invoiced figure is checked.
        QTest::newRow("reminders' receivables") << "httx" << 1 << "wswfje"
                                                << ""
                                                << "-50.00"
                                                << "850.00";
    }
    void contractWithoutAmount()
    {
        QFETCH(QString, window);
        QFETCH(int, row);
        QFETCH(QString, owedField);
        QFETCH(QString, uninvoicedField);
        QFETCH(QString, shown);
        QFETCH(QString, footers);
        Fixture f;
        const QString ending = QStringLiteral("end_date='2024-03-20'");
        f.contract(QStringLiteral("HT-1"), QStringLiteral("大楼"), QStringLiteral("收款"), "1000", "1",
                   ending);
        // NULL goes in unquoted through contract(), so the stored amount is a true NULL.
        f.contract(QStringLiteral("HT-2"), QStringLiteral("旧库"), QStringLiteral("收款"), "NULL", "1",
                   ending);
        f.record(QStringLiteral("HT-1"), QStringLiteral("SF-1"), "200", "100", QStringLiteral("2024-01-01"));
        f.record(QStringLiteral("HT-2"), QStringLiteral("SF-2"), "20", "50", QStringLiteral("2024-01-02"));
        std::unique_ptr<Tfrmhttx> reminders;
        DataGrid *grid = nullptr;
        if (window == "httx") {
            reminders = std::make_unique<Tfrmhttx>();
            reminders->show();
            grid = reminders->DBGridEh5;
        } else {
            grid = f.open(window == "htsfkhz"  ? Htsfkhztj()
                          : window == "wldwhz" ? Wldwsfkhztj()
                                               : Ywysfkhztj())
                       ->DBGridEh1;
        }
        // Starts with the owed cell and footer; the not-invoiced pair is added only where the
        // window has that column.
        QStringList cells{shownCell(grid, row, owedField)}, sums{shownFooter(grid, owedField)};
        if (!uninvoicedField.isEmpty()) {
            cells << shownCell(grid, row, uninvoicedField);
            sums << shownFooter(grid, uninvoicedField);
        }
        QCOMPARE(cells.join('/'), shown);
        QCOMPARE(sums.join('/'), footers);
    }

    // The summaries read amounts with the engine's arithmetic where it gives what units() gives,
    // and through units() elsewhere. Each value agrees with the program's reading; with units()
    // refused, the values the engine reads alone still do, and the others fail.
    void amountUnitsAgreeWithTheProgram_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("engineAlone");
        // Doubles and 64-bit integers are the two types evaluate() binds; each row tells whether
        // the engine's arithmetic alone gives the program's answer.
        const auto real = [](double v) { return QVariant(v); };
        const auto integer = [](qint64 v) { return QVariant(v); };
        const double bound = 1e11;
        QTest::newRow("largest the program takes") << real(99999999999999.9) << false;
        QTest::newRow("largest the program takes, negative") << real(-99999999999999.9) << false;
        QTest::newRow("99,999,999,999,999.9999") << real(99999999999999.9999) << false;
        // The bound is 1e11; rows just above and below it, for both signs, show that the engine
        // reads values alone only up to the bound.
        QTest::newRow("bound") << real(bound) << true;
        QTest::newRow("below the bound") << real(std::nextafter(bound, 0.0)) << true;
        QTest::newRow("above the bound") << real(std::nextafter(bound, 2 * bound)) << false;
        QTest::newRow("negative bound") << real(-bound) << true;
        QTest::newRow("above the negative bound") << real(std::nextafter(-bound, 0.0)) << true;
        QTest::newRow("below the negative bound") << real(std::nextafter(-bound, -2 * bound)) << false;
        QTest::newRow("15 digits below the bound") << real(99999999999.9999) << true;
        QTest::newRow("15 digits from 10^10") << real(12345678901.2345) << true;
        QTest::newRow("15 digits below 10^10") << real(-9999999999.9999) << true;
        QTest::newRow("beyond 2^50 units") << real(112589990684.2625) << false;
        QTest::newRow("half at 10^10") << real(12345678901.23455) << false;
        QTest::newRow("half") << real(1.00005) << false;
        QTest::newRow("half, negative") << real(-1.00005) << false;
        QTest::newRow("half of a unit") << real(0.00005) << false;
        QTest::newRow("half of eight digits") << real(12345678.00005) << false;
        QTest::newRow("just under a half, 15 digits") << real(0.000049999999999999) << false;
        QTest::newRow("rounds up to a half at 15 digits") << real(0.0000499999999999999) << false;
        QTest::newRow("binary fraction") << real(0.1 + 0.2) << true;
        QTest::newRow("one unit") << real(0.0001) << true;
        QTest::newRow("one unit, negative") << real(-0.0001) << true;
        QTest::newRow("cents") << real(1234567890.12) << true;
        QTest::newRow("negative zero") << real(-0.0) << true;
        // An integer at the bound is read by the engine alone, and one past it is not.
        QTest::newRow("whole at the bound") << integer(100000000000) << true;
        QTest::newRow("whole past the bound") << integer(100000000001) << false;
        QTest::newRow("largest whole the units hold") << integer(922337203685477) << false;
    }
    void amountUnitsAgreeWithTheProgram()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, engineAlone);
        Fixture f;
        // The raw handle of the data module's connection, which holds the program's units()
        // function.
        sqlite3 *db = DM->FDCon1->handle();
        // AmountUnits builds the program's expression around ?1; it calls units() only for values
        // the engine cannot read alone.
        const QString sql = QStringLiteral("select ") + AmountUnits(QStringLiteral("?1"));
        // The program's own reading is taken first, as the value every statement below must match.
        const qint64 program = Currency::fromValue(value).units();
        QCOMPARE(evaluate(db, QStringLiteral("select units(?1)"), value), program);
        QCOMPARE(evaluate(db, sql, value), program);
        // Registering "units" again with one argument on this connection replaces the program's
        // function for this test; the captureless lambda converts to the plain function pointer
        // SQLite expects.
        sqlite3_create_function(
            db, "units", 1, SQLITE_UTF8, nullptr,
            [](sqlite3_context *context, int, sqlite3_value **) {
                sqlite3_result_error(context, "refused", -1);
            },
            nullptr, nullptr);
        // With units() refused, values inside the bound still give the program's answer, and the
        // others make the statement fail, which evaluate() turns into an empty optional.
        QCOMPARE(evaluate(db, sql, value), engineAlone ? std::optional(program) : std::nullopt);
    }

    // The totals and differences the statements take: exact in ten-thousandths, an integer
    // where 64 bits hold it and text past that, its ten-thousandths as an amount with all four
    // places, which they take back in and which no other text passes for. Results past 2^63 are
    // Python's integer arithmetic.
    void unitFunctionsAreExact_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("result"); // "integer 5", "text 1.5000" or "error ..."
        // 9223372036854775807 ten-thousandths is 922337203685477.5807, the largest total held as
        // an integer.
        const QString max = QStringLiteral("9223372036854775807");
        const QString notUnits = QStringLiteral("error 金额不是以万分之一为单位的数值，无法计算");
        const QString tooLarge = QStringLiteral("error 金额合计超出范围，无法计算");
        const QString largest = QStringLiteral("'17014118346046923173168730371588410.5727'"); // 2^127 - 1
        // Adds one data row from a name, a statement and the expected typed result.
        const auto row = [](const char *name, const QString &sql, const QString &result) {
            QTest::newRow(name) << sql << result;
        };
        row("no rows", "select units_sum(1) where 0", "integer 0");
        row("nulls left out", "select units_sum(x) from (select null as x union all select 3)", "integer 3");
        // max + max − max: the running sum passes 2^63, yet the total, max, is returned as an
        // integer.
        row("running sum past 2^63, total within",
            "select units_sum(x) from (select " + max + " as x union all select " + max +
                " union all select -" + max + ")",
            "integer " + max);
        // max + 1 = 9223372036854775808 ten-thousandths, returned as text with four places:
        // 922337203685477.5808.
        row("total past 2^63", "select units_sum(x) from (select " + max + " as x union all select 1)",
            "text 922337203685477.5808");
        row("total below -2^63", "select units_sum(x) from (select -" + max + " as x union all select -2)",
            "text -922337203685477.5809");
        // '999999999999990.0000' is 9999999999999900000 units; adding −9000000000000000000 gives
        // 999999999999900000, which fits and comes back as an integer.
        row("text past 2^63 added back",
            "select units_sum(x) from (select '999999999999990.0000' as x union all select "
            "-9000000000000000000)",
            "integer 999999999999900000");
        // 999999999999990000 + 8999999999999910000 = 9999999999999900000, past 2^63, so the
        // difference comes back as text.
        row("difference past 2^63", "select units_sub(999999999999990000, -8999999999999910000)",
            "text 999999999999990.0000");
        // 1000000000000000.0000 − 999999999999999.9999 = 0.0001, which is one ten-thousandth and
        // fits in an integer again.
        row("difference of text back within 64 bits",
            "select units_sub('1000000000000000.0000', '999999999999999.9999')", "integer 1");
        row("null as 0", "select units_sub(null, 5)", "integer -5");
        // One reading each: an integer is ten-thousandths, a text is written with its four places.
        row("an integer is ten-thousandths", "select units_sum(5)", "integer 5");
        row("five ten-thousandths as text", "select units_sum('0.0005')", "integer 5");
        row("negative text", "select units_sub('-0.0005', 0)", "integer -5");
        // Text is accepted only as digits, a point and exactly four places, with an optional
        // leading minus; every other form raises the same error.
        row("text of an amount without its places", "select units_sum('5')", notUnits);
        row("two places", "select units_sub('5.00', 0)", notUnits);
        row("five places", "select units_sum('5.00000')", notUnits);
        row("a sign before", "select units_sum('+5.0000')", notUnits);
        row("a blank before", "select units_sum(' 5.0000')", notUnits);
        row("no digit before the point", "select units_sum('.0005')", notUnits);
        row("an exponent", "select units_sum('5e4')", notUnits);
        row("a fraction is no units", "select units_sum(1.5)", notUnits);
        row("a word is no units", "select units_sub('abc', 1)", notUnits);
        // Past 10^38 every total written is read back; past 2^127 none is written.
        row("total past 10^38 read back",
            "select units_sub(units_sum(x), 0) from "
            "(select '10000000000000000000000000000000000.0000' as x union all select 1)",
            "text 10000000000000000000000000000000000.0001");
        row("largest total", "select units_sum(x) from (select " + largest + " as x union all select 0)",
            "text 17014118346046923173168730371588410.5727");
        row("one past the largest total",
            "select units_sum(x) from (select " + largest + " as x union all select 1)", tooLarge);
        // mid(1) drops the opening quote, so the minus lands inside the literal; −(2^127 − 1) − 1
        // = −2^127 is the smallest total written.
        row("smallest total", "select units_sub('-" + largest.mid(1) + ", 1)",
            "text -17014118346046923173168730371588410.5728");
        row("below the smallest total", "select units_sub('-17014118346046923173168730371588410.5728', 1)",
            tooLarge);
        row("past 128 bits",
            "select units_sub('10000000000000000000000000000000000.0000', "
            "'-10000000000000000000000000000000000.0000')",
            tooLarge);
    }
    void unitFunctionsAreExact()
    {
        QFETCH(QString, sql);
        QFETCH(QString, result);
        Fixture f;
        sqlite3 *db = DM->FDCon1->handle();
        sqlite3_stmt *st = nullptr;
        // Preparing must succeed; only stepping may fail.
        QCOMPARE(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
        // The guard finalizes the statement on every path out, including a failed check.
        const auto finalize = qScopeGuard([st] { sqlite3_finalize(st); });
        QString got;
        // A step without a row means an error, whose message becomes the result to compare with
        // the expected error text.
        if (sqlite3_step(st) != SQLITE_ROW)
            got = QStringLiteral("error ") + QString::fromUtf8(sqlite3_errmsg(db));
        else
            got = (sqlite3_column_type(st, 0) == SQLITE_INTEGER ? QStringLiteral("integer ")
                   : sqlite3_column_type(st, 0) == SQLITE_TEXT  ? QStringLiteral("text ")
                                                                : QStringLiteral("other ")) +
                  QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        QCOMPARE(got, result);
        // The lists and prints read a text total back whole.
        if (result.startsWith(QStringLiteral("text "))) {
            const QString text = result.mid(5);
            const auto units = decimal::wideUnits(text);
            QVERIFY(units);
            QCOMPARE(decimal::format(*units, QStringLiteral("0.0000")), text);
        }
    }

    void summarySearchKeepsWholeTotals()
    {
        Fixture f;
        f.payments();
        f.open(Htsfkhztj());
        // A search that names one record's settlement keeps the contract's totals over all records.
        QVERIFY(f.search({{"Edthtbh", "HT-1"}}));
        QVERIFY(HtsfkhzSearchMode && !WldwsfkhzSearchMode && !YwysfkhzSearchMode);
        QCOMPARE(f.column("htbh"), QStringLiteral("HT-1"));
        // HT-1's received total is 0.30 over its three records.
        QCOMPARE(DM->FDQuery8->field("sjzje").asCurrency().format(), QStringLiteral("0.30"));
        // With nothing entered the summary lists what 全部 lists; the signing date filters contracts.
        QVERIFY(f.search({}));
        QCOMPARE(f.column("htbh"), QStringLiteral("HT-1,HT-2,HT-3"));
        // Every contract was signed on 2024-01-05, so a signing-date range in February and March
        // lists none.
        QVERIFY(f.search({{"Check1", "2024-02-01..2024-03-01"}}));
        QCOMPARE(f.column("htbh"), QString());
        // 全部 here means 收款 or 付款, so HT-3 (其他) drops out.
        QVERIFY(f.search({{"Cmbsflx", "全部"}}));
        QCOMPARE(f.column("htbh"), QStringLiteral("HT-1,HT-2"));
        // Opening the salesperson summary replaces the contract summary window.
        f.open(Ywysfkhztj());
        QVERIFY(f.search({{"Cmbywy", "张"}}));
        QVERIFY(YwysfkhzSearchMode && !HtsfkhzSearchMode);
        QCOMPARE(f.column("ywy"), QStringLiteral("张三"));
        // The one salesperson group totals 1580.50, every contract with records.
        QCOMPARE(DM->FDQuery8->field("htje").asCurrency().format(), QStringLiteral("1580.50"));
    }

    void combinedSearch_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("htbh");
        // The combined search reads contracts, so HT-4 is listed although it has no records.
        QTest::newRow("nothing lists all") << Entries{} << "HT-1,HT-2,HT-3,HT-4";
        QTest::newRow("fuzzy name, quote") << Entries{{"Edthtmc", "楼'"}} << "HT-1";
        QTest::newRow("percent literal") << Entries{{"Edthtmc", "%"}} << "HT-3";
        QTest::newRow("underscore literal") << Entries{{"Edthtmc", "_"}} << "HT-3";
        QTest::newRow("ascii case") << Entries{{"Edthtbh", "ht-2"}} << "HT-2";
        QTest::newRow("exact") << Entries{{"Edthtbh", "HT"}, {"exact", ""}} << "";
        // In this window the type matches exactly even in fuzzy mode, so "收" finds nothing, and 全部
        // is matched as a value.
        QTest::newRow("type exact even fuzzy") << Entries{{"Cmbsflx", "收"}} << "";
        QTest::newRow("type") << Entries{{"Cmbsflx", "收款"}} << "HT-1,HT-4";
        QTest::newRow("type 全部 is a value here") << Entries{{"Cmbsflx", "全部"}} << "";
        // HT-2 and HT-4 have htsfgd 1, HT-1 has 0, and HT-3's NULL matches neither.
        QTest::newRow("archive only") << Entries{{"Cmbsfgd", "已归档"}} << "HT-2,HT-4";
        QTest::newRow("archive 未归档") << Entries{{"Cmbsfgd", "未归档"}} << "HT-1";
        QTest::newRow("signing date")
            << Entries{{"Check_htqdrq", "2024-01-05..2024-01-05"}} << "HT-1,HT-2,HT-3,HT-4";
        // No contract in payments() has an end date, so even a wide range finds none.
        QTest::newRow("end date empty") << Entries{{"Check_htjsrq", "2000-01-01..2100-01-01"}} << "";
        QTest::newRow("signing dates reversed") << Entries{{"Check_htqdrq", "2024-01-06..2024-01-04"}} << "";
    }
    void combinedSearch()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, htbh);
        Fixture f;
        f.payments();
        TfrmMain *main = openMainWindow();
        bool closed = false;
        whenModal([&](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmhtzhsearch"));
            QCOMPARE(w->windowTitle(), QStringLiteral("合同组合查找"));
            // With today pinned at 2024-03-15, the signing-date start picker opens at 2024-02-14.
            QCOMPARE(w->findChild<DatePicker *>(QStringLiteral("DTP1_qdrq"))->date(), QDate(2024, 2, 14));
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it.key() == QLatin1String("exact")) {
                    w->findChild<QRadioButton *>(QStringLiteral("Opt2"))->setChecked(true);
                } else if (auto *check = w->findChild<QCheckBox *>(it.key())) {
                    check->setChecked(true);
                    const QStringList range = it.value().split(QStringLiteral(".."));
                    // Characters 8 and 9 of the check box name give the picker names:
                    // "Check_htqdrq" gives "qd", so DTP1_qdrq and DTP2_qdrq; "Check_htjsrq" gives
                    // "js".
                    w->findChild<DatePicker *>("DTP1_" + it.key().mid(8, 2) + "rq")
                        ->setDate(QDate::fromString(range[0], Qt::ISODate));
                    w->findChild<DatePicker *>("DTP2_" + it.key().mid(8, 2) + "rq")
                        ->setDate(QDate::fromString(range[1], Qt::ISODate));
                } else if (auto *box = w->findChild<QComboBox *>(it.key()); box && !box->isEditable()) {
                    box->setCurrentText(it.value());
                } else {
                    setControlText(w->findChild<QWidget *>(it.key()), it.value());
                }
            }
            // The window is not closed here when it stays open; the test expects it to close and
            // checks that below.
            w->findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
            closed = !w->isVisible();
        });
        main->Contracts->Btnzuhe_search->click();
        QVERIFY(closed);
        QVERIFY(f.env.script.boxes.isEmpty());
        QStringList got;
        // The result lands in FDQuery1, the main contract grid's data set.
        for (int row = 0; row < DM->FDQuery1->recordCount(); ++row)
            got << DM->FDQuery1->cellText(row, DM->FDQuery1->fieldIndex("htbh"));
        QCOMPARE(got.join(','), htbh);
        // The main grid shows the result; 显示全部 brings every contract back.
        main->Contracts->BtnAll->click();
        // 显示全部 brings back the four contracts; the orphan record HT-9 is not a contract.
        QCOMPARE(DM->FDQuery1->recordCount(), 4);
        // Closed explicitly here, with no scope guard.
        closeMainWindow();
    }

    // The shipped templates name the fields the summaries' statements deliver.
    void summaryPrintReadBack_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("shown");
        // Figures from the groups or contracts of payments(); the group totals print with
        // thousands separators, e.g. "1,409.95".
        QTest::newRow("contract") << "htsfkhz" << QStringList{"HT-2", "150.25", "350.25", "300.50"};
        QTest::newRow("partners") << "wldwhz" << QStringList{"岚舟公司", "建安公司", "1,409.95", "1,370.20"};
        QTest::newRow("salespeople") << "ywyhz" << QStringList{"张三", "工程类", "170.55", "210.30"};
    }
    void summaryPrintReadBack()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, shown);
        const QueryList &description = which == "htsfkhz"  ? Htsfkhztj()
                                       : which == "wldwhz" ? Wldwsfkhztj()
                                                           : Ywysfkhztj();
        Fixture f;
        f.payments();
        f.open(description);
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), [&] { f.list->BtnPrint->click(); });
        // Whitespace is removed from the extracted text so words split across lines still match.
        const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString &value : shown)
            QVERIFY2(text.contains(value), qPrintable(value + " in " + text));
    }

    // 设计报表 opens the list's template in the designer with the list's own fields to place.
    void designOpensTheListsTemplate()
    {
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        QStringList links, fields;
        // The designer opens modally; its field tree is read and the window closed so the click
        // returns.
        whenModal([&](QWidget *w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmDesigner"));
            auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("FieldList"));
            QVERIFY(tree);
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                links << tree->topLevelItem(i)->text(0);
                // Only the children of RMDBDataSet1 are collected, as the list's own fields.
                if (tree->topLevelItem(i)->text(0) == QLatin1String("RMDBDataSet1"))
                    for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                        fields << tree->topLevelItem(i)->child(j)->text(0);
            }
            w->close();
        });
        f.list->BtnReportSet->click();
        // Exactly two data links, in this order.
        QCOMPARE(links, (QStringList{QStringLiteral("RMDBDataSet1"), QStringLiteral("baseset")}));
        QVERIFY(fields.contains(QStringLiteral("sfbh")));
        QVERIFY(fields.contains(QStringLiteral("htbh")));
    }

    void searchPresets()
    {
        Fixture f;
        // One category whose pyjm is 'GCL', for the quick locate below.
        f.env.exec(QStringLiteral("insert into htfl (htfl_name, pid, pyjm) values ('工程类', 0, 'GCL')"));
        f.open(Htsfkmxtj());
        whenModal([](QWidget *w) {
            // Defaults: fuzzy matching, date filter off, start 2024-01-01 and end the pinned
            // today.
            QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("Opt1"))->isChecked());
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
            QCOMPARE(w->findChild<DatePicker *>(QStringLiteral("DTP1"))->date(), QDate(2024, 1, 1));
            QCOMPARE(w->findChild<DatePicker *>(QStringLiteral("DTP2"))->date(), QDate(2024, 3, 15));
            auto *sflx = w->findChild<QComboBox *>(QStringLiteral("Cmbsflx"));
            QCOMPARE(sflx->currentText(), QString());
            // The type box starts blank and offers three items.
            QCOMPARE(sflx->count(), 3);
            auto *htfl = w->findChild<QComboBox *>(QStringLiteral("Cmbhtfl"));
            QVERIFY(htfl->findText(QStringLiteral("工程类")) >= 0);
            // "gc" locates 工程类 through its pyjm GCL regardless of case.
            htfl->setEditText(QStringLiteral("gc"));
            static_cast<SearchWindow *>(w)->quickLocate(htfl);
            QCOMPARE(htfl->currentText(), QStringLiteral("工程类"));
            // Text with a quote matches no category and stays as typed, without raising an error.
            htfl->setEditText(QStringLiteral("g'c"));
            static_cast<SearchWindow *>(w)->quickLocate(htfl);
            QCOMPARE(htfl->currentText(), QStringLiteral("g'c"));
            w->close();
        });
        f.list->BtnSearch->click();
    }

    // A start date after the end date admits no day: the list is emptied, without a word.
    void reversedDatesListNothing_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("field");
        // Each list is checked with its own date check box and its own naming column.
        QTest::newRow("payment detail") << "htsfkmx"
                                        << "Check1"
                                        << "sfbh";
        QTest::newRow("change records") << "htbgqk"
                                        << "Check_bgrq"
                                        << "bgbh";
        QTest::newRow("summary") << "htsfkhz"
                                 << "Check1"
                                 << "htbh";
    }
    void reversedDatesListNothing()
    {
        QFETCH(QString, which);
        QFETCH(QString, check);
        QFETCH(QString, field);
        Fixture f;
        f.payments();
        // A change record for the change-record list; the other lists use payments().
        f.env.exec(
            QStringLiteral("insert into htbgqk (htbh, bgbh, bgrq) values ('HT-1', 'BG-1', '2024-02-10')"));
        f.open(which == "htsfkmx" ? Htsfkmxtj() : which == "htbgqk" ? Htbgqkinfo() : Htsfkhztj());
        // The list is checked non-empty first, so the empty result below comes from the search.
        QVERIFY(!f.column(field).isEmpty());
        // The search is accepted and the window closes, although the range admits no day.
        QVERIFY(f.search({{check, "2024-03-01..2024-02-01"}}));
        QVERIFY(f.env.script.boxes.isEmpty());
        QCOMPARE(f.column(field), QString());
    }

    void detailExportReadBack()
    {
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        f.filter(QStringLiteral("Rdo_SK"));
        const QString path = f.env.dir() + QStringLiteral("/mx.xlsx");
        // The queued path answers the save-file dialog, and the queued answers serve the message
        // boxes in turn: Yes to the confirmation.
        f.env.script.paths.enqueue(path);
        f.env.script.answers << ui::Answer::Yes << ui::Answer::No;
        f.list->BtnExport->click();
        // The first box shown is the export confirmation.
        QCOMPARE(f.env.script.boxes.first().text,
                 QStringLiteral("确实要导出合同收付款明细数据到EXCEL文件吗？"));
        // The workbook is read back by an outside openpyxl script; without it the test is skipped,
        // not failed.
        const auto book = readWithOpenpyxl(path);
        if (!book)
            QSKIP("openpyxl is not installed");
        // The sixth field of the select list, the record number, in the order of the rows.
        QStringList values;
        for (const QJsonValue &cell : book->value(QStringLiteral("cells")).toArray())
            if (cell.toObject().value(QStringLiteral("column")).toInt() == 6)
                values << cell.toObject().value(QStringLiteral("value")).toString();
        // Header 收付编号, then the 收款 records newest first.
        QCOMPARE(values, (QStringList{"收付编号", "SF-3", "SF-2", "SF-1"}));
    }

    void emptyListMessages()
    {
        Fixture f;
        // No data is inserted, so the list is empty.
        f.open(Htsfkmxtj());
        f.list->BtnExport->click();
        // Export and print each report the empty list with their own message.
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要导出的合同收付款明细数据！"));
        f.list->BtnPrint->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要打印的合同收付款明细数据！"));
    }

    void detailPrintReadBack()
    {
        Fixture f;
        f.payments();
        f.open(Htsfkmxtj());
        // The print follows the searched list: HT-1's records only.
        QVERIFY(f.search({{"Edthtbh", "HT-1"}}));
        const QString pdf =
            printToPdf(f.env, f.env.dir() + QStringLiteral("/out.pdf"), [&] { f.list->BtnPrint->click(); });
        const QString text = pdfText(pdf).remove(QRegularExpression(QStringLiteral("\\s+")));
        QVERIFY2(text.contains(QStringLiteral("SF-3")) && text.contains(QStringLiteral("SF-1")),
                 qPrintable(text));
        // SF-3 printing before SF-1 shows that the print keeps the list's newest-first order.
        QVERIFY(text.indexOf(QStringLiteral("SF-3")) < text.indexOf(QStringLiteral("SF-1")));
        QVERIFY(!text.contains(QStringLiteral("SF-4")));
    }
};

// Generates main(), which creates the application object and runs every slot of TestQueries.
QTEST_MAIN(TestQueries)
#include "tst_queries.moc"
