// The contract statistics window: counts per group against a fixture worked out by hand,
// the preset period, the date checks, both charts, the saved bitmap and the workbook.

#include "paintedtext.h"
#include "testenv.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/workbook/workbook.h"
#include "queries/contractstats.h"
#include "queries/httjfx.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValueAxis>
#include <memory>
#include <stdexcept>

namespace
{

// htfl, sfklx, htsfgd, htqdrq, ssxm, ywy; "NULL" stands for a null.
const char *const kContracts[][6] = {
    {"A", "收款", "1", "2024-01-31", "P1", "张"},
    {"A", "付款", "0", "2023-12-31", "P1", "李"},
    {"B", "收款", "0", "2024-02-29", "P2", "张"},
    {"B", "收款", "1", "2020-01-01", "P2", "NULL"},
    {"NULL", "收款", "0", "2024-03-01", "P1", "张"},
    {"", "其他", "1", "2024-06-30", "", "李"},
    {"A", "收款", "0", "", "P1", "张"},
    {"C", "付款", "1", "2014-06-29", "P3", "王"},
};

// Wraps a fixture cell in single quotes for the insert statement, except the marker "NULL", which
// passes through bare so that the column gets a real null; an empty cell becomes '' and stays an
// empty string, not a null.
QString sqlValue(const char *v)
{
    const QString s = QString::fromUtf8(v);
    return s == QLatin1String("NULL") ? s : QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Gives each test its own environment holding the eight contracts of kContracts and a shown
// statistics window built over them; tests that need other data delete and insert rows afterwards
// and then recount.
struct Fixture {
    TestEnv env;
    std::unique_ptr<Tfrmhttjfx> w;

    // The rows go in before the window is made, because the window counts on creation:
    // countsPerGroup expects hj_htsl to be 8 straight after construction.
    explicit Fixture(const QDate &today = QDate(2024, 6, 30))
    {
        env.openDataModule();
        // The preset period is ten years back from this pinned date, so the default of 2024-06-30
        // gives 2014-06-30 to 2024-06-30, the period most rows below use.
        env.script.pinnedToday = today;
        for (const auto &c : kContracts)
            env.exec(QStringLiteral("insert into pactinfo (htfl,sfklx,htsfgd,htqdrq,ssxm,ywy) "
                                    "values (%1,%2,%3,%4,%5,%6)")
                         .arg(sqlValue(c[0]), sqlValue(c[1]), sqlValue(c[2]), sqlValue(c[3]), sqlValue(c[4]),
                              sqlValue(c[5])));
        w = std::make_unique<Tfrmhttjfx>();
        w->show();
    }
    // Closes the window before the environment is torn down; a fixture whose window was never made
    // has nothing to close.
    ~Fixture()
    {
        if (w)
            w->close();
    }

    // Sets both filter combos and both date edits first, then selects the grouping, so the recount
    // sees every new filter; grouping is a row of ListBox, matching an index into
    // stats::groupings().
    void recount(int grouping, const QString &type, const QString &archived, const QString &start,
                 const QString &end)
    {
        w->Cmbsflx->setCurrentText(type);
        w->Cmbsfgd->setCurrentText(archived);
        setControlText(w->DTStartDate, start);
        setControlText(w->DTEndDate, end);
        w->ListBox->setCurrentRow(grouping); // a change of item recounts by itself
        // Selecting the row that is already current raises no change, and the window opens on row
        // 0, so this explicit call is what recounts in that case.
        w->ListBoxClick();
    }
    // Lists the pie slices as label:value in chart order; arg() on the double prints 2.0 as "2",
    // which the expected strings rely on.
    QStringList slices() const
    {
        QStringList out;
        for (QPieSlice *s : w->Series1->slices())
            out << QStringLiteral("%1:%2").arg(s->label()).arg(s->value());
        return out;
    }
    // Reads the three table columns from the shared query FDQuery8 as text, one
    // "group:count:share" string per record, in record order.
    QStringList tableRows() const
    {
        QStringList out;
        DataSet *ds = DM->FDQuery8;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << QStringLiteral("%1:%2:%3").arg(ds->cellText(r, 0), ds->cellText(r, 1), ds->cellText(r, 2));
        return out;
    }
};

} // namespace

// QtTest runs each private slot as a test, feeding the ones that have a matching _data slot once
// per row that slot adds.
class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test so that shared state such as DM and its queries is reset before the
    // next Fixture opens it.
    void init() { resetGlobals(); }
    void countsPerGroup_data();
    void countsPerGroup();
    void columnsComeFromTheList();
    void presetPeriod_data();
    void presetPeriod();
    void wrongDateKeepsTheResult();
    void chartsShowTheGroups();
    void manyGroupsShareOneSlice();
    void contractsWithoutAValueAreNamed_data();
    void contractsWithoutAValueAreNamed();
    void savedBitmap_data();
    void savedBitmap();
    void workbookWithTotals();
    void emptyTableAndClose();
    void tableShowsEveryColumnWhole();
    void chartsDrawEveryLabelWhole_data();
    void chartsDrawEveryLabelWhole();
};

// Each row traces kContracts by hand; with the default period, contracts 1 to 6 are in range,
// contract 7 has no date and contract 8 falls one day before the start.
void TestStatistics::countsPerGroup_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("archived");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Shares are of all 8 contracts with the fraction dropped: 1 reads 12 (12.5), 2 reads 25 and 3
    // reads 37 (37.5).
    QTest::addColumn<QStringList>("rows"); // label:count:percent of all 8 contracts, sorted

    const QString all = QStringLiteral("全部");
    // Ten years back to today admits contracts 1 to 6; the NULL class counts 0, the empty one 1.
    QTest::newRow("class") << 0 << all << all << "2014-06-30"
                           << "2024-06-30" << QStringList{":0:0", ":1:12", "A:2:25", "B:2:25"};
    // Receipts in range are contracts 1 (A), 3 and 4 (B) and 5 (null class), so B counts 2 and the
    // null group still shows with 0.
    QTest::newRow("receipts") << 0 << "收款" << all << "2014-06-30"
                              << "2024-06-30" << QStringList{":0:0", "A:1:12", "B:2:25"};
    // Of the two payments, contract 8 is dated 2014-06-29 and falls outside, leaving only contract
    // 2 in class A.
    QTest::newRow("payments") << 0 << "付款" << all << "2014-06-30"
                              << "2024-06-30" << QStringList{"A:1:12"};
    // Archived contracts in range are 1 (A), 4 (B) and 6 (empty class); contract 8 is archived too
    // but out of range.
    QTest::newRow("archived") << 0 << all << "已归档"
                              << "2014-06-30"
                              << "2024-06-30" << QStringList{":1:12", "A:1:12", "B:1:12"};
    // Not archived in range are 2 (A), 3 (B) and 5 (null class, hence 0); contract 7 is not
    // archived but has no date.
    QTest::newRow("not archived") << 0 << all << "未归档"
                                  << "2014-06-30"
                                  << "2024-06-30" << QStringList{":0:0", "A:1:12", "B:1:12"};
    // Both bounds are inclusive: contract 2 on 2023-12-31 and contract 1 on 2024-01-31 make A
    // count 2.
    QTest::newRow("year and month ends included") << 0 << all << all << "2023-12-31"
                                                  << "2024-01-31" << QStringList{"A:2:25"};
    QTest::newRow("month without contracts") << 0 << all << all << "2024-01-01"
                                             << "2024-01-30" << QStringList{};
    QTest::newRow("leap day alone") << 0 << all << all << "2024-02-29"
                                    << "2024-02-29" << QStringList{"B:1:12"};
    // A start later than the end is accepted and simply matches nothing; no message box appears,
    // as countsPerGroup checks.
    QTest::newRow("start after end") << 0 << all << all << "2024-12-31"
                                     << "2024-01-01" << QStringList{};
    // A one-day period on contract 8's date finds it, so the date filter itself admits it and only
    // the preset start keeps it out of the other rows.
    QTest::newRow("day before the preset start") << 0 << all << all << "2014-06-29"
                                                 << "2014-06-29" << QStringList{"C:1:12"};
    // Grouping 6 counts by project: P1 holds contracts 1, 2 and 5, P2 holds 3 and 4, and contract
    // 6 has an empty project.
    QTest::newRow("project") << 6 << all << all << "2014-06-30"
                             << "2024-06-30" << QStringList{":1:12", "P1:3:37", "P2:2:25"};
    // Receipt and archived together leave contract 1 (张) and contract 4 (null salesman, so 0).
    QTest::newRow("salesman, receipts archived") << 9 << "收款"
                                                 << "已归档"
                                                 << "2014-06-30"
                                                 << "2024-06-30" << QStringList{":0:0", "张:1:12"};
    // Salesman 张 has contracts 1, 3 and 5 in range, 李 has 2 and 6, and contract 4's null salesman
    // counts 0.
    QTest::newRow("salesman") << 9 << all << all << "2014-06-30"
                              << "2024-06-30" << QStringList{":0:0", "张:3:37", "李:2:25"};
}

// Checks one recount against its expected rows from three sides: the table records, the pie slices
// and bar sets, and the grid footers and first column.
void TestStatistics::countsPerGroup()
{
    QFETCH(int, grouping);
    QFETCH(QString, type);
    QFETCH(QString, archived);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QStringList, rows);

    Fixture f;
    QCOMPARE(f.w->hj_htsl, 8);
    f.recount(grouping, type, archived, start, end);
    // An empty box list means the recount raised no message box, so the period counted as valid.
    QVERIFY(f.env.script.boxes.isEmpty());

    // The table reads the very statement the charts were filled from.
    f.w->PageControl1->setCurrentIndex(2);
    QStringList table = f.tableRows();
    table.sort();
    QCOMPARE(table, rows);
    // A blank in the table is a named slice.
    QStringList counts;
    // A row with a blank group maps to the named slice: ":1:12" takes sections 0 to 1, ":1", and
    // becomes "未分类:1", while "A:2:25" becomes "A:2".
    for (const QString &row : rows)
        counts << (row.startsWith(QLatin1Char(':')) ? QStringLiteral("未分类") : QString()) +
                      row.section(QLatin1Char(':'), 0, 1);
    counts.sort();
    QStringList slices = f.slices();
    slices.sort();
    QCOMPARE(slices, counts);
    // The bar series holds one bar set per group, so its count equals the number of table rows.
    QCOMPARE(f.w->Series2->count(), rows.size());

    qint64 sum = 0;
    for (const QString &row : rows)
        sum += row.section(QLatin1Char(':'), 1, 1).toLongLong();
    // Footer 0 counts groups while footer 1 sums the contracts; for the "class" row that is 4
    // groups and 0+1+2+2 = 5.
    QCOMPARE(f.w->DBGridEh1->footerText(0), QStringLiteral("记录数合计：%1").arg(rows.size()));
    QCOMPARE(f.w->DBGridEh1->footerText(1), QString::number(sum));
    // The first grid column takes both its title and its field from the selected grouping's entry.
    const stats::Grouping &g = stats::groupings().at(grouping);
    QCOMPARE(f.w->DBGridEh1->model()->columnTitle(0), g.caption);
    QCOMPARE(f.w->DBGridEh1->model()->columnField(0), g.column);
}

// Checks that the ten groupings in stats::groupings() drive the list, that an index outside 0 to 9
// is refused, and that the receipt type is passed as a value, not spliced into the statement.
void TestStatistics::columnsComeFromTheList()
{
    QStringList captions;
    for (const stats::Grouping &g : stats::groupings())
        captions << g.caption;
    QCOMPARE(captions, (QStringList{"合同分类", "合同形式", "执行方式", "结算方式", "货币类型", "合同状态",
                                    "所属项目", "责任部门", "责任人", "业务员"}));
    stats::Request r;
    r.grouping = 10;
    // With ten groupings, 10 is one past the end and -1 is below it; statementText throws
    // std::out_of_range for both rather than reading outside the list.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, stats::statementText(r));
    r.grouping = -1;
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, stats::statementText(r));

    // The type is bound: a quote in it is a value to compare, never SQL.
    Fixture f;
    r.grouping = 0;
    r.receiptType = QStringLiteral("收款' or '1'='1");
    r.archived = QStringLiteral("全部");
    r.start = QDate(2000, 1, 1);
    r.end = QDate(2030, 1, 1);
    r.total = 8;
    // No quote in the statement text shows the type never reaches it; the quotes that are in the
    // type itself would otherwise appear here.
    QVERIFY(!stats::statementText(r).contains(QLatin1Char('\'')));
    stats::prepare(DM->FDQuery9, r);
    DM->FDQuery9->open();
    // No contract has that literal type, so the opened query yields no groups; were the text run
    // as SQL, its "or '1'='1'" would match every row.
    QCOMPARE(stats::groups(DM->FDQuery9).size(), 0);
    // Row 6 of the list shows the caption at index 6 of groupings(), the same index recount passes
    // as grouping.
    QCOMPARE(f.w->ListBox->item(6)->text(), QStringLiteral("所属项目"));
}

// The start is ten years before the pinned day; a leap day has no match ten years back, so it
// falls to 28 February.
void TestStatistics::presetPeriod_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "2014-02-28";
    QTest::newRow("leap day to leap day") << QDate(2020, 2, 29) << "2010-02-28";
    QTest::newRow("year end") << QDate(2023, 12, 31) << "2013-12-31";
    QTest::newRow("month end") << QDate(2024, 4, 30) << "2014-04-30";
    QTest::newRow("year start") << QDate(2025, 1, 1) << "2015-01-01";
}

// Besides the period, checks the state on opening: no message box, the pie tab current, the
// workbook button off, the image button on and the first grouping selected.
void TestStatistics::presetPeriod()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    Fixture f(today);
    QCOMPARE(controlText(f.w->DTStartDate), start);
    QCOMPARE(controlText(f.w->DTEndDate), today.toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(f.env.script.boxes.isEmpty());
    QCOMPARE(f.w->PageControl1->currentIndex(), 0);
    QVERIFY(!f.w->ExcelBtn->isEnabled());
    QVERIFY(f.w->CmdExport->isEnabled());
    QCOMPARE(f.w->ListBox->currentRow(), 0);
}

// An invalid date raises a message box, puts the focus on the faulty edit and leaves the charts as
// they were, even though the type filter changed meanwhile.
void TestStatistics::wrongDateKeepsTheResult()
{
    Fixture f;
    const QStringList before = f.slices();
    // Four slices are the class grouping over the default period: the null class, the empty class,
    // A and B.
    QCOMPARE(before.size(), 4);
    // 2023 is not a leap year, so 2023-02-29 is no date; the second case leaves the end edit
    // blank.
    const struct {
        DateEdit *edit;
        QString text;
        QString message;
    } cases[] = {
        {f.w->DTStartDate, QStringLiteral("2023-02-29"), QStringLiteral("合同签订起始日期格式错误！")},
        {f.w->DTEndDate, QString(), QStringLiteral("合同签订结束日期格式错误！")}};
    for (const auto &c : cases) {
        // Activates the window first so that the focus the date check sets can be read back
        // through focusWidget().
        f.w->activateWindow();
        const QString kept = controlText(c.edit);
        setControlText(c.edit, c.text);
        // Switching to payments would change the slices if the recount went ahead, so equal slices
        // prove it stopped.
        f.w->Cmbsflx->setCurrentText(QStringLiteral("付款"));
        f.w->ListBoxClick();
        QCOMPARE(f.env.script.lastBox().text, c.message);
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
        QCOMPARE(f.w->focusWidget(), c.edit);
        QCOMPARE(f.slices(), before);
        // Restores the edit and the type so that the next case starts from a valid state.
        setControlText(c.edit, kept);
        f.w->Cmbsflx->setCurrentText(QStringLiteral("全部"));
    }
    // Exactly one box per case, two in all, so each failed check raised a single message.
    QCOMPARE(f.env.script.boxes.size(), 2); // the boxes' own message stays off
}

// Grouping by project, checks that the pie, the bars, both legends and the bar axes describe the
// same three groups.
void TestStatistics::chartsShowTheGroups()
{
    Fixture f;
    f.recount(6, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2014-06-30"),
              QStringLiteral("2024-06-30"));
    QCOMPARE(f.w->DBChart1->chart()->title(), QStringLiteral("按所属项目统计合同数量"));
    QCOMPARE(f.w->DBChart2->chart()->title(), QStringLiteral("按所属项目统计合同数量"));

    const QList<QPieSlice *> slices = f.w->Series1->slices();
    const QList<QBarSet *> sets = f.w->Series2->barSets();
    QCOMPARE(slices.size(), 3);
    QCOMPARE(sets.size(), 3);
    const QList<QLegendMarker *> pieLegend = f.w->DBChart1->chart()->legend()->markers(f.w->Series1);
    const QList<QLegendMarker *> barLegend = f.w->DBChart2->chart()->legend()->markers(f.w->Series2);
    QSet<QRgb> colours;
    for (int i = 0; i < 3; ++i) {
        // Point i is the i-th bar; both series hold the same values, the bars named as their
        // legend reads.
        const QString legend = slices[i]->label() + QLatin1Char(' ') + QString::number(slices[i]->value());
        QCOMPARE(sets[i]->label(), legend);
        QCOMPARE(sets[i]->count(), 1);
        QCOMPARE(sets[i]->at(0), slices[i]->value());
        QCOMPARE(pieLegend[i]->label(), legend);
        QCOMPARE(barLegend[i]->label(), legend);
        // Each bar's brush is a gradient; its first stop colour goes into a set, so three distinct
        // entries mean three distinct bar colours.
        colours.insert(sets[i]->brush().gradient()->stops().constFirst().second.rgb());
    }
    QCOMPARE(colours.size(), 3);
    // Axis 0 is the category axis with one category, the grouping's caption, so all bar sets stand
    // side by side in a single category.
    auto *axis = qobject_cast<QBarCategoryAxis *>(f.w->Series2->attachedAxes().value(0));
    QVERIFY(axis);
    QCOMPARE(axis->categories(), QStringList{"所属项目"});
    QCOMPARE(axis->titleText(), QStringLiteral("统计选项"));
    QCOMPARE(f.w->Series2->attachedAxes().value(1)->titleText(), QStringLiteral("合同数量"));

    // The NULL and the empty class both read as empty and keep a bar and a slice each.
    f.recount(0, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2014-06-30"),
              QStringLiteral("2024-06-30"));
    QCOMPARE(f.w->Series2->count(), 4);
    QCOMPARE(f.w->Series1->slices().size(), 4);
}

// Expected slices are given in row order, not sorted, so they also pin the order: the null group
// first, then the empty one, then A and B.
void TestStatistics::contractsWithoutAValueAreNamed_data()
{
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QStringList>("slices"); // label:count, in the order of the rows
    QTest::addColumn<QStringList>("legend");
    QTest::newRow("class: a null and an empty one") << 0 << QStringList{"未分类:0", "未分类:1", "A:2", "B:2"}
                                                    << QStringList{"未分类 0", "未分类 1", "A 2", "B 2"};
    QTest::newRow("project") << 6 << QStringList{"未分类:1", "P1:3", "P2:2"}
                             << QStringList{"未分类 1", "P1 3", "P2 2"};
}

// Contracts without a class show in the table as a blank, and in both charts under a name, not
// as a bare count.
void TestStatistics::contractsWithoutAValueAreNamed()
{
    QFETCH(int, grouping);
    QFETCH(QStringList, slices);
    QFETCH(QStringList, legend);
    Fixture f;
    f.recount(grouping, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2014-06-30"),
              QStringLiteral("2024-06-30"));
    QCOMPARE(f.slices(), slices);
    QStringList bars, pieLegend, barLegend;
    for (QBarSet *set : f.w->Series2->barSets())
        bars << set->label();
    for (QLegendMarker *marker : f.w->DBChart1->chart()->legend()->markers(f.w->Series1))
        pieLegend << marker->label();
    for (QLegendMarker *marker : f.w->DBChart2->chart()->legend()->markers(f.w->Series2))
        barLegend << marker->label();
    QCOMPARE(bars, legend);
    QCOMPARE(pieLegend, legend);
    QCOMPARE(barLegend, legend);
    f.w->PageControl1->setCurrentIndex(2);
    // In the table, the null group's row keeps a blank first cell instead of the name the charts
    // use.
    QVERIFY(f.tableRows().first().startsWith(QLatin1Char(':')));
}

// Thousands of projects would make a chart that neither draws in reasonable time nor reads:
// the largest groups keep their slices and bars, the rest become one; the table keeps all.
void TestStatistics::manyGroupsShareOneSlice()
{
    // Replaces the fixture data with 200 one-contract projects and one project "Big" holding five,
    // 201 groups and 205 contracts, all dated inside the default period.
    Fixture f;
    f.env.exec(QStringLiteral("delete from pactinfo"));
    QStringList values;
    for (int i = 0; i < 200; ++i)
        values << QStringLiteral("('P%1', '2020-01-01')").arg(i);
    for (int i = 0; i < 5; ++i)
        values << QStringLiteral("('Big', '2020-01-01')");
    f.env.exec(QStringLiteral("insert into pactinfo (ssxm, htqdrq) values ") + values.join(QLatin1Char(',')));
    f.recount(6, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2014-06-30"),
              QStringLiteral("2024-06-30"));
    const QList<QPieSlice *> slices = f.w->Series1->slices();
    // Thirty entries are the 29 largest groups plus one merged entry: Big with 5, 28 single
    // projects, and the remaining 201 − 29 = 172 single projects together.
    QCOMPARE(slices.size(), 30);
    QCOMPARE(f.w->Series2->count(), 30);
    QCOMPARE(slices.first()->label(), QStringLiteral("Big"));
    QCOMPARE(slices.first()->value(), 5.0);
    QCOMPARE(slices.last()->label(), QStringLiteral("其他（172项）"));
    // The merged slice counts 172 contracts and names 172 in its label, since each merged project
    // holds one.
    QCOMPARE(slices.last()->value(), 172.0);
    qreal all = 0;
    for (const QPieSlice *s : slices)
        all += s->value();
    // 5 + 28 + 172 = 205, so merging loses no contract.
    QCOMPARE(all, 205.0);
    f.w->PageControl1->setCurrentIndex(2);
    // The tab change handler is also called directly here before the table's record count is read.
    f.w->PageControl1Change();
    QCOMPARE(DM->FDQuery8->recordCount(), 201);
}

void TestStatistics::savedBitmap_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("saved");
    QTest::newRow("pie as bmp") << 0 << "pie.bmp"
                                << "pie.bmp";
    QTest::newRow("bars as png") << 1 << "bars.png"
                                 << "bars.png";
    QTest::newRow("no suffix: bmp") << 1 << "bars"
                                    << "bars.bmp";
}

// Exports the chart of the given tab through the image button and checks the file was written in
// the view's pixel size with visible drawing.
void TestStatistics::savedBitmap()
{
    QFETCH(int, tab);
    QFETCH(QString, file);
    QFETCH(QString, saved);
    Fixture f;
    f.w->PageControl1->setCurrentIndex(tab);
    QVERIFY(f.w->CmdExport->isEnabled());
    QVERIFY(!f.w->ExcelBtn->isEnabled());
    // The scripted environment answers the next save dialog with this path; an empty string queued
    // later stands for a cancelled dialog.
    f.env.script.paths.enqueue(f.env.dir() + QLatin1Char('/') + file);
    QTest::mouseClick(f.w->CmdExport, Qt::LeftButton);
    QVERIFY(f.env.script.boxes.isEmpty());
    // The dialog is offered exactly one filter string, with bitmap first and PNG second.
    QCOMPARE(f.env.script.filters, QStringList{QStringLiteral("位图 (*.bmp);;PNG 图片 (*.png)")});

    const QImage image(f.env.dir() + QLatin1Char('/') + saved);
    QVERIFY(!image.isNull());
    QChartView *view = tab == 0 ? f.w->DBChart1 : f.w->DBChart2;
    // The image matches the view in device pixels, so on a display scaled by 2 it is twice the
    // widget size.
    QCOMPARE(image.size(), view->size() * view->devicePixelRatio());
    // The chart is drawn: many pixels differ from the background of the corner.
    const QRgb background = image.pixel(2, 2);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            drawn += image.pixel(x, y) != background;
    QVERIFY2(drawn > 500, qPrintable(QString::number(drawn)));

    // A cancelled dialog writes nothing.
    f.env.script.paths.enqueue(QString());
    QTest::mouseClick(f.w->CmdExport, Qt::LeftButton);
    // Only the file from the first export exists, so the cancelled second export wrote nothing.
    QCOMPARE(QDir(f.env.dir()).entryList({"*.bmp", "*.png"}).size(), 1);
}

// On the table tab the workbook button is enabled and the image button disabled; the workbook gets
// the table and a totals row, checked both through wb::Sheet and, if available, openpyxl.
void TestStatistics::workbookWithTotals()
{
    Fixture f;
    f.w->PageControl1->setCurrentIndex(2);
    QVERIFY(f.w->ExcelBtn->isEnabled());
    QVERIFY(!f.w->CmdExport->isEnabled());
    // The grid displays the share with two decimals and a percent sign, while the table record
    // text is the bare "25".
    QCOMPARE(f.w->DBGridEh1->model()->displayText(2, 2), QStringLiteral("25.00%"));
    const QString path = f.env.dir() + QStringLiteral("/统计.xlsx");
    f.env.script.paths.enqueue(path);
    // Answering No to the question after a successful export means nothing is opened.
    f.env.script.answers.enqueue(ui::Answer::No);
    QTest::mouseClick(f.w->ExcelBtn, Qt::LeftButton);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导出成功！现在要打开查看吗？"));
    QVERIFY(f.env.script.opened.isEmpty());

    const wb::Sheet sheet = wb::Sheet::read(path);
    // lastRow and lastColumn are zero-based: rows 0 to 5 are captions, four groups and totals, and
    // columns 0 to 2 hold three cells.
    QCOMPARE(sheet.lastRow(), 5); // captions, four groups, totals
    QCOMPARE(sheet.lastColumn(), 2);
    QStringList rows;
    for (int r = 0; r <= sheet.lastRow(); ++r)
        rows << QStringLiteral("%1|%2|%3").arg(sheet.text(r, 0), sheet.text(r, 1), sheet.text(r, 2));
    QCOMPARE(rows.first(), QStringLiteral("合同分类|合同数量|占合同总数量百分比(%)"));
    // The totals row sums the counts, 0+1+2+2 = 5, and leaves the share cell blank.
    QCOMPARE(rows.last(), QStringLiteral("记录数合计：|5|"));
    QStringList groups = rows.mid(1, 4);
    groups.sort();
    // Sorting puts letters before '|', so the two blank-group rows come last.
    QCOMPARE(groups, (QStringList{"A|2|25", "B|2|25", "|0|0", "|1|12"}));

    // openpyxl reads the formatting that wb::Sheet does not expose; without it the test stops here
    // as skipped.
    const auto book = readWithOpenpyxl(path);
    if (!book)
        QSKIP("openpyxl is not installed");
    int bold = 0, centred = 0, bordered = 0;
    for (const QJsonValue &v : book->value(QStringLiteral("cells")).toArray()) {
        const QJsonObject cell = v.toObject();
        const int row = cell.value(QStringLiteral("row")).toInt();
        bold += row == 0 && cell.value(QStringLiteral("bold")).toBool();
        centred += row == 5 && cell.value(QStringLiteral("horizontal")).toString() == QLatin1String("center");
        bordered += row == 5 && cell.value(QStringLiteral("borders")).toArray().first().toString() == "thin";
    }
    // Three bold cells in row 0 and three centred, thin-bordered cells in row 5 mean the header
    // and totals rows are formatted across all three columns.
    QCOMPARE(bold, 3);
    QCOMPARE(centred, 3);
    QCOMPARE(bordered, 3);
}

// An empty result still gives a table with a zero footer and empty charts, refuses the workbook
// export with a message, and closing the window releases the shared queries.
void TestStatistics::emptyTableAndClose()
{
    Fixture f;
    f.w->PageControl1->setCurrentIndex(2);
    // No contract is dated in 2030, so every group vanishes.
    f.recount(0, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2030-01-01"),
              QStringLiteral("2030-12-31"));
    QCOMPARE(DM->FDQuery8->recordCount(), 0);
    QCOMPARE(f.w->Series1->count(), 0);
    QCOMPARE(f.w->Series2->count(), 0);
    QCOMPARE(f.w->DBGridEh1->footerText(0), QStringLiteral("记录数合计：0"));
    QTest::mouseClick(f.w->ExcelBtn, Qt::LeftButton);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要导出的合同统计数据！"));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));

    // The sort order set on the shared query must be cleared by closing, so a later user of
    // FDQuery8 starts unsorted.
    DM->FDQuery8->setIndexFieldNames(QStringLiteral("SumHtsl"));
    QTest::mouseClick(f.w->ExitBtn, Qt::LeftButton);
    QVERIFY(!f.w->isVisible());
    // The exit button closes both queries the window used, as well as hiding it.
    QVERIFY(!DM->FDQuery8->active());
    QVERIFY(!DM->FDQuery9->active());
    QVERIFY(DM->FDQuery8->indexFieldNames().isEmpty());
}

// The window keeps its size; its table shows every column within it, titles and shares whole.
void TestStatistics::tableShowsEveryColumnWhole()
{
    // Processing events lets the grid lay out after the tab change, before its scroll bar and
    // header sections are measured.
    Fixture f;
    f.w->PageControl1->setCurrentIndex(2);
    QCoreApplication::processEvents();
    DataGrid *grid = f.w->DBGridEh1;
    QTableView *view = grid->view();
    QCOMPARE(DM->FDQuery8->recordCount(), 4);
    // A scroll maximum of 0 means the columns fit the viewport without scrolling horizontally.
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    QStringList wanted;
    for (int column = 0; column < 3; ++column) {
        QHeaderView *header = view->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                view->viewport()->width());
        wanted << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    for (int row = 0; row < DM->FDQuery8->recordCount(); ++row) {
        const QString share = grid->model()->index(row, 2).data().toString();
        QVERIFY(share.endsWith(QLatin1Char('%')));
        // The text the grid shows must equal the model's share text, so the share is not cut
        // short.
        QCOMPARE(grid->shownCellText(row, 2), share);
        wanted << share;
    }
    // Every header title and every share must appear as a whole line among the texts the grid
    // paints.
    const QStringList painted = paintedLines(grid);
    for (const QString &text : std::as_const(wanted))
        QVERIFY2(painted.contains(text),
                 qPrintable(text + QStringLiteral(" among ") + painted.join(QLatin1Char('|'))));
}

// What each chart draws, read from its painting: every legend entry reads whole with its count,
// as do the bar chart's axis titles, whichever tab shows while the charts are filled.
void TestStatistics::chartsDrawEveryLabelWhole_data()
{
    QTest::addColumn<int>("tabWhileCounting");
    QTest::newRow("pie tab showing") << 0;
    QTest::newRow("bar tab showing") << 1;
}

// Twelve contracts spread over four states give four groups of three; the state grouping is chosen
// while either chart tab shows, then each chart's painted text is searched for every legend entry.
void TestStatistics::chartsDrawEveryLabelWhole()
{
    QFETCH(int, tabWhileCounting);
    Fixture f;
    f.env.exec(QStringLiteral("delete from pactinfo"));
    const QStringList states{"已完成", "执行中", "未执行", "已终止"};
    for (int i = 0; i < 12; ++i)
        f.env.exec(
            QStringLiteral(
                "insert into pactinfo (htbh,htfl,htqdrq,htzt) values ('H%1','工程合同','2024-03-01','%2')")
                .arg(i)
                .arg(states[i % states.size()]));
    // Recounting by class first makes the state grouping at row 5 a real change of item below,
    // which recounts by itself.
    f.recount(0, QStringLiteral("全部"), QStringLiteral("全部"), QStringLiteral("2014-06-30"),
              QStringLiteral("2024-06-30"));
    f.w->PageControl1->setCurrentIndex(tabWhileCounting);
    // The waits let the window repaint after each tab switch and recount before anything is read.
    QTest::qWait(100);
    f.w->ListBox->setCurrentRow(5);
    QTest::qWait(100);
    QStringList legend;
    // Each legend entry is built as the slice label, a space and its count, such as a state name
    // followed by " 3".
    for (QPieSlice *slice : f.w->Series1->slices())
        legend << slice->label() + QLatin1Char(' ') + QString::number(slice->value());
    QCOMPARE(legend.size(), 4);
    for (int tab : {0, 1}) {
        f.w->PageControl1->setCurrentIndex(tab);
        QChartView *view = tab == 0 ? f.w->DBChart1 : f.w->DBChart2;
        QTest::qWait(100);
        const QStringList painted = paintedLines(view);
        QStringList wanted = legend;
        // The bar chart additionally paints its two axis titles, which must appear whole as well.
        if (tab == 1)
            wanted << QStringLiteral("统计选项") << QStringLiteral("合同数量");
        for (const QString &text : std::as_const(wanted))
            QVERIFY2(painted.contains(text),
                     qPrintable(text + QStringLiteral(" among ") + painted.join(QLatin1Char('|'))));
    }
}

// Supplies main(), which creates the application object the widgets need and runs every test slot
// in order.
QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
