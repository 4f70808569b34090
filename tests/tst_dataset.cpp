// The data layer against a copy of the shipped database: writes by rowid, grids that
// follow the dataset, reading of nulls and amounts, errors, SQL dialect, transactions,
// navigation, bookmarks, refresh, frozen grids, local sort and bound parameters.

#include "testenv.h"

#include "core/lzdata.h"
#include "platform/data/cipher.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberror.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>
#include <limits>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace
{

// Every helper and every test reaches the database through this one connection, so statements run
// here see the same transaction as the datasets under test.
Connection *con()
{
    return DM->FDCon1;
}

// Inserts one contract through the shared connection and returns its rowid. The rowid is read from
// the same engine handle right after the insert, so it belongs to this insert. htje and htqdrq go
// to exec unchanged, so a test can pass an integer, a double, text or an empty variant as the
// amount.
qint64 addContract(const QString &htbh, const QString &htmc, const QVariant &htje = {},
                   const QString &htqdrq = {})
{
    con()->exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, htqdrq) values (?,?,?,?)"),
                {htbh, htmc, htje, htqdrq});
    return sqlite3_last_insert_rowid(con()->handle());
}

// Every row of a statement, cells joined by "|"; read by position so that it does not
// depend on the navigation under test.
QStringList rowsOf(const QString &sql)
{
    // A separate query does the reading, so the read does not move the current row, change the
    // state or fire the signals of the dataset a test is checking.
    Query q(con());
    q.addSql(sql);
    q.open();
    QStringList rows;
    // An empty result gives an empty list, and scalar turns that into a null string.
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.fieldCount(); ++c)
            cells << q.cellText(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString scalar(const QString &sql)
{
    // Only the first row counts. For "select count(*)" that row is the single cell, such as "2".
    const QStringList rows = rowsOf(sql);
    return rows.isEmpty() ? QString() : rows.first();
}

// The htbh of every row of a dataset in its present order.
QStringList column(DataSet &ds, const QString &field = QStringLiteral("htbh"))
{
    QStringList values;
    // Cells are read by row index rather than through field(), so the walk leaves the current row
    // where the test put it. The rows come out in whatever local sort is active.
    const int c = ds.fieldIndex(field);
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.cellText(r, c);
    return values;
}

void openSql(Query &q, const QStringList &lines)
{
    // Clearing first lets one query be reopened with new text; without it, addSql would add the
    // new lines after the old statement. Each list entry becomes its own line, which is how the
    // "lines with where" case spreads one statement over three lines.
    q.clearSql();
    for (const QString &line : lines)
        q.addSql(line);
    q.open();
}

void openSql(Query &q, const QString &sql)
{
    openSql(q, QStringList{sql});
}

} // namespace

// Qt Test runs each private slot as a test function in declaration order, and runs a slot that has
// a matching _data slot once per data row. init and cleanup wrap every run, so each run starts
// from what a new TestEnv sets up, and rows added by one run are not seen by the next.
class TestDataSet : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void appendPostLetsDatabaseAssignId_data();
    void appendPostLetsDatabaseAssignId();
    void appendStopsBelowTheLargestRowId_data();
    void appendStopsBelowTheLargestRowId();
    void editAndDeleteHitOnlyTheCurrentTwin_data();
    void editAndDeleteHitOnlyTheCurrentTwin();
    void tableDatasetPostsOneField();
    void cancelledAppendWritesNothing();

    void modelsShowPostsAndDeletesAtOnce();
    void modelKeepsItemModelContract();
    void viewAndDatasetFollowEachOther();
    void deleteWithBoundViewMovesToNextRow_data();
    void deleteWithBoundViewMovesToNextRow();

    void nullAndEmptyRead_data();
    void nullAndEmptyRead();
    void amountsKeepFourDecimals();
    void totalsInUnitsReadBackExactly();
    void currencyText_data();
    void currencyText();
    void currencyNeverWrapsAround_data();
    void currencyNeverWrapsAround();
    void currencyExtremesFormat();

    void refusedStatementRaises_data();
    void refusedStatementRaises();
    void engineErrorsInChinese_data();
    void engineErrorsInChinese();
    void lockedFileReachesTheUserInChinese();
    void unopenableFileFailsUntouched_data();
    void unopenableFileFailsUntouched();
    void vanishedDatabaseIsNotRecreatedOnReopen();

    void sqliteDialect_data();
    void sqliteDialect();

    void transactions_data();
    void transactions();
    void writesGoBackWithTheTransaction_data();
    void writesGoBackWithTheTransaction();
    void failedAutocommitWriteChangesNothing_data();
    void failedAutocommitWriteChangesNothing();
    void guardsUndoOnlyTheirOwnWork_data();
    void guardsUndoOnlyTheirOwnWork();
    void commitAfterTheTransactionWasLostFails();
    void closingRollsTheRowsBackToo();
    void refreshFailingHalfWayLeavesNoRows();
    void likeFindsTextAsTyped_data();
    void likeFindsTextAsTyped();
    void rowLargerThanItsOffsetsReachIsRefused_data();
    void rowLargerThanItsOffsetsReachIsRefused();
    void rowLimitIsTheLastOffsetTheLayoutHolds_data();
    void rowLimitIsTheLastOffsetTheLayoutHolds();

    void navigationFlags();
    void walksVisitEveryRowOnce_data();
    void walksVisitEveryRowOnce();
    void bookmarks();
    void refreshKeepsCurrentAndShowsNewRows_data();
    void refreshKeepsCurrentAndShowsNewRows();
    void disabledControlsSilenceModels();
    void localSort_data();
    void localSort();
    void textSortsAsCodePage936_data();
    void textSortsAsCodePage936();
    void figuresSortExactly_data();
    void figuresSortExactly();

    void boundAndQuotedText_data();
    void boundAndQuotedText();

    // Last: it has crashed the program, which must not hide the other results.
    void refreshAfterRowsVanished_data();
    void refreshAfterRowsVanished();

private:
    // Owned by the test object: made in init, then deleted and cleared in cleanup.
    TestEnv *m_env = nullptr;
};

// If init fails, Qt Test does not run the test function, so no test runs against a data module
// that did not open.
void TestDataSet::init()
{
    m_env = new TestEnv;
    QVERIFY(m_env->openDataModule());
}

// The environment is deleted after every run, failed or not, so each init starts from a new one.
void TestDataSet::cleanup()
{
    delete m_env;
    m_env = nullptr;
}

// ------------------------------------------------------------------ writes

void TestDataSet::appendPostLetsDatabaseAssignId_data()
{
    // Each row is a different shape of select, and the append must post the same way in all of
    // them: with or without id in the field list, with *, with the newest rows first, spread over
    // lines with a where clause, and with the word join appearing only inside a string literal.
    QTest::addColumn<QStringList>("sql");
    QTest::newRow("id selected") << QStringList{"select id, htbh, htmc from pactinfo"};
    QTest::newRow("id not selected") << QStringList{"select htbh, htmc from pactinfo"};
    QTest::newRow("star, newest first") << QStringList{"select * from pactinfo order by id desc"};
    QTest::newRow("lines with where") << QStringList{"select htbh, htmc", "from pactinfo", "where htbh<>''"};
    QTest::newRow("keyword inside a literal")
        << QStringList{"select id, htbh, htmc from pactinfo where htmc not like '%join%'"};
}

void TestDataSet::appendPostLetsDatabaseAssignId()
{
    QFETCH(QStringList, sql);
    // Trace: A, B and C get ids 1, 2 and 3, and C is then deleted, so the append must get 4, which
    // is newest + 1, and not 3 again.
    addContract("A", "one");
    addContract("B", "two");
    const qint64 newest = addContract("C", "three");
    // A deleted newest id is never handed out again.
    con()->exec("delete from pactinfo where id=?", {newest});

    Query q(con());
    openSql(q, sql);
    q.append();
    q.field("htbh").setAsString("N");
    q.field("htmc").setAsString("new");
    QVERIFY_THROWS_NO_EXCEPTION(q.post());

    // After post the dataset is back in Browse with three rows: the two loaded rows plus the new
    // one as the last row, recNo 2. This holds even for the "newest first" shape, where the loaded
    // rows come in the order B, A.
    QCOMPARE(q.state(), DataSet::State::Browse);
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(q.recNo(), 2);
    QCOMPARE(q.field("htbh").asString(), "N");
    QCOMPARE(rowsOf("select id, htbh, htmc from pactinfo order by id"),
             QStringList({"1|A|one", "2|B|two", QString::number(newest + 1) + "|N|new"}));
    // Only the shapes that select id can show the assigned id. For those shapes it must equal the
    // rowid the database gave, newest + 1 = 4.
    if (q.fieldIndex("id") >= 0)
        QCOMPARE(q.field("id").asInteger(), newest + 1);
}

void TestDataSet::appendStopsBelowTheLargestRowId_data()
{
    // The next id is one more than the larger of the counter and the largest id.
    QTest::addColumn<QString>("setup");
    // Both setups put 9007199254740990, which is 2^53 - 2, into one of the two sources, so either
    // way the next id is 2^53 - 1.
    QTest::newRow("counter") << "update sqlite_sequence set seq=9007199254740990 where name='pactinfo'";
    QTest::newRow("largest id") << "update pactinfo set id=9007199254740990 where htbh='A'";
}

// A row id of 2^53 would make the next backup one a restore refuses: the last id below it is
// taken, and the row after it is refused without a trace.
void TestDataSet::appendStopsBelowTheLargestRowId()
{
    // Trace: after the setup, the first post gets 9007199254740991, and the comparison requires
    // that to be kRowIdLimit - 1, so kRowIdLimit is 2^53. The second append would need 2^53
    // itself, so its post must throw DbError.
    QFETCH(QString, setup);
    addContract("A", "one");
    con()->exec(setup);
    Query q(con());
    openSql(q, QStringList{"select id, htbh, htmc from pactinfo"});
    q.append();
    q.field("htbh").setAsString("B");
    QVERIFY_THROWS_NO_EXCEPTION(q.post());
    QCOMPARE(q.field("id").asInteger(), kRowIdLimit - 1);
    q.append();
    q.field("htbh").setAsString("C");
    QVERIFY_THROWS_EXCEPTION(DbError, q.post());
    // cancel discards the refused append. The file holds only A and B, with B at the last id
    // allowed.
    q.cancel();
    QCOMPARE(rowsOf("select htbh from pactinfo order by id"), QStringList({"A", "B"}));
}

// Two tables are covered: one with an id, and one that the check query reaches only through rowid.
// Each is selected once with named columns and once with *.
void TestDataSet::editAndDeleteHitOnlyTheCurrentTwin_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sql");
    QTest::newRow("contracts, no id") << "pactinfo"
                                      << "htbh"
                                      << "htmc"
                                      << "select htbh, htmc from pactinfo order by id";
    QTest::newRow("contracts, star") << "pactinfo"
                                     << "htbh"
                                     << "htmc"
                                     << "select * from pactinfo";
    QTest::newRow("table without id") << "ybqh"
                                      << "province"
                                      << "city"
                                      << "select province, city from ybqh";
    QTest::newRow("table without id, star") << "ybqh"
                                            << "province"
                                            << "city"
                                            << "select * from ybqh";
}

void TestDataSet::editAndDeleteHitOnlyTheCurrentTwin()
{
    QFETCH(QString, table);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sql);
    // The twins alone, whatever rows the shipped table holds.
    con()->exec(QStringLiteral("delete from %1").arg(table));
    con()->exec(QStringLiteral("delete from sqlite_sequence where name = '%1'").arg(table));
    // With the table and its sqlite_sequence entry emptied, the four inserts take rowids 1 to 4 in
    // every case, and the expected lists rely on that.
    const QString insert = QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(table, a, b);
    for (int i = 0; i < 3; ++i)
        con()->exec(insert, {"X", "same"});
    con()->exec(insert, {"Y", "other"});
    const QString check = QStringLiteral("select rowid, %1, %2 from %3 order by rowid").arg(a, b, table);

    Query q(con());
    openSql(q, sql);
    // Trace: rows 0, 1 and 2 all hold X|same, and only the second of them, rowid 2, may change. A
    // where clause built from the shown values alone would match all three twins.
    q.setRecNo(1);
    q.edit();
    q.field(b).setAsString("changed");
    q.post();
    QCOMPARE(rowsOf(check), QStringList({"1|X|same", "2|X|changed", "3|X|same", "4|Y|other"}));
    QCOMPARE(column(q, b), QStringList({"same", "changed", "same", "other"}));

    // next moves to the third twin, rowid 3. After that row is deleted, the current row becomes
    // the one that followed it, Y|other.
    q.next();
    q.remove();
    QCOMPARE(rowsOf(check), QStringList({"1|X|same", "2|X|changed", "4|Y|other"}));
    QCOMPARE(column(q, b), QStringList({"same", "changed", "other"}));
    QCOMPARE(q.field(b).asString(), "other");
}

void TestDataSet::tableDatasetPostsOneField()
{
    // baseset is expected to hold exactly one row. Its text is kept so the expected row after the
    // edit can be built from it.
    const QStringList before = rowsOf("select * from baseset");
    QCOMPARE(before.size(), 1);

    // This dataset is named by a table rather than by SQL. After open it holds the table's single
    // row, and softname is its first field.
    Table *t = DM->FDTable1;
    t->tableName = "baseset";
    t->open();
    QCOMPARE(t->recordCount(), 1);
    QCOMPARE(t->fieldIndex("softname"), 0);
    t->edit();
    t->field("gs_name").setAsString("新公司");
    t->post();

    // Trace: only the second cell of the star select changes, the position at which the expected
    // row is edited. Every other cell must come back exactly as it was before the post.
    QStringList expected = before.first().split('|');
    expected[1] = "新公司";
    QCOMPARE(rowsOf("select * from baseset"), QStringList{expected.join('|')});
}

void TestDataSet::cancelledAppendWritesNothing()
{
    addContract("A", "one");
    addContract("B", "two");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");
    // next moves to B, row 1. After append and cancel, the dataset must be back on B, not on a
    // blank row and not on A, and the file still counts 2 rows.
    q.next();
    q.append();
    q.field("htbh").setAsString("N");
    q.cancel();
    QCOMPARE(q.state(), DataSet::State::Browse);
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.field("htbh").asString(), "B");
    QCOMPARE(scalar("select count(*) from pactinfo"), "2");
}

// ------------------------------------------------------------------ grids

void TestDataSet::modelsShowPostsAndDeletesAtOnce()
{
    addContract("A", "one");
    addContract("B", "two");
    Query q(con());
    openSql(q, "select htbh, htmc from pactinfo order by id");
    // Two models watch one dataset, and each must see every change on its own.
    DataSetModel first(&q), second(&q);
    // The spy starts before the append, so its single count means the append sent no dataChanged,
    // the edit sent exactly one starting at row 0, and the later checks still see that one.
    QSignalSpy changed(&first, &QAbstractItemModel::dataChanged);

    q.append();
    q.field("htbh").setAsString("C");
    q.post();
    for (DataSetModel *m : {&first, &second}) {
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->data(m->index(2, 0)).toString(), "C");
    }

    q.first();
    q.edit();
    q.field("htmc").setAsString("edited");
    q.post();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(second.data(second.index(0, 1)).toString(), "edited");

    // remove deletes A, the current row after first, which leaves B and C in both models.
    q.remove();
    for (DataSetModel *m : {&first, &second}) {
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->data(m->index(0, 0)).toString(), "B");
        QCOMPARE(m->data(m->index(1, 0)).toString(), "C");
    }
}

// Proxies and views read the old row count between "about to" and "done".
void TestDataSet::modelKeepsItemModelContract()
{
    addContract("A", "one");
    addContract("B", "two");
    Query q(con());
    openSql(q, "select htbh, htmc from pactinfo order by id");
    DataSetModel model(&q);
    // The tester checks every signal and every answer of the model as it happens. In QtTest mode,
    // any rule it finds broken fails this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    q.append();
    q.field("htbh").setAsString("C");
    q.post();
    // Once the tester has reported a failure during the append, returning here stops the delete
    // from piling further reports onto an already broken model.
    if (QTest::currentTestFailed())
        return;
    q.first();
    q.remove();
}

void TestDataSet::viewAndDatasetFollowEachOther()
{
    for (const char *h : {"A", "B", "C"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");
    DataSetModel model(&q);
    QTableView view;
    view.setModel(&model);
    // follow ties the view's current index to the dataset's current row in both directions. From
    // the start, the view is on row 0.
    model.follow(&view);
    QCOMPARE(view.currentIndex().row(), 0);

    q.last();
    QCOMPARE(view.currentIndex().row(), 2);
    // Moving the view's current index moves the dataset too: row 1 is B.
    view.setCurrentIndex(model.index(1, 0));
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(q.field("htbh").asString(), "B");

    q.append();
    q.field("htbh").setAsString("D");
    // The appended D becomes row 3 in both the dataset and the view.
    q.post();
    QCOMPARE(view.currentIndex().row(), 3);
    QCOMPARE(model.rowCount(), 4);

    // A descending sort on htbh puts D first. The view follows to the recNo the dataset reports,
    // and the test compares the two rather than fixing a number.
    q.setIndexFieldNames("htbh:D");
    QCOMPARE(q.field("htbh").asString(), "D");
    QCOMPARE(view.currentIndex().row(), q.recNo());
}

void TestDataSet::deleteWithBoundViewMovesToNextRow_data()
{
    // Trace over A, B, C, D: deleting row 0 lands on B, and deleting row 1 (B) lands on C.
    // Deleting the last row, D, lands on C as the new last row, since there is no next row.
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("after");
    QTest::newRow("first") << 0 << "B";
    QTest::newRow("middle") << 1 << "C";
    QTest::newRow("last") << 3 << "C";
}

// A grid must not change which row the dataset lands on after a delete, or a
// "delete while not at end" walk skips rows.
void TestDataSet::deleteWithBoundViewMovesToNextRow()
{
    QFETCH(int, at);
    QFETCH(QString, after);
    for (const char *h : {"A", "B", "C", "D"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");
    DataSetModel model(&q);
    QTableView view;
    view.setModel(&model);
    model.follow(&view);

    // After remove, the view's current row must equal the dataset's recNo. The view may not choose
    // its own row when the model removes one.
    q.setRecNo(at);
    q.remove();
    QCOMPARE(q.field("htbh").asString(), after);
    QCOMPARE(view.currentIndex().row(), q.recNo());
}

// ------------------------------------------------------------------ reading

void TestDataSet::nullAndEmptyRead_data()
{
    // Each column is one of Field's readers applied to the same value v: asString, asInteger,
    // asBoolean, asCurrency().units() and asFloat.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<double>("real");
    // A null, no row at all, a sum over no rows, and empty text in the amount column all read as
    // empty text, zero in every number form, and false.
    QTest::newRow("null") << "select htje as v from pactinfo where htbh='null'"
                          << "" << 0LL << false << 0LL << 0.0;
    QTest::newRow("no rows") << "select htje as v from pactinfo where 1=0"
                             << "" << 0LL << false << 0LL << 0.0;
    QTest::newRow("sum over no rows") << "select sum(htje) as v from pactinfo where 1=0"
                                      << "" << 0LL << false << 0LL << 0.0;
    QTest::newRow("empty text in amount column") << "select htje as v from pactinfo where htbh='empty'"
                                                 << "" << 0LL << false << 0LL << 0.0;
    // Trace: 1234.5678 rounds to the integer 1235, reads as true, and is 12345678 units at 10000
    // per whole amount. The "whole" row was written as the text "100.00" and reads back as "100"
    // and 1000000 units. The text '1' reads as a number as well.
    QTest::newRow("four decimals") << "select htje as v from pactinfo where htbh='amount'"
                                   << "1234.5678" << 1235LL << true << 12345678LL << 1234.5678;
    QTest::newRow("whole amount") << "select htje as v from pactinfo where htbh='whole'"
                                  << "100" << 100LL << true << 1000000LL << 100.0;
    QTest::newRow("text digit") << "select '1' as v"
                                << "1" << 1LL << true << 10000LL << 1.0;
    QTest::newRow("zero") << "select 0 as v"
                          << "0" << 0LL << false << 0LL << 0.0;
}

void TestDataSet::nullAndEmptyRead()
{
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(qint64, integer);
    QFETCH(bool, boolean);
    QFETCH(qint64, units);
    QFETCH(double, real);
    // One contract per stored case; the statements pick them out by htbh. The "no rows", "text
    // digit" and "zero" statements do not touch these rows.
    addContract("null", "", QVariant());
    addContract("empty", "", QString(""));
    addContract("amount", "", 1234.5678);
    addContract("whole", "", "100.00");

    Query q(con());
    openSql(q, sql);
    const Field v = q.field("v");
    QCOMPARE(v.asString(), text);
    QCOMPARE(v.asInteger(), integer);
    QCOMPARE(v.asBoolean(), boolean);
    QCOMPARE(v.asCurrency().units(), units);
    QCOMPARE(v.asFloat(), real);
}

void TestDataSet::amountsKeepFourDecimals()
{
    // Each amount goes in as a parsed Currency rather than a double, so 0.1 and 0.2 are exact unit
    // counts. The last amount has fifteen significant digits.
    Query q(con());
    openSql(q, "select htbh, htje from pactinfo");
    const QList<QPair<QString, QString>> amounts{
        {"a", "1234.5678"}, {"b", "0.1"}, {"c", "0.2"}, {"d", "-0.0001"}, {"e", "99999999999.9999"}};
    for (const auto &[htbh, amount] : amounts) {
        q.append();
        q.field("htbh").setAsString(htbh);
        q.field("htje").setAsCurrency(*Currency::parse(amount));
        q.post();
        // Right after post, the field already reads the amount back exactly, down to the last
        // decimal.
        QCOMPARE(q.field("htje").asCurrency().toShortestString(), amount);
    }

    Query r(con());
    openSql(r, "select htbh, htje from pactinfo order by id");
    QStringList read;
    for (r.first(); !r.eof(); r.next())
        read << r.field("htje").asCurrency().toShortestString();
    QCOMPARE(read, QStringList({"1234.5678", "0.1", "0.2", "-0.0001", "99999999999.9999"}));

    // Trace: 0.1 + 0.2 summed in the file must be exactly 3000 units. 1234.5678 + 0.1 + 0.2 -
    // 0.0001 must be 1234.8677, which format rounds to two places as 1234.87.
    openSql(r, "select sum(htje) as s from pactinfo where htbh in ('b','c')");
    QCOMPARE(r.field("s").asCurrency().units(), 3000);
    openSql(r, "select sum(htje) as s from pactinfo where htbh in ('a','b','c','d')");
    QCOMPARE(r.field("s").asCurrency().toShortestString(), "1234.8677");
    QCOMPARE(r.field("s").asCurrency().format(), "1234.87");
}

// Totals in ten-thousandths beyond what a double holds read back whole, sort as numbers, and
// go back to the file as amounts are kept; a new statement forgets which fields they were.
void TestDataSet::totalsInUnitsReadBackExactly()
{
    addContract(QStringLiteral("a"), QStringLiteral("甲"), 12345678901234.5);
    addContract(QStringLiteral("b"), QStringLiteral("乙"), 0.25);
    addContract(QStringLiteral("c"), QStringLiteral("丙"), 9.5);
    Query q(con());
    // units(htje) turns each amount into an integer count of units: a is 123456789012345000, b is
    // 2500 and c is 95000, for a sum of 123456789012442500. The name S is in upper case yet still
    // marks column s, so unit field names match without regard to case.
    q.setSql({QStringLiteral("select sum(units(htje)) as s, 7 as n from pactinfo "
                             "where htbh in ('a','b','c')")});
    q.setUnitFields({QStringLiteral("S")});
    q.open();
    // The sum comes back whole, and as text it is divided by 10000 to give 12345678901244.25.
    // Column n is not listed, so it stays the plain integer 7.
    QCOMPARE(q.field("s").asCurrency().units(), 123456789012442500);
    QCOMPARE(q.field("s").asString(), QStringLiteral("12345678901244.25"));
    QCOMPARE(q.field("n").asInteger(), 7);
    // refresh reruns the same statement, and s is still read as an amount.
    q.refresh();
    QCOMPARE(q.field("s").asCurrency().format(), QStringLiteral("12345678901244.25"));

    Query rows(con());
    rows.setSql({QStringLiteral("select htbh, units(htje) as u from pactinfo where htbh in ('a','b','c')")});
    rows.setUnitFields({QStringLiteral("u")});
    rows.open();
    // Sorting on the unit column orders the rows by their integers: b (2500), then c (95000), then
    // a (123456789012345000).
    rows.setIndexFieldNames(QStringLiteral("u"));
    QStringList order;
    for (rows.first(); !rows.eof(); rows.next())
        order << rows.field("htbh").asString();
    QCOMPARE(order, (QStringList{"b", "c", "a"}));

    // last is row a. Its unit value, written into htje, must be stored as the amount
    // 12345678901234.5 and not as the raw count.
    rows.last();
    con()->exec(QStringLiteral("update pactinfo set htje=? where htbh='b'"), {rows.field("u").value()});
    Query stored(con());
    openSql(stored, "select htje from pactinfo where htbh='b'");
    QCOMPARE(stored.field("htje").value(), QVariant(12345678901234.5));

    // setSql with a new statement drops the unit fields, so the same units() result for c now
    // reads as the plain integer 95000.
    q.setSql({QStringLiteral("select units(htje) as s from pactinfo where htbh='c'")});
    q.open();
    QCOMPARE(q.field("s").value(), QVariant(qint64(95000)));
}

void TestDataSet::currencyText_data()
{
    using E = Currency::ParseError;
    // For the E::None rows, the columns give units at 10000 per whole amount, the text rounded to
    // two places, and the shortest exact text; the other rows expect no value. The accepted range
    // is at most fourteen whole digits, four decimals and fifteen significant digits. Leading and
    // trailing zeros do not count toward the digits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<Currency::ParseError>("error");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("shortest");
    QTest::newRow("whole") << "12" << E::None << 120000LL << "12.00"
                           << "12";
    QTest::newRow("four decimals") << "1234.5678" << E::None << 12345678LL << "1234.57"
                                   << "1234.5678";
    QTest::newRow("no grouping") << "1234567.8" << E::None << 12345678000LL << "1234567.80"
                                 << "1234567.8";
    QTest::newRow("leading point") << ".25" << E::None << 2500LL << "0.25"
                                   << "0.25";
    QTest::newRow("trailing point") << "7." << E::None << 70000LL << "7.00"
                                    << "7";
    QTest::newRow("plus and blanks") << " +3.5 " << E::None << 35000LL << "3.50"
                                     << "3.5";
    // Rounding to two places goes half away from zero: 0.005 gives 0.01 and -2.345 gives -2.35.
    // 0.0049 gives 0.00, and -0.004 gives 0.00 with no minus sign.
    QTest::newRow("half rounds up") << "0.005" << E::None << 50LL << "0.01"
                                    << "0.005";
    QTest::newRow("below half rounds down") << "0.0049" << E::None << 49LL << "0.00"
                                            << "0.0049";
    QTest::newRow("negative half away from zero") << "-2.345" << E::None << -23450LL << "-2.35"
                                                  << "-2.345";
    QTest::newRow("negative rounding to zero") << "-0.004" << E::None << -40LL << "0.00"
                                               << "-0.004";
    QTest::newRow("negative") << "-1234.5" << E::None << -12345000LL << "-1234.50"
                              << "-1234.5";
    QTest::newRow("zero") << "0" << E::None << 0LL << "0.00"
                          << "0";
    QTest::newRow("largest whole") << "99999999999999" << E::None << 999999999999990000LL
                                   << "99999999999999.00"
                                   << "99999999999999";
    QTest::newRow("fifteen digits") << "99999999999999.9" << E::None << 999999999999999000LL
                                    << "99999999999999.90"
                                    << "99999999999999.9";
    QTest::newRow("fifteen digits, negative")
        << "-99999999999999.9" << E::None << -999999999999999000LL << "-99999999999999.90"
        << "-99999999999999.9";
    QTest::newRow("fifteen digits with cents")
        << "9999999999999.99" << E::None << 99999999999999900LL << "9999999999999.99"
        << "9999999999999.99";
    QTest::newRow("trailing zeros are not digits")
        << "1234567890123.4500" << E::None << 12345678901234500LL << "1234567890123.45"
        << "1234567890123.45";
    QTest::newRow("leading zeros are not digits") << "000000000000000001.5" << E::None << 15000LL << "1.50"
                                                  << "1.5";
    // Out of range covers a fifteen-digit whole part of either sign, more than fifteen significant
    // digits (99999999999999.9999, 12345678901234.56), and text past 64 bits.
    QTest::newRow("largest DECIMAL(18,4)") << "99999999999999.9999" << E::OutOfRange << 0LL << ""
                                           << "";
    QTest::newRow("one more") << "100000000000000" << E::OutOfRange << 0LL << ""
                              << "";
    QTest::newRow("one more, negative") << "-100000000000000" << E::OutOfRange << 0LL << ""
                                        << "";
    QTest::newRow("sixteen digits") << "12345678901234.56" << E::OutOfRange << 0LL << ""
                                    << "";
    QTest::newRow("beyond 64 bits") << "123456789012345678901" << E::OutOfRange << 0LL << ""
                                    << "";
    // Invalid covers malformed text: empty text, a lone point or sign, a fifth decimal, a group
    // separator, an exponent, letters, or two signs. A fifth decimal counts as Invalid, not as a
    // value to round.
    QTest::newRow("empty") << "" << E::Invalid << 0LL << ""
                           << "";
    QTest::newRow("point only") << "." << E::Invalid << 0LL << ""
                                << "";
    QTest::newRow("sign only") << "-" << E::Invalid << 0LL << ""
                               << "";
    QTest::newRow("five decimals") << "1.23456" << E::Invalid << 0LL << ""
                                   << "";
    QTest::newRow("grouping") << "1,000" << E::Invalid << 0LL << ""
                              << "";
    QTest::newRow("exponent") << "1e3" << E::Invalid << 0LL << ""
                              << "";
    QTest::newRow("letters") << "abc" << E::Invalid << 0LL << ""
                             << "";
    QTest::newRow("two signs") << "--1" << E::Invalid << 0LL << ""
                               << "";
}

void TestDataSet::currencyText()
{
    QFETCH(QString, text);
    QFETCH(Currency::ParseError, error);
    QFETCH(qint64, units);
    QFETCH(QString, formatted);
    QFETCH(QString, shortest);
    // parse reports through the out parameter: None goes with a value, and every error goes with
    // an empty optional.
    Currency::ParseError found = Currency::ParseError::None;
    const auto c = Currency::parse(text, &found);
    QCOMPARE(found, error);
    QCOMPARE(c.has_value(), error == Currency::ParseError::None);
    if (!c)
        return;
    QCOMPARE(c->units(), units);
    QCOMPARE(c->format(), formatted);
    QCOMPARE(c->toShortestString(), shortest);
    // Each accepted amount must parse back to the same Currency from its shortest text.
    QVERIFY(Currency::parse(c->toShortestString()) == c);
}

void TestDataSet::currencyNeverWrapsAround_data()
{
    // Each lambda must throw DbError instead of returning a wrapped-around result. Keeping the
    // work inside a std::function makes it run inside the test, under QVERIFY_THROWS_EXCEPTION,
    // and not while this table is built.
    QTest::addColumn<std::function<Currency()>>("compute");
    const Currency max = Currency::fromUnits(std::numeric_limits<qint64>::max());
    const Currency min = Currency::fromUnits(std::numeric_limits<qint64>::min());
    const Currency one = Currency::fromUnits(1);
    QTest::newRow("sum") << std::function<Currency()>([=] { return max + one; });
    QTest::newRow("difference") << std::function<Currency()>([=] { return min - one; });
    // Trace: the integer 1000000000000000 is read as a whole amount, and 10^15 times 10000 is
    // 10^19, past 2^63 - 1 = 9223372036854775807. The text of int64 max fails the same way.
    QTest::newRow("integer read") << std::function<Currency()>(
        [] { return Currency::fromValue(qint64(1000000000000000)); });
    QTest::newRow("double read") << std::function<Currency()>([] { return Currency::fromValue(1e300); });
    QTest::newRow("not a number") << std::function<Currency()>(
        [] { return Currency::fromValue(std::numeric_limits<double>::quiet_NaN()); });
    QTest::newRow("text read") << std::function<Currency()>(
        [] { return Currency::fromValue(QStringLiteral("9223372036854775807")); });
}

void TestDataSet::currencyNeverWrapsAround()
{
    QFETCH(std::function<Currency()>, compute);
    QVERIFY_THROWS_EXCEPTION(DbError, compute());
}

void TestDataSet::currencyExtremesFormat()
{
    // Trace: int64 min units is -922337203685477.5808, and to two places its .5808 becomes .58.
    // Max ends in .5807 and also formats as .58. Both extremes format without overflowing.
    const Currency min = Currency::fromUnits(std::numeric_limits<qint64>::min());
    QCOMPARE(min.format(), QStringLiteral("-922337203685477.58"));
    QCOMPARE(min.toShortestString(), QStringLiteral("-922337203685477.5808"));
    QCOMPARE(Currency::fromUnits(std::numeric_limits<qint64>::max()).format(),
             QStringLiteral("922337203685477.58"));
    // Read back as the engine keeps them, to fifteen digits.
    QCOMPARE(Currency::fromValue(9999999999999.99).toShortestString(), QStringLiteral("9999999999999.99"));
    // Half a unit read from a double rounds away from zero, so -0.00005 is -1 unit, while 1e-9
    // reads as 0. Text read through fromValue accepts an exponent, making "1.5e3" 1500, or
    // 15000000 units, whereas Currency::parse rejects "1e3".
    QCOMPARE(Currency::fromValue(-0.00005).units(), -1);
    QCOMPARE(Currency::fromValue(1e-9).units(), 0);
    QCOMPARE(Currency::fromValue(QStringLiteral("1.5e3")).units(), 15000000);
}

// ------------------------------------------------------------------ errors

void TestDataSet::refusedStatementRaises_data()
{
    // execute chooses execSQL over open. The abs case fails only when a row is stepped, because
    // the absolute value of the smallest 64-bit integer has no 64-bit result.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("execute");
    QTest::newRow("open, syntax") << "selec htbh from pactinfo" << false;
    QTest::newRow("open, missing table") << "select htbh from nosuchtable" << false;
    QTest::newRow("open, missing column") << "select nosuchcolumn from pactinfo" << false;
    QTest::newRow("open, fails while stepping")
        << "select htbh, abs(-9223372036854775807-1) from pactinfo" << false;
    QTest::newRow("execute, syntax") << "updat pactinfo set htbh='x'" << true;
    QTest::newRow("execute, missing table") << "delete from nosuchtable" << true;
    // id 1 is already taken by the A row this test adds, so this insert breaks the primary key.
    QTest::newRow("execute, duplicate key") << "insert into pactinfo (id, htbh) values (1, 'dup')" << true;
}

void TestDataSet::refusedStatementRaises()
{
    QFETCH(QString, sql);
    QFETCH(bool, execute);
    addContract("A", "one");
    Query q(con());
    q.addSql(sql);
    if (execute) {
        QVERIFY_THROWS_EXCEPTION(DbError, q.execSQL());
    } else {
        // A failed open leaves the query inactive with no rows, including when the failure came
        // while stepping.
        QVERIFY_THROWS_EXCEPTION(DbError, q.open());
        QVERIFY(!q.active());
        QCOMPARE(q.recordCount(), 0);
    }
    // Whichever statement failed, the single row in the file is untouched.
    QCOMPARE(rowsOf("select id, htbh from pactinfo"), QStringList{"1|A"});
}

void TestDataSet::engineErrorsInChinese_data()
{
    // Extended codes map by their primary code, so BUSY_SNAPSHOT gets the busy text and
    // READONLY_DBMOVED gets the read-only text. The Chinese text comes first, followed by the
    // engine's own text in brackets on a new line. Other errors keep only the engine text, except
    // "integer overflow", which is replaced and does not keep the engine text.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked"
                          << "数据库被其他程序锁定，请稍后重试。\n(database is locked)";
    QTest::newRow("busy, extended code") << SQLITE_BUSY_SNAPSHOT << "database is locked"
                                         << "数据库被其他程序锁定，请稍后重试。\n(database is locked)";
    QTest::newRow("locked") << SQLITE_LOCKED << "database table is locked"
                            << "数据库中的表正被使用，请稍后重试。\n(database table is locked)";
    QTest::newRow("full") << SQLITE_FULL << "database or disk is full"
                          << "磁盘已满，数据没有保存。请腾出磁盘空间后重试。\n(database or disk is full)";
    QTest::newRow("read-only") << SQLITE_READONLY_DBMOVED << "attempt to write a readonly database"
                               << "数据库文件是只读的，不能保存修改。请检查数据库文件的写入权限。\n"
                                  "(attempt to write a readonly database)";
    QTest::newRow("malformed")
        << SQLITE_CORRUPT << "database disk image is malformed"
        << "数据库文件已损坏，请用备份恢复数据库。\n(database disk image is malformed)";
    QTest::newRow("not a database") << SQLITE_NOTADB << "file is encrypted or is not a database"
                                    << "这不是本系统的数据库文件，或者数据库文件已损坏。\n"
                                       "(file is encrypted or is not a database)";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "unable to open database file"
                                 << "无法打开数据库文件。\n(unable to open database file)";
    QTest::newRow("statement error kept") << SQLITE_ERROR << "no such table: x"
                                          << "no such table: x";
    QTest::newRow("sum past 2^63") << SQLITE_ERROR << "integer overflow"
                                   << "金额合计超出范围，无法计算。请检查金额过大的记录。";
    QTest::newRow("constraint kept") << SQLITE_CONSTRAINT_PRIMARYKEY
                                     << "UNIQUE constraint failed: pactinfo.id"
                                     << "UNIQUE constraint failed: pactinfo.id";
}

void TestDataSet::engineErrorsInChinese()
{
    QFETCH(int, code);
    QFETCH(QString, engineText);
    QFETCH(QString, shown);
    QCOMPARE(engineErrorText(code, engineText), shown);
}

void TestDataSet::lockedFileReachesTheUserInChinese()
{
    addContract("A", "one");
    // A second, raw engine handle opens the same file with the same key and takes an exclusive
    // lock, which the shared connection cannot get past.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(m_env->dbPath().toUtf8().constData(), &other), SQLITE_OK);
    keyDatabase(other, kDatabasePassword);
    QCOMPARE(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    QString message;
    try {
        // The update must throw DbError. Only the message is kept, for the check below.
        con()->exec(QStringLiteral("update pactinfo set htmc='two'"));
    } catch (const DbError &e) {
        message = e.message();
    }
    // The lock is released and the handle closed before any check, so a failing QCOMPARE does not
    // leave the file locked for cleanup.
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(message, QStringLiteral("数据库被其他程序锁定，请稍后重试。\n(database is locked)"));
    QCOMPARE(rowsOf("select htbh, htmc from pactinfo"), QStringList{"A|one"});
}

void TestDataSet::unopenableFileFailsUntouched_data()
{
    // Each kind names something the connection cannot open: a missing path, the right file with no
    // key or a wrong key, a text file, a zero-length file, an unenciphered database, or a folder.
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("no key") << "nokey";
    QTest::newRow("wrong key") << "wrongkey";
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("unenciphered database") << "plain";
    QTest::newRow("folder") << "folder";
}

void TestDataSet::unopenableFileFailsUntouched()
{
    QFETCH(QString, kind);
    const QString dir = m_env->dir();
    QString path = m_env->dbPath();
    QString key = QString::fromLatin1(kDatabasePassword);
    // In each case exactly one thing differs from the working setup: either the path or the key.
    if (kind == "missing") {
        path = QDir(dir).filePath("absent.mdb");
    } else if (kind == "nokey") {
        key.clear();
    } else if (kind == "wrongkey") {
        key = "wrong";
    } else if (kind == "text" || kind == "empty") {
        // For "empty", the file is opened for writing and closed with nothing written.
        path = QDir(dir).filePath("foreign.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text")
            f.write(QByteArray("not a database at all\n").repeated(300));
    } else if (kind == "plain") {
        path = QDir(dir).filePath("plain.db");
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "create table t (a); insert into t values (1);", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (kind == "folder") {
        path = QDir(dir).filePath("folder.mdb");
        QVERIFY(QDir(dir).mkdir("folder.mdb"));
    }
    // The bytes and the folder listing are taken before opening, so the test can show that the
    // failed open wrote nothing, added no file, and did not create the missing database.
    const QByteArray before = fileContents(path);
    const QStringList filesBefore = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);

    Connection c;
    c.params << "DriverID=SQLite"
             << "Database=" + path << "Password=" + key;
    QVERIFY_THROWS_EXCEPTION(DbError, c.open());
    QVERIFY(!c.connected());
    QCOMPARE(fileContents(path), before);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), filesBefore);
}

void TestDataSet::vanishedDatabaseIsNotRecreatedOnReopen()
{
    const QString path = m_env->dbPath();
    // The file is closed and then deleted. Reopening must throw and must not create a file at that
    // path, so a lost database is reported rather than replaced.
    con()->close();
    QVERIFY(QFile::remove(path));
    QVERIFY_THROWS_EXCEPTION(DbError, con()->open());
    QVERIFY(!con()->connected());
    QVERIFY(!QFile::exists(path));
}

// ------------------------------------------------------------------ SQL dialect

void TestDataSet::sqliteDialect_data()
{
    // Traces for the four contracts below. like '%ALPHA%' matches both "Alpha Road" and "alpha
    // lane". between includes both ends, so B2's 2020-12-31 is in and B1's 2021-01-01 is out. In
    // the group by, the bare htbh comes from each group's max row: 20 is A2's and 30 is B1's.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("like ignores ASCII case")
        << "select htbh from pactinfo where htmc like '%ALPHA%' order by id" << QStringList{"A1", "A2"};
    QTest::newRow("between on date text")
        << "select htbh from pactinfo where htqdrq between '2020-01-01' and '2020-12-31' order by id"
        << QStringList{"A1", "A2", "B2"};
    QTest::newRow("group by with bare column of the max row")
        << "select htbh, max(htje) from pactinfo group by substr(htbh,1,1) order by 1"
        << QStringList{"A2|20", "B1|30"};
    // Trace: A has 10 and 20, giving count 2, sum 30 and one amount of at least 20. B has 30 and
    // 5.5, giving sum 35.5 and one such amount.
    QTest::newRow("count, sum, case")
        << "select substr(htbh,1,1) as k, count(*), sum(htje), "
           "sum(case when htje>=20 then 1 else 0 end) from pactinfo group by k order by k"
        << QStringList{"A|2|30|1", "B|2|35.5|1"};
    // sfkjl holds two rows for A1 and one for B1, so A2 and B2 count 0.
    QTest::newRow("correlated sub-select")
        << "select htbh, (select count(*) from sfkjl s where s.htbh=p.htbh) from pactinfo p order by id"
        << QStringList{"A1|2", "A2|0", "B1|1", "B2|0"};
    QTest::newRow("order by id desc")
        << "select htbh from pactinfo order by id desc" << QStringList{"B2", "B1", "A2", "A1"};
    // Integer division truncates toward zero, so 7/2 is 3 and -7/2 is -3. A real operand gives
    // 3.5, and four rows divided by 3 gives 1.
    QTest::newRow("integer division")
        << "select 7/2, -7/2, 7/2.0, count(*)/3 from pactinfo" << QStringList{"3|-3|3.5|1"};
}

void TestDataSet::sqliteDialect()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    addContract("A1", "Alpha Road", 10, "2020-01-15");
    addContract("A2", "alpha lane", 20, "2020-06-30");
    addContract("B1", "Beta", 30, "2021-01-01");
    addContract("B2", "中文合同", 5.5, "2020-12-31");
    con()->exec("insert into sfkjl (htbh, sjje) values ('A1', 1), ('A1', 2), ('B1', 3)");
    QCOMPARE(rowsOf(sql), rows);
}

// ------------------------------------------------------------------ transactions

void TestDataSet::transactions_data()
{
    // kept tells whether the file ends with A changed plus the new B row, or with A as it was.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("commit") << "commit" << true;
    QTest::newRow("rollback") << "rollback" << false;
    QTest::newRow("guard committed") << "guard commit" << true;
    QTest::newRow("guard left by an exception") << "guard throw" << false;
}

void TestDataSet::transactions()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    addContract("A", "one");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    Query statement(con());
    statement.addSql("update pactinfo set htmc='changed' where htbh='A'");

    // The dataset post and the separate statement run in the same transaction of the shared
    // connection, and work checks that the transaction is open first.
    auto work = [&] {
        QVERIFY(con()->inTransaction());
        list.append();
        list.field("htbh").setAsString("B");
        list.post();
        statement.execSQL();
    };
    QVERIFY(!con()->inTransaction());
    // A guard is left either after its commit or by the thrown DbError. Leaving it without a
    // commit must roll back and end the transaction.
    if (how.startsWith("guard")) {
        try {
            Transaction t(*con());
            work();
            if (how == "guard throw")
                throw DbError("failed");
            t.commit();
        } catch (const DbError &) {
        }
    } else {
        con()->startTransaction();
        work();
        if (how == "commit")
            con()->commit();
        else
            con()->rollback();
    }
    // Every way out ends the transaction. B is appended with no htmc, so it reads as "B|".
    QVERIFY(!con()->inTransaction());
    QCOMPARE(rowsOf("select htbh, htmc from pactinfo order by id"),
             kept ? QStringList({"A|changed", "B|"}) : QStringList{"A|one"});
}

// What a dataset shows, "htbh|htmc" per row in its present order.
QStringList shown(DataSet &ds)
{
    // Fields are looked up by name, and rows follow the dataset's present order, including any
    // local sort.
    QStringList rows;
    for (int r = 0; r < ds.recordCount(); ++r)
        rows << ds.cellText(r, ds.fieldIndex("htbh")) + "|" + ds.cellText(r, ds.fieldIndex("htmc"));
    return rows;
}

// The same through a grid's model.
QStringList shown(const DataSetModel &model)
{
    // Model columns 0 and 1 are taken as htbh and htmc, the order of the select every caller uses.
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.data(model.index(r, 0)).toString() + "|" + model.data(model.index(r, 1)).toString();
    return rows;
}

void TestDataSet::writesGoBackWithTheTransaction_data()
{
    // Every end is crossed with every work, for 24 rows. current is B from setRecNo(1), except A
    // for the delete alone, which moves to row 0 first, and C for the sort work, which starts at
    // row 2.
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("current"); // the row the first write was made on
    const QStringList ends = {"rollback", "guard left by an exception", "commit refused by a reader",
                              "guard's commit refused by a reader"};
    const QList<QPair<QString, QString>> works = {{"append", "B"},
                                                  {"edit", "B"},
                                                  {"delete", "A"},
                                                  {"append, edit and delete", "B"},
                                                  {"refresh after a write", "B"},
                                                  {"sort after writes", "C"}};
    for (const QString &end : ends)
        for (const auto &[work, current] : works)
            QTest::addRow("%s, %s", qPrintable(end), qPrintable(work)) << end << work << current;
}

// Whatever ends a transaction without committing it, the rows that were written or read in
// it show again what the file holds, in every grid, on the row the work began on; the same
// work done again after the reader has gone is stored whole.
void TestDataSet::writesGoBackWithTheTransaction()
{
    QFETCH(QString, end);
    QFETCH(QString, work);
    QFETCH(QString, current);
    addContract("A", "one");
    addContract("B", "two");
    addContract("C", "three");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    DataSetModel model(&list);
    QTableView view;
    view.setModel(&model);
    model.follow(&view);
    list.setRecNo(1);
    // The sort work leaves the list in descending htbh order, so for that work the file is read in
    // the same order.
    const QString order = work.startsWith("sort") ? "htbh desc" : "id";
    const QString inFile = "select htbh, htmc from pactinfo order by " + order;

    auto write = [&] {
        if (work.contains("append")) {
            list.append();
            list.field("htbh").setAsString("D");
            list.field("htmc").setAsString("four");
            list.post();
        }
        if (work.contains("edit")) {
            list.edit();
            list.field("htmc").setAsString("edited");
            list.post();
        }
        if (work.contains("delete")) {
            list.first();
            list.remove();
        }
        if (work.startsWith("refresh")) {
            con()->exec("update pactinfo set htmc='other' where htbh='C'");
            list.refresh();
        }
        if (work.startsWith("sort")) {
            list.setRecNo(2);
            list.remove();
            list.setIndexFieldNames("htbh:D");
            list.append();
            list.field("htbh").setAsString("E");
            list.post();
            list.first();
            list.edit();
            list.field("htmc").setAsString("edited");
            list.post();
        }
    };

    // The optional lets the reader be dropped half-way. The reader exists in every case but holds
    // a read lock only for the ends that expect a refused commit.
    std::optional<SecondConnection> reader(std::in_place);
    if (end.contains("reader"))
        reader->holdReadLock();
    // stored starts true and is cleared on every expected way out, so the check after the catch
    // shows that no end stored the work.
    bool stored = true;
    try {
        if (end.startsWith("guard")) {
            Transaction t(*con());
            write();
            if (end.contains("exception"))
                throw DbError("failed");
            t.commit();
        } else {
            con()->startTransaction();
            write();
            if (end == "rollback") {
                con()->rollback();
                stored = false;
            } else {
                con()->commit();
            }
        }
    } catch (const DbError &e) {
        stored = false;
        // A commit refused because of the reader must say that the file is locked.
        if (end.contains("reader"))
            QVERIFY2(e.message().contains("locked"), qPrintable(e.message()));
    }
    QVERIFY(!stored);
    QVERIFY(!con()->inTransaction());
    // Trace: the file still holds the three rows as added. The dataset and the model must show
    // exactly those rows in the file's order, with the dataset in Browse on the row the work began
    // on and the view on that row too.
    const QStringList before = rowsOf(inFile);
    QCOMPARE(before.size(), 3);
    if (work.startsWith("sort"))
        QCOMPARE(before.join(','), "C|three,B|two,A|one");
    else
        QCOMPARE(before.join(','), "A|one,B|two,C|three");
    QCOMPARE(shown(list), before);
    QCOMPARE(shown(model), before);
    QCOMPARE(list.state(), DataSet::State::Browse);
    QCOMPARE(list.field("htbh").asString(), current);
    QCOMPARE(view.currentIndex().row(), list.recNo());

    // Nothing of the first attempt is left to get in the way of the second.
    reader.reset();
    // The sort work picks its own rows, so it is not moved back to row 1.
    if (!work.startsWith("sort"))
        list.setRecNo(1);
    {
        // The second attempt, with no reader, must commit and leave the file different from
        // before.
        Transaction t(*con());
        write();
        t.commit();
    }
    QVERIFY(rowsOf(inFile) != before);
    // An appended row stays at the end of a sorted list until the next sort.
    QStringList shownRows = shown(model);
    // After the sort work, the appended E is shown last although it belongs first in descending
    // order. Sorting the shown rows descending makes them comparable with the file's order.
    if (work.startsWith("sort"))
        std::sort(shownRows.begin(), shownRows.end(), std::greater<>());
    QCOMPARE(shownRows, rowsOf(inFile));
}

void TestDataSet::failedAutocommitWriteChangesNothing_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("append") << "append";
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// Outside a transaction a refused post or delete leaves the rows as the file has them and
// the edit pending, so that posting again stores it.
void TestDataSet::failedAutocommitWriteChangesNothing()
{
    QFETCH(QString, work);
    addContract("A", "one");
    addContract("B", "two");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    DataSetModel model(&list);
    // last puts the list on B, row 1. Every work acts there, and the append adds C after it.
    list.last();
    const QString inFile = "select htbh, htmc from pactinfo order by id";
    const QStringList before = rowsOf(inFile);

    // The reader keeps its read lock through the whole first attempt.
    SecondConnection reader;
    reader.holdReadLock();
    auto write = [&] {
        if (work == "delete") {
            list.remove();
            return;
        }
        if (work == "append") {
            list.append();
            list.field("htbh").setAsString("C");
        } else {
            list.edit();
        }
        list.field("htmc").setAsString("written");
        list.post();
    };
    try {
        // With no transaction open, each post or remove commits on its own, and the held read lock
        // must make it throw with a locked message.
        write();
        QFAIL("the write was not expected to be stored");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("locked"), qPrintable(e.message()));
    }
    // Trace: no transaction is left open; the file, the dataset and the model all still show A|one
    // and B|two, and the list is still on row 1.
    QVERIFY(!con()->inTransaction());
    QCOMPARE(rowsOf(inFile), before);
    QCOMPARE(shown(list), before);
    QCOMPARE(shown(model), before);
    QCOMPARE(list.recNo(), 1);

    // With the lock released, the pending append or edit is posted again, or the delete is done
    // again. This time the file changes and every view of the rows matches it.
    reader.release();
    if (work == "delete")
        list.remove();
    else
        list.post();
    QCOMPARE(list.state(), DataSet::State::Browse);
    QVERIFY(rowsOf(inFile) != before);
    QCOMPARE(shown(list), rowsOf(inFile));
    QCOMPARE(shown(model), rowsOf(inFile));
}

void TestDataSet::guardsUndoOnlyTheirOwnWork_data()
{
    // Trace from A|one: the outer guard edits A to outer, and the inner guard appends B|inner.
    // Only the outer commit puts anything in the file. An inner throw takes back B alone, while an
    // outer throw takes back everything, even what the inner guard committed.
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("both commit") << "commit"
                                 << "commit" << QStringList{"A|outer", "B|inner"};
    QTest::newRow("inner commits, outer fails") << "commit"
                                                << "throw" << QStringList{"A|one"};
    QTest::newRow("inner fails, outer carries on") << "throw"
                                                   << "catch and commit" << QStringList{"A|outer"};
    QTest::newRow("inner fails, outer fails") << "throw"
                                              << "throw" << QStringList{"A|one"};
}

// A guard inside another one commits nothing of its caller's work, and when it is left by
// an exception it takes back its own work only, in the file and in the rows.
void TestDataSet::guardsUndoOnlyTheirOwnWork()
{
    QFETCH(QString, inner);
    QFETCH(QString, outer);
    QFETCH(QStringList, stored);
    addContract("A", "one");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    const QString inFile = "select htbh, htmc from pactinfo order by id";

    // This guard is nested inside the outer one, so its commit must leave the transaction open.
    auto helper = [&] {
        Transaction t(*con());
        list.append();
        list.field("htbh").setAsString("B");
        list.field("htmc").setAsString("inner");
        list.post();
        if (inner == "throw")
            throw DbError("inner failed");
        t.commit();
        // The caller's transaction goes on: nothing is in the file yet.
        QVERIFY(con()->inTransaction());
    };
    try {
        Transaction t(*con());
        list.first();
        list.edit();
        list.field("htmc").setAsString("outer");
        list.post();
        // "catch and commit" swallows the inner DbError and goes on to commit the outer work.
        if (outer == "catch and commit") {
            try {
                helper();
            } catch (const DbError &) {
            }
        } else {
            helper();
        }
        QVERIFY(con()->inTransaction());
        if (outer == "throw")
            throw DbError("outer failed");
        t.commit();
    } catch (const DbError &) {
    }
    QVERIFY(!con()->inTransaction());
    // In each case the file and the list must show the same rows.
    QCOMPARE(rowsOf(inFile), stored);
    QCOMPARE(shown(list), stored);
}

// A helper that rolled the whole transaction back leaves nothing to commit: the caller's
// commit says so instead of reporting success.
void TestDataSet::commitAfterTheTransactionWasLostFails()
{
    addContract("A", "one");
    // The guard starts the transaction, and the bare rollback ends it outside the guard. The next
    // update then runs on its own and is stored at once. The guard's commit must then throw, and
    // that failed commit must leave "outside" in place.
    Transaction t(*con());
    con()->exec("update pactinfo set htmc='lost'");
    con()->rollback();
    con()->exec("update pactinfo set htmc='outside'");
    QVERIFY_THROWS_EXCEPTION(DbError, t.commit());
    QCOMPARE(rowsOf("select htmc from pactinfo"), QStringList{"outside"});
}

// Closing the file in the middle of a transaction undoes it, in the file and in the rows.
void TestDataSet::closingRollsTheRowsBackToo()
{
    addContract("A", "one");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    // The edit is posted inside an open transaction. After close, the dataset must show A|one
    // again, and after reopening, the file shows that it never took the edit.
    con()->startTransaction();
    list.edit();
    list.field("htmc").setAsString("changed");
    list.post();
    con()->close();
    QCOMPARE(shown(list), QStringList{"A|one"});
    con()->open();
    QCOMPARE(rowsOf("select htbh, htmc from pactinfo"), QStringList{"A|one"});
}

// The old rows are let go before the new ones are read: a read that fails half-way leaves
// the dataset closed and its grids empty, not showing rows that are gone.
void TestDataSet::refreshFailingHalfWayLeavesNoRows()
{
    addContract("A", "one");
    Query list(con());
    openSql(list, "select htbh, htmc from pactinfo order by id");
    DataSetModel model(&list);
    // The writer's exclusive lock makes the refresh's read fail. The list is then inactive and the
    // model has no rows; once the lock is released, open reads A|one again and the model shows it.
    SecondConnection writer;
    writer.holdExclusiveLock();
    QVERIFY_THROWS_EXCEPTION(DbError, list.refresh());
    QVERIFY(!list.active());
    QCOMPARE(model.rowCount(), 0);
    writer.release();
    list.open();
    QCOMPARE(shown(model), QStringList{"A|one"});
}

// The exact message the oversized-row cases expect.
const QString RowTooLarge = QStringLiteral("一行记录的数据合计超过 512 MB，程序不能读取或保存这样的记录。");

// Zero-filled blobs are sized without being made, so these rows cost no memory once refused.
void TestDataSet::rowLargerThanItsOffsetsReachIsRefused_data()
{
    // Trace: two cells of 268435456 bytes make 536870912, one more than MaxRowBytes. In the second
    // case only the later row is over the limit, so it is refused even though the first row fits.
    // Five cells of 900000000 make 4500000000 bytes, past 2^32; held in 32 bits that total would
    // be 205032704, under the limit, so this row is refused only if the count is wider.
    QTest::addColumn<QString>("sql");
    QTest::newRow("two cells of 256 MiB")
        << "select 1 as n, zeroblob(268435456) as a, zeroblob(268435456) as b";
    QTest::newRow("a later row")
        << "select 1 as n, zeroblob(16) as a union all select 2, zeroblob(536870912)";
    QTest::newRow("more than 32 bits hold")
        << "select zeroblob(900000000) as a, zeroblob(900000000) as b, zeroblob(900000000) as c, "
           "zeroblob(900000000) as d, zeroblob(900000000) as e";
}

void TestDataSet::rowLargerThanItsOffsetsReachIsRefused()
{
    QFETCH(QString, sql);
    Query q(con());
    q.addSql(sql);
    QString message;
    try {
        q.open();
    } catch (const DbError &e) {
        message = e.message();
    }
    // The exact message is compared, and the query must end inactive with no rows.
    QCOMPARE(message, RowTooLarge);
    QVERIFY(!q.active());
    QCOMPARE(q.recordCount(), 0);
}

void TestDataSet::rowLimitIsTheLastOffsetTheLayoutHolds_data()
{
    // MaxRowBytes is 2^29 - 1: exactly that many bytes fit and one more does not. 2^32 + 1 cut to
    // 32 bits would be 1, so that row checks that the full 64-bit count is tested.
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("fits");
    QTest::newRow("empty row") << 0LL << true;
    QTest::newRow("last offset") << DataSet::MaxRowBytes << true;
    QTest::newRow("512 MiB") << DataSet::MaxRowBytes + 1 << false;
    QTest::newRow("4 GiB and one") << (1LL << 32) + 1 << false;
}

void TestDataSet::rowLimitIsTheLastOffsetTheLayoutHolds()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, fits);
    QCOMPARE(DataSet::MaxRowBytes, 536870911LL);
    // A row that fits must return normally; only the refused sizes expect DbError.
    if (fits)
        DataSet::requireRowFits(bytes);
    else
        QVERIFY_THROWS_EXCEPTION(DbError, DataSet::requireRowFits(bytes));
}

void TestDataSet::likeFindsTextAsTyped_data()
{
    // Expected matches among 50%, 500, 5_0, 5x0, 5\0 and xABy. A typed % or _ matches only itself,
    // so "50%" does not find "500" and "5_0" does not find "5x0". A typed backslash is plain text.
    // Letters still match in any ASCII case, and the typed text matches anywhere inside a name.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("percent") << "50%" << QStringList{"50%"};
    QTest::newRow("underscore") << "5_0" << QStringList{"5_0"};
    QTest::newRow("escape character") << "5\\0" << QStringList{"5\\0"};
    QTest::newRow("escape before a percent") << "\\%" << QStringList{};
    QTest::newRow("plain text, any case") << "ab" << QStringList{"xABy"};
    QTest::newRow("part of a longer text") << "0" << QStringList{"50%", "500", "5_0", "5x0", "5\\0"};
}

void TestDataSet::likeFindsTextAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // Each name is stored as both htbh and htmc, so the htbh found equals the htmc that matched.
    for (const char *name : {"50%", "500", "5_0", "5x0", "5\\0", "xABy"})
        addContract(name, name);
    Query q(con());
    openSql(q, "select htbh from pactinfo where htmc like :t escape '\\' order by id");
    // The first open ran before :t had a value. The query is closed, given its value, and opened
    // again.
    q.close();
    q.bindValue("t", likeContaining(typed));
    q.open();
    QCOMPARE(column(q), found);
}

// ------------------------------------------------------------------ navigation

void TestDataSet::navigationFlags()
{
    for (const char *h : {"A", "B", "C"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");
    // at checks row, bof and eof together.
    auto at = [&](int row, bool bof, bool eof) {
        return q.recNo() == row && q.bof() == bof && q.eof() == eof;
    };
    // Trace over A, B, C: open lands on row 0 with bof set. next from the last row stays on 2 and
    // sets eof, and prior from row 0 stays on 0. last sets eof at once, and setRecNo clears both
    // flags.
    QVERIFY(at(0, true, false));
    q.next();
    QVERIFY(at(1, false, false));
    q.next();
    QVERIFY(at(2, false, false));
    q.next();
    QVERIFY(at(2, false, true));
    q.prior();
    QVERIFY(at(1, false, false));
    q.first();
    QVERIFY(at(0, true, false));
    q.prior();
    QVERIFY(at(0, true, false));
    q.last();
    QVERIFY(at(2, false, true));
    QCOMPARE(q.field("htbh").asString(), "C");
    q.setRecNo(1);
    QVERIFY(at(1, false, false));

    // Emptied by deletes: both ends at once, as right after opening an empty result.
    q.remove();
    q.remove();
    q.remove();
    // Trace: deleting B landed on C, deleting C (the last row) landed on A, and deleting A emptied
    // the dataset, leaving recNo -1 with bof and eof both set.
    QVERIFY(q.isEmpty());
    QVERIFY(at(-1, true, true));
    // The deletes reached the file, so the new open reads no rows, and moving on the empty result
    // changes nothing.
    openSql(q, "select htbh from pactinfo");
    QVERIFY(at(-1, true, true));
    q.next();
    q.last();
    QVERIFY(at(-1, true, true));
}

void TestDataSet::walksVisitEveryRowOnce_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("one") << QStringList{"A"};
    QTest::newRow("three") << QStringList{"A", "B", "C"};
}

void TestDataSet::walksVisitEveryRowOnce()
{
    QFETCH(QStringList, rows);
    for (const QString &h : rows)
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");

    QStringList forward, backward;
    // With no rows, first sets eof at once and last sets bof, so neither loop runs. The backward
    // walk prepends, so both lists come out in load order.
    for (q.first(); !q.eof(); q.next())
        forward << q.field("htbh").asString();
    for (q.last(); !q.bof(); q.prior())
        backward.prepend(q.field("htbh").asString());
    QCOMPARE(forward, rows);
    QCOMPARE(backward, rows);
}

void TestDataSet::bookmarks()
{
    for (const char *h : {"A", "B", "C", "D", "E"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");

    // C is row 2, and its bookmark must still find it after a descending sort moves it.
    q.setRecNo(2);
    const DataSet::Bookmark c = q.bookmark();
    q.first();
    QVERIFY(q.gotoBookmark(c));
    QCOMPARE(q.field("htbh").asString(), "C");

    q.setIndexFieldNames("htbh:D");
    q.first();
    QVERIFY(q.gotoBookmark(c));
    QCOMPARE(q.field("htbh").asString(), "C");
    q.setIndexFieldNames("");

    // B is row 1. Once B is removed, its bookmark fails, and the current row stays where first put
    // it, on A.
    q.setRecNo(1);
    const DataSet::Bookmark b = q.bookmark();
    q.remove();
    q.first();
    QVERIFY(!q.gotoBookmark(b));
    QCOMPARE(q.field("htbh").asString(), "A");

    // Rows re-read after another statement removed one: a mark leads to its own row or
    // nowhere, never to a neighbour.
    openSql(q, "select htbh from pactinfo order by id");
    q.setRecNo(2);
    const DataSet::Bookmark d = q.bookmark();
    QCOMPARE(q.field("htbh").asString(), "D");
    // Trace: the reopened rows are A, C, D and E, with D at row 2. After A is deleted and the rows
    // refreshed, first is C, so a failed goto must leave C current.
    con()->exec("delete from pactinfo where htbh='A'");
    q.refresh();
    q.first();
    if (q.gotoBookmark(d))
        QCOMPARE(q.field("htbh").asString(), "D");
    else
        QCOMPARE(q.field("htbh").asString(), "C");
}

void TestDataSet::refreshKeepsCurrentAndShowsNewRows_data()
{
    // Trace: the statement orders by htmc and then id, so B and D (htmc x) come before the later A
    // and C (htmc y). That gives B D A C without a local sort and A B C D with one.
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("load order") << "" << QStringList{"B", "D", "A", "C"};
    QTest::newRow("sorted") << "htbh" << QStringList{"A", "B", "C", "D"};
}

void TestDataSet::refreshKeepsCurrentAndShowsNewRows()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, order);
    for (const char *h : {"B", "D"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by htmc, id");
    q.setIndexFieldNames(sort);
    // last is D in both orders. After refresh, D must still be current and the sort must still be
    // set.
    q.last();
    QCOMPARE(q.field("htbh").asString(), "D");

    addContract("A", "y");
    addContract("C", "y");
    q.refresh();
    QCOMPARE(column(q), order);
    QCOMPARE(q.field("htbh").asString(), "D");
    QCOMPARE(q.indexFieldNames(), sort);
}

void TestDataSet::refreshAfterRowsVanished_data()
{
    // Trace over A, B, C, D with the dataset on its last row: deleting every row leaves recNo -1.
    // Deleting all but A while sorted on htbh removes the current D, and the dataset falls back to
    // the first remaining row, A at row 0.
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("all gone") << ""
                              << "" << QStringList{};
    QTest::newRow("all gone, sorted") << "htbh:D"
                                      << "" << QStringList{};
    QTest::newRow("current gone, sorted") << "htbh"
                                          << "where htbh<>'A'" << QStringList{"A"};
}

void TestDataSet::refreshAfterRowsVanished()
{
    QFETCH(QString, sort);
    QFETCH(QString, deleted);
    QFETCH(QStringList, left);
    for (const char *h : {"A", "B", "C", "D"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh from pactinfo order by id");
    q.setIndexFieldNames(sort);
    q.last();

    con()->exec("delete from pactinfo " + deleted);
    q.refresh();
    QCOMPARE(column(q), left);
    QCOMPARE(q.recNo(), left.isEmpty() ? -1 : 0);
    QCOMPARE(q.field("htbh").asString(), left.value(0));
}

void TestDataSet::disabledControlsSilenceModels()
{
    for (const char *h : {"A", "B", "C"})
        addContract(h, "x");
    Query q(con());
    openSql(q, "select htbh, htmc from pactinfo order by id");
    DataSetModel model(&q);
    QTableView view;
    view.setModel(&model);
    model.follow(&view);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Two disables need two enables. After the first enable, controls are still disabled, the
    // model has sent nothing for the append, edit, delete, sort or refresh, and the view is still
    // on row 0.
    q.disableControls();
    q.disableControls();
    q.last();
    q.append();
    q.field("htbh").setAsString("D");
    q.post();
    q.first();
    q.edit();
    q.field("htmc").setAsString("y");
    q.post();
    q.remove();
    q.setIndexFieldNames("htbh:D");
    q.refresh();
    q.enableControls();
    QVERIFY(q.controlsDisabled());
    QCOMPARE(reset.count() + inserted.count() + removed.count() + changed.count(), 0);
    QCOMPARE(view.currentIndex().row(), 0);

    // Trace: starting from A B C, appending D and removing the edited A leave B C D, and the
    // descending sort gives D C B, where row 1 is C. The last enable sends a single modelReset and
    // nothing else, and the view moves to row 1.
    q.setRecNo(1);
    q.enableControls();
    QVERIFY(!q.controlsDisabled());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count() + removed.count() + changed.count(), 0);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(view.currentIndex().row(), 1);
    QCOMPARE(model.data(model.index(1, 0)).toString(), "C");
}

void TestDataSet::localSort_data()
{
    // Trace from the rows loaded below. Ascending htje: null r3 first, then the two 9s in load
    // order (r1, r5), then 10.5 (r4) and 100 (r2). Descending keeps the 9s in load order and puts
    // the null last. With two keys, the a rows r2, r4, r5 come by htje descending, then the b rows
    // r1, r3. HTMC sorts as htmc, and equal keys keep load order.
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("numbers, nulls first") << "htje" << QStringList{"r3", "r1", "r5", "r4", "r2"};
    QTest::newRow("descending") << "htje:D" << QStringList{"r2", "r4", "r1", "r5", "r3"};
    QTest::newRow("two keys") << "htmc;htje:D" << QStringList{"r2", "r4", "r5", "r1", "r3"};
    QTest::newRow("field name in other case") << "HTMC" << QStringList{"r2", "r4", "r5", "r1", "r3"};
    QTest::newRow("text") << "htbh:D" << QStringList{"r5", "r4", "r3", "r2", "r1"};
    QTest::newRow("cleared") << "" << QStringList{"r1", "r2", "r3", "r4", "r5"};
}

void TestDataSet::localSort()
{
    QFETCH(QString, names);
    QFETCH(QStringList, order);
    addContract("r1", "b", 9);
    addContract("r2", "a", 100);
    addContract("r3", "b", QVariant());
    addContract("r4", "a", 10.5);
    addContract("r5", "a", 9);
    Query q(con());
    openSql(q, "select htbh, htmc, htje from pactinfo order by id");
    // Row 3 is r4. Each sort must keep r4 current, with recNo following it to its new position.
    q.setRecNo(3);

    q.setIndexFieldNames(names);
    QCOMPARE(column(q), order);
    QCOMPARE(q.field("htbh").asString(), "r4");
    QCOMPARE(q.recNo(), order.indexOf("r4"));

    q.setIndexFieldNames("");
    QCOMPARE(column(q), QStringList({"r1", "r2", "r3", "r4", "r5"}));
    QCOMPARE(q.field("htbh").asString(), "r4");
}

// Chinese text sorts by its bytes in code page 936, which puts common characters in pinyin
// order; Python's gbk codec gives the same orders.
void TestDataSet::textSortsAsCodePage936_data()
{
    // Trace for "ASCII before Chinese": byte order puts digits before capitals and capitals before
    // small letters, giving 1, B, a, b and then 甲. A text that is the start of a longer one sorts
    // first.
    QTest::addColumn<QString>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("pinyin") << "htmc" << QStringList{"张三", "阿姨", "李四", "王五", "中国"}
                            << QStringList{"阿姨", "李四", "王五", "张三", "中国"};
    QTest::newRow("pinyin descending") << "htmc:D" << QStringList{"张三", "阿姨", "李四", "王五", "中国"}
                                       << QStringList{"中国", "张三", "王五", "李四", "阿姨"};
    QTest::newRow("ASCII before Chinese")
        << "htmc" << QStringList{"甲", "b", "B", "1", "a"} << QStringList{"1", "B", "a", "b", "甲"};
    QTest::newRow("shorter first") << "htmc" << QStringList{"张三丰", "张", "张三"}
                                   << QStringList{"张", "张三", "张三丰"};
    QTest::newRow("mixed text") << "htmc" << QStringList{"A合同", "A采购", "A"}
                                << QStringList{"A", "A采购", "A合同"};
    QTest::newRow("two-byte UTF-8") << "htmc" << QStringList{"阿", "é", "a"} << QStringList{"a", "é", "阿"};
}

void TestDataSet::textSortsAsCodePage936()
{
    QFETCH(QString, names);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, sorted);
    // The htbh names r0, r1 and so on only label the rows. The sort and the check both use htmc.
    for (int i = 0; i < texts.size(); ++i)
        addContract(QStringLiteral("r%1").arg(i), texts[i]);
    Query q(con());
    openSql(q, "select htbh, htmc from pactinfo order by id");
    q.setIndexFieldNames(names);
    QCOMPARE(column(q, "htmc"), sorted);
}

// A sort column holds integers, amounts in ten-thousandths, sums past 64 bits as units_sum
// writes them, and doubles. Near 2^63 ten-thousandths and 2^53 no double tells them apart:
// they sort as the exact figures, equal ones in their loaded order.
using Parts = QList<QVariantList>; // one value per row; two integers stand for their units_sum

void TestDataSet::figuresSortExactly_data()
{
    QTest::addColumn<bool>("amounts");
    QTest::addColumn<Parts>("values");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("order");
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    // Trace: k0 is top + 2 and k2 is top + 1, both past 64 bits as units_sum gives them. k1 is
    // top, k3 is top - 1, k4 is bottom - 1 and k5 is bottom, so ascending order is 4 5 3 1 2 0.
    const Parts aroundTop{{top, qint64(2)},     {top},   {top, qint64(1)}, {top - 1},
                          {bottom, qint64(-1)}, {bottom}};
    QTest::newRow("amounts around 2^63") << true << aroundTop << "u"
                                         << "4 5 3 1 2 0";
    QTest::newRow("amounts around 2^63, descending") << true << aroundTop << "u:D"
                                                     << "0 2 1 3 5 4";
    // 922337203685477.5 is 9223372036854775000 ten-thousandths exactly.
    const Parts doubles{{qint64(9223372036854775001)}, {922337203685477.5},   {qint64(9223372036854774999)},
                        {qint64(9223372036854775000)}, {922337203685477.625}, {top, qint64(1)}};
    // Trace in units: k2 is ...4999, k1 and k3 are both ...5000 and keep load order 1 3, k0 is
    // ...5001, k5 is top + 1 = ...5808, and k4, from 922337203685477.625, is ...6250. Descending
    // order still keeps 1 before 3.
    QTest::newRow("doubles among amounts") << true << doubles << "u"
                                           << "2 1 3 0 5 4";
    QTest::newRow("doubles among amounts, descending") << true << doubles << "u:D"
                                                       << "4 5 0 1 3 2";
    constexpr qint64 p53 = qint64(1) << 53;
    // These are plain figures, not amounts: integers against doubles near 2^53, where p53 + 1 has
    // no double of its own. Ascending: -p53 - 1, then -p53, then p53 as an integer and as a double
    // (equal, so 2 before 3), then p53 + 1 and p53 + 2.
    QTest::newRow("integers among doubles")
        << false << Parts{{p53 + 1}, {double(p53 + 2)}, {p53}, {double(p53)}, {-p53 - 1}, {-double(p53)}}
        << "u"
        << "4 5 2 3 0 1";
}

void TestDataSet::figuresSortExactly()
{
    QFETCH(bool, amounts);
    QFETCH(Parts, values);
    QFETCH(QString, names);
    QFETCH(QString, order);
    QStringList selects;
    QVariantMap params;
    // Each value i becomes "select i as k, <value> as u". A one-part value is the parameter :vi_0,
    // and a two-part value is units_sum over a union of :vi_0 and :vi_1.
    for (int i = 0; i < values.size(); ++i) {
        const QString v = QStringLiteral(":v%1_").arg(i);
        QString value = v + QLatin1Char('0');
        if (values[i].size() == 2)
            value = QStringLiteral("(select units_sum(x) from (select %1 as x union all select %2))")
                        .arg(v + QLatin1Char('0'), v + QLatin1Char('1'));
        // The map key drops the leading colon, so ":v3_" with part 0 is stored under "v3_0".
        for (int part = 0; part < values[i].size(); ++part)
            params.insert(v.mid(1) + QString::number(part), values[i][part]);
        selects << QStringLiteral("select %1 as k, %2 as u").arg(i).arg(value);
    }
    Query q(con());
    q.setSql({selects.join(QStringLiteral(" union all "))});
    // Only the amount rows mark u as a unit field. Otherwise its integers and doubles are compared
    // as plain figures.
    if (amounts)
        q.setUnitFields({QStringLiteral("u")});
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bindValue(it.key(), it.value());
    q.open();
    q.setIndexFieldNames(names);
    QCOMPARE(column(q, QStringLiteral("k")).join(QLatin1Char(' ')), order);
}

// ------------------------------------------------------------------ parameters

void TestDataSet::boundAndQuotedText_data()
{
    // sqlQuoted wraps the text in single quotes and doubles every quote inside, so a lone quote
    // becomes four quotes and two quotes become six. The "injection" row stays one literal, so the
    // delete inside it is only text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "abc"
                           << "'abc'";
    QTest::newRow("inner quote") << "O'Brien"
                                 << "'O''Brien'";
    QTest::newRow("quote only") << "'"
                                << "''''";
    QTest::newRow("two quotes") << "''"
                                << "''''''";
    QTest::newRow("injection") << "x'); delete from pactinfo; --"
                               << "'x''); delete from pactinfo; --'";
    QTest::newRow("chinese") << "甲方'乙方"
                             << "'甲方''乙方'";
    QTest::newRow("empty") << ""
                           << "''";
}

void TestDataSet::boundAndQuotedText()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    // The keep row would be lost if the injected delete ever ran, and the final count of 3 is keep
    // plus the two inserts.
    addContract("keep", "x");
    QCOMPARE(sqlQuoted(text), quoted);

    Query q(con());
    // The same text is stored once through a bound parameter and once quoted into the SQL. A bound
    // where clause and a quoted one must then each find both rows, showing that the two ways store
    // and match the same text.
    q.addSql("insert into pactinfo (htbh, htmc) values ('bound', :t)");
    q.bindValue("t", text);
    q.execSQL();
    q.clearSql();
    q.addSql("insert into pactinfo (htbh, htmc) values ('quoted', " + sqlQuoted(text) + ")");
    q.execSQL();

    q.clearSql();
    q.addSql("select htbh from pactinfo where htmc=:t order by id");
    q.bindValue("t", text);
    q.open();
    QCOMPARE(column(q), QStringList({"bound", "quoted"}));
    QCOMPARE(rowsOf("select htbh from pactinfo where htmc=" + sqlQuoted(text) + " order by id"),
             QStringList({"bound", "quoted"}));
    QCOMPARE(scalar("select count(*) from pactinfo"), "3");
}

// QTEST_MAIN makes the application object, a QApplication in a widgets build as QTableView needs,
// and then runs every private slot.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
