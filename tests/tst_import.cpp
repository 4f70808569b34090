// Contract and partner import from workbooks written by openpyxl and xlwt: every row or none.

#include "contracts/ht_in_excel.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "hugezip.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/workbook/workbook.h"
#include "refdata/wldw_in_excel.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <zip.h>

namespace
{

// Drives the contract and partner Excel imports end to end. fixture maps a name to the data/import
// folder beside the tests. ImportFixture opens a database holding one contract, one partner and
// one category. It queues a path for the scripted file dialog and clicks the choose and OK
// buttons, after which tests read the recorded boxes and count rows in pactinfo or wldwzl.
// Refusals, failures, cancels and kills must leave counts unchanged and no transaction open. Some
// tests call CheckImport and WriteImport directly.
QString fixture(const QString &name)
{
    return QStringLiteral(TESTS_SOURCE_DIR "/data/import/") + name;
}

// Every row-level message begins with this, followed by the row number as the sheet shows it. The
// header is row 1, so the first data row is 第2行 and the second is 第3行.
const QString Prefix = QStringLiteral("要导入的EXCEL数据中，第");

// Replaces what in the sheet of an .xlsx file: a workbook no writer of ours would make.
void replaceInSheet(const QString &path, const QByteArray &what, const QByteArray &with)
{
    int error = 0;
    // The archive is edited in place through libzip. A file that is not a zip fails the test here.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    QVERIFY(zip);
    const char *name = "xl/worksheets/sheet1.xml";
    zip_stat_t stat;
    QCOMPARE(zip_stat(zip, name, 0, &stat), 0);
    // The part is read whole into a buffer of its uncompressed size, and the read must return
    // exactly that many bytes.
    QByteArray xml(qsizetype(stat.size), '\0');
    zip_file_t *file = zip_fopen(zip, name, 0);
    QVERIFY(file);
    QCOMPARE(zip_fread(file, xml.data(), stat.size), zip_int64_t(stat.size));
    zip_fclose(file);
    // The marker must be present. If a writer stops emitting it, the test fails here instead of
    // testing an unpatched file.
    QVERIFY(xml.contains(what));
    xml.replace(what, with);
    // With freep 0, zip_source_buffer does not take the buffer. xml must therefore outlive
    // zip_close, which is why the archive is closed in this same scope.
    zip_source_t *source = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    QVERIFY(zip_file_replace(zip, zip_uint64_t(zip_name_locate(zip, name, 0)), source, 0) == 0);
    // zip_close is where the replaced part is written. A nonzero result means the file was not
    // updated.
    QCOMPARE(zip_close(zip), 0);
}

// The header of a contract sheet with every column a contract needs, and a row that passes
// every check under it.
const QStringList kContractHeader = {"合同编号", "合同名称", "收付类型", "金额",     "合同状态",
                                     "甲方",     "乙方",     "合同归档", "录入日期", "录入人"};
// The values line up with kContractHeader: amount 100, 是 for archived, a valid entry date, and
// text in every other column. Only the number varies between callers.
QStringList contractRow(const QString &number)
{
    return {number, "供货合同", "收款", "100", "执行中", "甲公司", "乙公司", "是", "2024-03-06", "管理员"};
}

// The rows added here are what duplicate tests collide with: HT-EXIST, DW-EXIST, and category 7
// named 客户, which partner rows resolve to.
struct ImportFixture {
    TestEnv env;
    ImportFixture()
    {
        env.openDataModule();
        // A contract and a partner already there, and one partner category.
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc) values ('HT-EXIST', '旧合同')"));
        env.exec(QStringLiteral("insert into wldwzl (dwbh, dwmc) values ('DW-EXIST', '旧单位')"));
        env.exec(QStringLiteral("insert into dwfl (id, fl_name, pid, haschild) values (7, '客户', 0, 0)"));
    }
    int count(const QString &table)
    {
        // The table name is pasted into the SQL, so callers pass only fixed names.
        return env.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    // Chooses the file and clicks 确定; the boxes shown are in the script.
    void run(ExcelImportWindow &window, const QString &path)
    {
        // The queued path answers the file dialog that BitBtn1 opens. Btnok then runs the check
        // and, if it passes, the write.
        env.script.paths.enqueue(path);
        window.BitBtn1->click();
        window.Btnok->click();
    }
    // The same in the contract import's window, or else the partner import's.
    void run(bool contracts, const QString &path)
    {
        // Each window lives only for its branch, so nothing it holds outlasts the run.
        if (contracts) {
            Tfrmht_in_excel window;
            run(window, path);
        } else {
            Tfrmwldw_in_excel window;
            run(window, path);
        }
    }
};

} // namespace

class TestImport : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so globals set by one test do not reach the next.
    void init() { resetGlobals(); }

    void contracts_data();
    void contracts();
    void goodContractsAreStoredAsTheSheetShowsThem_data();
    void goodContractsAreStoredAsTheSheetShowsThem();
    void sheetWithOnlyAHeaderDoesNothing();
    void nulIsRefused_data();
    void nulIsRefused();
    void secondRowIsCheckedByItsColumn_data();
    void secondRowIsCheckedByItsColumn();
    void unreadableFileIsNamed();
    void failureHalfwayLeavesNothing();
    void cancelLeavesNothing();
    void rowsPastTheLargestIdAreRefusedWhole();
    void importInsideACallersTransactionIsASavepoint();
    void killedImportLosesNothing();
    void textsLongerThanTheirColumnsAreRefused_data();
    void textsLongerThanTheirColumnsAreRefused();
    void longXlsTextsComeInWhole_data();
    void longXlsTextsComeInWhole();
    void headersAreComparedTrimmed_data();
    void headersAreComparedTrimmed();
    void millionRowsOfOneSharedTextAreCheckedInPlace();
    void partners_data();
    void partners();
    void partnerCategoriesAndInitials_data();
    void partnerCategoriesAndInitials();
    void windowShowsCountAndOpensTemplate();
    void shippedTemplatesImport();
};

void TestImport::contracts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("added");
    const QString error = QStringLiteral("错误");
    // Every row here is refused, so added stays 0 and the path stays chosen. In this row, the
    // fourth sheet row repeats the number of the second.
    QTest::newRow("two rows with one new number")
        << "contracts_twice.xlsx" << Prefix + "4行的合同编号与第2行重复，请检查！" << 0;
    QTest::newRow("empty number") << "contracts_nonumber.xlsx" << Prefix + "3行的合同编号栏为空，不能导入！"
                                  << 0;
    QTest::newRow("no number column")
        << "contracts_nonumbercolumn.xlsx"
        << "要导入的EXCEL数据中没有合同编号栏（标题为“合同编号”或“编号”），不能导入！" << 0;
    QTest::newRow("no name column, told before a faulty row")
        << "contracts_nonamecolumn.xlsx"
        << "要导入的EXCEL数据中没有合同名称栏（标题为“合同名称”或“名称”），不能导入！" << 0;
    // The misspelt header leaves no amount column matched. The first data row is therefore
    // reported as having an empty amount, rather than the header being named.
    QTest::newRow("amount header misspelt")
        << "contracts_badheader.xlsx" << Prefix + "2行的合同金额栏为空，不能导入！" << 0;
    QTest::newRow("bad amount in row 3")
        << "contracts_badamount.xlsx" << Prefix + "3行的合同金额格式不是货币型数据！" << 0;
    QTest::newRow("amount beyond what is kept")
        << "contracts_bigamount.xlsx"
        << Prefix + "3行的合同金额：金额超出范围！整数部分最多14位，整数和小数合计最多15位数字。" << 0;
    QTest::newRow("entry date no date")
        << "contracts_badentered.xlsx" << Prefix + "4行的录入日期格式不是日期型，日期格式为“yyyy-mm-dd”！"
        << 0;
    QTest::newRow("signing date no date")
        << "contracts_badsigned.xlsx" << Prefix + "2行的签订日期格式不是日期型，日期格式为“yyyy-mm-dd”！"
        << 0;
    // When a row has several faults, the message names the fault of the leftmost column.
    QTest::newRow("leftmost faulty column first")
        << "contracts_order.xlsx" << Prefix + "4行的合同名称栏为空，不能导入！" << 0;
    QTest::newRow("number already stored")
        << "contracts_duplicate.xlsx" << Prefix + "3行的合同编号在数据库中重复，请检查！" << 0;
    QTest::newRow("quote in number") << "contracts_quote.xlsx"
                                     << Prefix + "2行的合同编号中出现了引号，不能导入！" << 0;
}

void TestImport::contracts()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(int, added);
    ImportFixture f;
    const int before = f.count(QStringLiteral("pactinfo"));
    Tfrmht_in_excel window;
    f.run(window, fixture(file));
    QCOMPARE(f.env.script.lastBox().text, message);
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before + added);
    // The progress bar is back at zero after the run, whatever the result.
    QCOMPARE(window.ProgressBar1->value(), 0);
    // A refused file stays chosen for another try; a written one is cleared.
    QCOMPARE(window.Edtexcelpath->text().isEmpty(), added > 0);
}

void TestImport::goodContractsAreStoredAsTheSheetShowsThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stored");
    // Each string is the count text, a bar, then the rows as the query below joins them: number,
    // amount, archived flag, signing date (null when empty), entry date, zdy1 and name. Rows are
    // in id order, separated by ;.
    const QString good = QStringLiteral("4 条。|HT-001|1234.5|1|2024-03-05|2024-03-06||供货合同;"
                                        "HT-002|88|0|2024-01-09|2024-03-06|红|供货合同;"
                                        "HT-003|2500.75|1|2024-02-29|2024-03-06||供货合同;"
                                        "HT-004|0.25|1|null|2024-03-06||供货合同");
    QTest::newRow("xlsx") << "contracts_good.xlsx" << good;
    QTest::newRow("xls") << "contracts_good.xls" << good;
    // Cells under a date-and-time format are their day in every date column.
    const QString stamped = QStringLiteral("2 条。|HT-011|1000|1|2024-03-05|2024-03-06||供货合同;"
                                           "HT-012|1000|1|2024-02-29|2024-01-09||供货合同");
    QTest::newRow("xlsx date and time") << "contracts_datetimes.xlsx" << stamped;
    QTest::newRow("xls date and time") << "contracts_datetimes.xls" << stamped;
}

void TestImport::goodContractsAreStoredAsTheSheetShowsThem()
{
    QFETCH(QString, file);
    QFETCH(QString, stored);
    ImportFixture f;
    Tfrmht_in_excel window;
    f.run(window, fixture(file));
    QCOMPARE(f.env.script.boxes.size(), 1);
    // section(0, 0) is the count part, such as 4 条。, which completes the success text.
    const QString count = stored.section(QLatin1Char('|'), 0, 0);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 ") + count);
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提醒"));
    // In SQLite, || with a NULL gives NULL, and group_concat skips NULLs. An uncoalesced column
    // stored as NULL would drop its row, so the expected text also shows that zdy1 is stored as
    // empty text.
    const QString rows = f.env.scalar(QStringLiteral("select group_concat(coalesce(htbh,'~') || '|' || htje "
                                                     "|| '|' || htsfgd || '|' || coalesce(htqdrq,'null') || "
                                                     "'|' || htlrrq || '|' || zdy1 || '|' || htmc, ';') from "
                                                     "(select * from pactinfo where htbh<>'HT-EXIST' "
                                                     "order by id)"));
    QCOMPARE(rows, stored.section(QLatin1Char('|'), 1));
}

void TestImport::sheetWithOnlyAHeaderDoesNothing()
{
    ImportFixture f;
    const int before = f.count(QStringLiteral("pactinfo"));
    Tfrmht_in_excel window;
    f.run(window, fixture(QStringLiteral("contracts_empty.xlsx")));
    // A sheet with only a header writes nothing, shows no box, and leaves the count label hidden.
    QVERIFY(f.env.script.boxes.isEmpty());
    QVERIFY(window.Lblcount->isHidden());
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before);

    // Without a file chosen 确定 asks for one.
    Tfrmht_in_excel fresh;
    // This second window has no file chosen, so 确定 only asks for one.
    fresh.Btnok->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请选择要导入数据的外部EXCEL文件！"));
}

void TestImport::nulIsRefused_data()
{
    QTest::addColumn<bool>("contracts"); // otherwise partners
    QTest::addColumn<int>("column");     // where the second row holds a NUL
    QTest::addColumn<QString>("message");
    QTest::newRow("contract number") << true << 0
                                     << Prefix + "3行的合同编号中含有不可见的空字符（NUL），不能导入！";
    QTest::newRow("contract name") << true << 1
                                   << Prefix + "3行的合同名称中含有不可见的空字符（NUL），不能导入！";
    QTest::newRow("partner number") << false << 0
                                    << Prefix + "3行的单位编号中含有不可见的空字符（NUL），不能导入！";
    QTest::newRow("partner name") << false << 1
                                  << Prefix + "3行的单位名称中含有不可见的空字符（NUL），不能导入！";
}

namespace
{

// A workbook of two good rows under the import's header; second gives the second row's cell in
// column from what it would hold.
QString twoRows(const QString &folder, bool contracts, int column,
                const std::function<QString(const QString &)> &second)
{
    // Contract sheets gain a 签订日期 column at index 10, which secondRowIsCheckedByItsColumn
    // addresses as column 10.
    const QStringList header =
        contracts ? kContractHeader + QStringList{"签订日期"} : QStringList{"单位编号", "单位名称"};
    wb::XlsxWriter book;
    for (int c = 0; c < header.size(); ++c)
        book.setText(0, c, header[c]);
    for (int row = 1; row <= 2; ++row) {
        QStringList cells = contracts ? contractRow(QStringLiteral("HT-1")) + QStringList{"2024-01-05"}
                                      : QStringList{"DW-1", "甲公司"};
        // The numbers become HT-11 and HT-12, or DW-11 and DW-12, so the two rows never collide.
        // second is applied afterwards, so for column 0 it replaces the whole number.
        cells[0] += QString::number(row);
        if (row == 2)
            cells[column] = second(cells[column]);
        for (int c = 0; c < cells.size(); ++c)
            book.setText(row, c, cells[c]);
    }
    // The file is always rows.xlsx in the folder, replacing any earlier one.
    const QString path = folder + QStringLiteral("/rows.xlsx");
    book.save(path);
    return path;
}

} // namespace

// A workbook holds a NUL as the escape _x0000_, which the reader turns back into one; the
// writer escapes such a text typed, so the escape is put into the file by hand.
void TestImport::nulIsRefused()
{
    QFETCH(bool, contracts);
    QFETCH(int, column);
    QFETCH(QString, message);
    ImportFixture f;
    // The marker is followed by X, so the decoded cell must end in NUL and then X. That shows the
    // NUL is kept inside the text.
    const QString path =
        twoRows(f.env.dir(), contracts, column, [](const QString &cell) { return cell + "NUL-HEREX"; });
    // Only NUL-HERE is replaced, which leaves the trailing X after the escape.
    replaceInSheet(path, "NUL-HERE", "_x0000_");
    // Sheet row 2 is the second data row, which messages call 第3行.
    QVERIFY(wb::Sheet::read(path).text(2, column).endsWith(QChar(u'\0') + QStringLiteral("X")));

    const QString table = contracts ? QStringLiteral("pactinfo") : QStringLiteral("wldwzl");
    const int before = f.count(table);
    f.run(contracts, path);
    QCOMPARE(f.env.script.lastBox().text, message);
    QCOMPARE(f.count(table), before);
}

// What the column table refuses is refused in the import's words, found where the sheet has it;
// what it admits is stored as it is kept.
void TestImport::secondRowIsCheckedByItsColumn_data()
{
    QTest::addColumn<bool>("contracts"); // otherwise partners
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");   // the second row's cell
    QTest::addColumn<QString>("message"); // empty: both rows stored
    QTest::addColumn<QString>("stored");  // the column of the second row, as stored
    // taken.arg fills in the column's display name.
    const QString taken = Prefix + "3行的%1在数据库中重复，请检查！";
    const QString noDate = Prefix + "3行的签订日期格式不是日期型，日期格式为“yyyy-mm-dd”！";
    // The blanks around HT-EXIST still collide with the stored HT-EXIST, so numbers are trimmed
    // before the duplicate check.
    QTest::newRow("contract number stored before")
        << true << 0 << " HT-EXIST " << taken.arg("合同编号") << "";
    QTest::newRow("partner number stored before") << false << 0 << "DW-EXIST" << taken.arg("单位编号") << "";
    // A partner row without a number is admitted, and both rows are stored.
    QTest::newRow("partner without a number") << false << 0 << ""
                                              << ""
                                              << "";
    QTest::newRow("quote in a partner number")
        << false << 0 << "D'W" << Prefix + "3行的单位编号中出现了引号，不能导入！"
        << "";
    // A quote in a partner name is stored as it is; quotes are refused in numbers.
    QTest::newRow("quote in a partner name") << false << 1 << "甲'公司"
                                             << ""
                                             << "甲'公司";
    // A zero-width space alone counts as an empty name.
    QTest::newRow("contract name of a zero-width space")
        << true << 1 << "\u200b" << Prefix + "3行的合同名称栏为空，不能导入！"
        << "";
    QTest::newRow("leap day") << true << 10 << "2024-02-29"
                              << ""
                              << "2024-02-29";
    QTest::newRow("no leap day") << true << 10 << "2023-02-29" << noDate << "";
    QTest::newRow("thirtieth of February") << true << 10 << "2024-02-30" << noDate << "";
    QTest::newRow("month 13") << true << 10 << "2024-13-01" << noDate << "";
    QTest::newRow("year 0") << true << 10 << "0000-01-01" << noDate << "";
    // Slashes and one-digit parts are accepted and stored in yyyy-mm-dd form. A time after the
    // date is dropped, as the next rows show.
    QTest::newRow("slashes, one digit") << true << 10 << "2024/2/9"
                                        << ""
                                        << "2024-02-09";
    // Full-width digits are not read as a date.
    QTest::newRow("full-width digits") << true << 10 << "２０２４-０１-０５" << noDate << "";
    QTest::newRow("with its time") << true << 10 << "2024-01-05 17:45"
                                   << ""
                                   << "2024-01-05";
}

void TestImport::secondRowIsCheckedByItsColumn()
{
    QFETCH(bool, contracts);
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    ImportFixture f;
    const QString path = twoRows(f.env.dir(), contracts, column, [&](const QString &) { return value; });
    const QString table = contracts ? QStringLiteral("pactinfo") : QStringLiteral("wldwzl");
    const int before = f.count(table);
    f.run(contracts, path);
    if (!message.isEmpty()) {
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.count(table), before);
        return;
    }
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 2 条。"));
    const char *columns[] = {contracts ? "htbh" : "dwbh", contracts ? "htmc" : "dwmc"};
    // Column 10 is the signing date, stored in htqdrq. Columns 0 and 1 map to the table's number
    // and name. The largest id is the second row, the last one written.
    const QString name = column == 10 ? QStringLiteral("htqdrq") : QLatin1String(columns[column]);
    QCOMPARE(f.env.scalar(QStringLiteral("select %1 from %2 order by id desc limit 1").arg(name, table)),
             stored);
}

void TestImport::unreadableFileIsNamed()
{
    ImportFixture f;
    Tfrmht_in_excel window;
    // The file is refused when chosen with BitBtn1, before Btnok is ever clicked. One error box
    // names the file.
    f.env.script.paths.enqueue(fixture(QStringLiteral("not_a_workbook.xlsx")));
    window.BitBtn1->click();
    QCOMPARE(f.env.script.boxes.size(), 1);
    QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("not_a_workbook.xlsx")),
             qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
}

void TestImport::failureHalfwayLeavesNothing()
{
    ImportFixture f;
    // The trigger aborts the insert of HT-FAIL partway through the write, and its text must reach
    // the message box.
    f.env.exec(QStringLiteral("create trigger refuse before insert on pactinfo when new.htbh='HT-FAIL' "
                              "begin select raise(abort, '第三行写不进去'); end"));
    // The list is opened before the import, so the later record count shows that it matches the
    // table after the rollback.
    DM->FDQuery1->setSql({QStringLiteral("select * from pactinfo order by id")});
    DM->FDQuery1->open();
    const int before = f.count(QStringLiteral("pactinfo"));
    Tfrmht_in_excel window;
    f.run(window, fixture(QStringLiteral("contracts_halfway.xlsx")));
    QCOMPARE(f.env.script.boxes.size(), 1);
    QVERIFY2(f.env.script.lastBox().text.contains(QStringLiteral("第三行写不进去")),
             qPrintable(f.env.script.lastBox().text));
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before);
    QCOMPARE(DM->FDQuery1->recordCount(), before);
    QVERIFY(!DM->FDCon1->inTransaction());
    QCOMPARE(window.ProgressBar1->value(), 0);
    QVERIFY(!window.Edtexcelpath->text().isEmpty());
}

// With one id left below 2^53, a sheet of several contracts comes in not at all, rather than
// leaving a row whose id no restore admits.
void TestImport::rowsPastTheLargestIdAreRefusedWhole()
{
    ImportFixture f;
    // This sets pactinfo's autoincrement counter. The four-row fixture is refused before any row
    // is written.
    f.env.exec(
        QStringLiteral("update sqlite_sequence set seq=%1 where name='pactinfo'").arg(kRowIdLimit - 2));
    const int before = f.count(QStringLiteral("pactinfo"));
    Tfrmht_in_excel window;
    f.run(window, fixture(QStringLiteral("contracts_good.xlsx")));
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("数据表 pactinfo 的记录编号不够这么多行，没有导入任何数据。"));
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before);
    QVERIFY(!DM->FDCon1->inTransaction());
}

void TestImport::cancelLeavesNothing()
{
    ImportFixture f;
    const int before = f.count(QStringLiteral("pactinfo"));
    Tfrmht_in_excel window;
    // The progress window's 取消 pressed while the first row is written.
    QTimer::singleShot(0, &window, [&window] {
        if (auto *progress = window.findChild<QProgressDialog *>())
            progress->cancel();
    });
    f.run(window, fixture(QStringLiteral("contracts_good.xlsx")));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("导入已取消，没有导入任何数据。"));
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before);
    QVERIFY(!DM->FDCon1->inTransaction());
}

void TestImport::importInsideACallersTransactionIsASavepoint()
{
    ImportFixture f;
    const int before = f.count(QStringLiteral("pactinfo"));
    Connection &db = *DM->FDCon1;
    {
        // The caller's own transaction holds an insert before the import runs inside it.
        Transaction outer(db);
        db.exec(QStringLiteral("insert into pactinfo (htbh) values ('OUTER')"));
        f.env.exec(QStringLiteral("create trigger refuse before insert on pactinfo when new.htbh='HT-FAIL' "
                                  "begin select raise(abort, 'no'); end"));
        const wb::Sheet sheet = wb::Sheet::read(fixture(QStringLiteral("contracts_halfway.xlsx")));
        // Called directly, WriteImport throws at the HT-FAIL row rather than showing a message.
        QVERIFY_THROWS_EXCEPTION(std::exception, WriteImport(ContractImport(), sheet, db));
        // Only the import's own rows went; the caller's row and transaction stand.
        QVERIFY(db.inTransaction());
        // OUTER is kept while every imported row is gone, so the import rolled back only to its
        // own savepoint.
        QCOMPARE(f.count(QStringLiteral("pactinfo")), before + 1);
        outer.commit();
    }
    QCOMPARE(f.env.scalar(QStringLiteral("select count(*) from pactinfo where htbh='OUTER'")),
             QStringLiteral("1"));
}

void TestImport::killedImportLosesNothing()
{
    ImportFixture f;
    const int before = f.count(QStringLiteral("pactinfo"));
    // The header here uses 合同金额. Column 3 gets number cells and column 7 date cells; the other
    // columns get text.
    wb::XlsxWriter writer;
    const QStringList header = {"合同编号", "合同名称", "收付类型", "合同金额", "合同状态",
                                "甲方",     "乙方",     "录入日期", "录入人"};
    for (int c = 0; c < header.size(); ++c)
        writer.setText(0, c, header[c]);
    // With 20,000 rows, the write is still running when the helper reports 5,000.
    for (int r = 1; r <= 20000; ++r) {
        writer.setText(r, 0, QStringLiteral("BIG-%1").arg(r));
        for (int c : {1, 2, 4, 5, 6, 8})
            writer.setText(r, c, QStringLiteral("值%1").arg(r));
        writer.setNumber(r, 3, r * 1.5);
        writer.setDate(r, 7, QDate(2024, 1, 1).addDays(r % 300));
    }
    const QString book = f.env.dir() + QStringLiteral("/big.xlsx");
    writer.save(book);

    QProcess helper;
    // The helper runs the import in its own process against the same database file.
    helper.start(QStringLiteral(IMPORT_HELPER_PATH), {f.env.dbPath(), book});
    QVERIFY(helper.waitForStarted());
    bool halfway = false;
    // Standard output is read line by line, waiting up to 60 seconds for each chunk, until
    // progress 5000 appears. If the helper ends or stalls first, halfway stays false and its
    // standard error is shown.
    while (!halfway && helper.waitForReadyRead(60000))
        while (helper.canReadLine())
            if (helper.readLine().trimmed() == "progress 5000")
                halfway = true;
    QVERIFY2(halfway, helper.readAllStandardError().constData());
    helper.kill(); // SIGKILL: no handler runs
    helper.waitForFinished();
    QCOMPARE(f.count(QStringLiteral("pactinfo")), before);
    // integrity_check returns the single row ok when the database file is sound.
    QCOMPARE(f.env.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
}

void TestImport::textsLongerThanTheirColumnsAreRefused_data()
{
    QTest::addColumn<bool>("contracts");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message"); // empty: imported whole
    const auto tooLong = [](const char *header, int limit) {
        return Prefix +
               QStringLiteral("3行的%1超过了%2个字符，不能导入！").arg(QString::fromUtf8(header)).arg(limit);
    };
    QTest::newRow("contract name at its limit") << true << "合同名称"
                                                << "htmc" << kTextLength << QString();
    QTest::newRow("contract name past it") << true << "合同名称"
                                           << "htmc" << kTextLength + 1 << tooLong("合同名称", kTextLength);
    QTest::newRow("subject past it") << true << "合同标的"
                                     << "htbd" << kTextLength + 1 << tooLong("合同标的", kTextLength);
    QTest::newRow("remarks far past it") << true << "备注"
                                         << "bz" << 30000 << tooLong("备注", kTextLength);
    QTest::newRow("main content at its limit") << true << "主要内容"
                                               << "htzynr" << kLongTextLength << QString();
    QTest::newRow("main content past it")
        << true << "主要内容"
        << "htzynr" << kLongTextLength + 1 << tooLong("主要内容", kLongTextLength);
    QTest::newRow("partner remarks at their limit") << false << "备注"
                                                    << "bz" << kLongTextLength << QString();
    QTest::newRow("partner remarks past it")
        << false << "备注"
        << "bz" << kLongTextLength + 1 << tooLong("备注", kLongTextLength);
    QTest::newRow("partner category past it")
        << false << "单位分类"
        << "flmc" << kTextLength + 1 << tooLong("单位分类", kTextLength);
}

// The editors could show such a text only cut, and the next save would store it cut.
void TestImport::textsLongerThanTheirColumnsAreRefused()
{
    QFETCH(bool, contracts);
    QFETCH(QString, header);
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(QString, message);
    ImportFixture f;
    const QStringList headers = contracts
                                    ? QStringList{"合同编号", "合同名称", "收付类型", "金额",     "合同状态",
                                                  "甲方",     "乙方",     "合同归档", "录入日期", "录入人"}
                                    : QStringList{"单位编号", "单位名称"};
    const QString table = contracts ? QStringLiteral("pactinfo") : QStringLiteral("wldwzl");
    const QString number = contracts ? QStringLiteral("htbh") : QStringLiteral("dwbh");
    wb::XlsxWriter book;
    // text is length copies of one character, so length counts characters.
    const QString text(length, QChar(0x957F));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < headers.size(); ++c)
            book.setText(r, c, r == 0 ? headers[c] : QStringLiteral("填"));
        if (r > 0) {
            book.setText(r, 0, QStringLiteral("NO-%1").arg(r));
            if (contracts) {
                book.setText(r, 3, QStringLiteral("100"));
                book.setText(r, 7, QStringLiteral("是"));
                book.setText(r, 8, QStringLiteral("2024-03-06"));
            }
        }
        // The header under test is either in headers or appended as a new last column. Its cell
        // holds 短 in row 1 and the long text in row 2, which is reported as 第3行.
        const int at = int(headers.indexOf(header));
        book.setText(r, at < 0 ? int(headers.size()) : at,
                     r == 0   ? header
                     : r == 2 ? text
                              : QStringLiteral("短"));
    }
    const QString path = QDir(f.env.dir()).filePath(QStringLiteral("long.xlsx"));
    book.save(path);
    const int before = f.count(table);
    f.run(contracts, path);
    if (!message.isEmpty()) {
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.count(table), before);
        return;
    }
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 2 条。"));
    QCOMPARE(f.env.scalar(QStringLiteral("select %1 from %2 where %3='NO-2'").arg(column, table, number)),
             text);
}

void TestImport::longXlsTextsComeInWhole_data()
{
    QTest::addColumn<QString>("text");
    for (const int length : {5000, 12000, 30000})
        QTest::addRow("%d ideographs", length) << QStringLiteral("合同执行情况").repeated(5000).left(length);
    QTest::newRow("20,000 Latin letters") << QStringLiteral("contract").repeated(2500);
}

// An .xls file continues a long text over several records; the import stores it whole.
void TestImport::longXlsTextsComeInWhole()
{
    QFETCH(QString, text);
    ImportFixture f;
    QJsonArray cells;
    const QStringList header = kContractHeader + QStringList{"合同主要内容"};
    const QStringList row = contractRow("HT-LONG") + QStringList{text};
    for (int c = 0; c < header.size(); ++c) {
        cells.append(QJsonArray{0, c, header[c]});
        cells.append(QJsonArray{1, c, row[c]});
    }
    const QString path = QDir(f.env.dir()).filePath(QStringLiteral("long.xls"));
    // writeXls writes the workbook through Python with xlwt. Without xlwt, the test is skipped.
    if (!writeXls(path, {{"writer", "xlwt"}, {"cells", cells}}))
        QSKIP("/usr/bin/python3 has no xlwt");
    f.run(true, path);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    QCOMPARE(f.env.scalar(QStringLiteral("select htzynr from pactinfo where htbh='HT-LONG'")), text);
}

void TestImport::headersAreComparedTrimmed_data()
{
    QTest::addColumn<QString>("header");
    QTest::newRow("blank after") << "备注 ";
    QTest::newRow("blanks before") << "  备注";
    QTest::newRow("ideographic blank and tab") << "\t备注\u3000";
}

// A header typed with blanks at its ends reads as its cells do; its column is not left unread.
void TestImport::headersAreComparedTrimmed()
{
    QFETCH(QString, header);
    ImportFixture f;
    wb::XlsxWriter book;
    // The trimmed header must match 备注, so its cell lands in bz.
    const QStringList headers = kContractHeader + QStringList{header};
    const QStringList row = contractRow("HT-BZ") + QStringList{"要读进来的备注"};
    for (int c = 0; c < headers.size(); ++c) {
        book.setText(0, c, headers[c]);
        book.setText(1, c, row[c]);
    }
    const QString path = QDir(f.env.dir()).filePath(QStringLiteral("header.xlsx"));
    book.save(path);
    f.run(true, path);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    QCOMPARE(f.env.scalar(QStringLiteral("select bz from pactinfo where htbh='HT-BZ'")),
             QStringLiteral("要读进来的备注"));
}

// Every row of a full sheet shows one shared text with blanks at its ends: the check reads
// the cells where they are instead of holding a trimmed copy of each.
void TestImport::millionRowsOfOneSharedTextAreCheckedInPlace()
{
    ImportFixture f;
    const QString path = QDir(f.env.dir()).filePath(QStringLiteral("full.xlsx"));
    const QString sheetPart = "xl/worksheets/sheet1.xml";
    QMap<QString, QByteArray> parts = minimalParts();
    parts.remove(sheetPart);
    // There is one shared string of 1,998 甲 with a blank at each end, 2,000 characters in all.
    // Every data cell refers to it as index 0.
    parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t> " +
        QStringLiteral("甲").repeated(1998).toUtf8() + " </t></si></sst>";
    // The header cells are inline strings in row 1: A is 合同名称 and B is 合同编号.
    const auto header = [](const char *column, const char *text) {
        return QByteArray("<c r=\"") + column + "1\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    // 1,048,575 rows below the header: the sheet is full.
    const HugePart rows{
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\">" +
            header("A", "合同名称") + header("B", "合同编号") + "</row>",
        QByteArray("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>").repeated(75), 13981,
        "</sheetData></worksheet>"};
    // The prefix, 13,981 copies of the 75-row unit (75 × 13,981 = 1,048,575) and the suffix are
    // streamed out, so the file stays under 1 MiB.
    QVERIFY(writeZipWithHugePart(path, parts, sheetPart, rows));
    QVERIFY(QFileInfo(path).size() < (1 << 20));

    QString message;
    int lastRow = -1;
    // A trimmed copy of every cell would need about 2,097,150 cells × 3,996 bytes, roughly 8.4 GB.
    // The growth measured over the lambda must stay under peakBound of 256 MiB.
    const qint64 growth = peakGrowth([&] {
        const wb::Sheet sheet = wb::Sheet::read(path);
        lastRow = sheet.lastRow();
        message = CheckImport(ContractImport(), sheet, *DM->FDCon1);
    });
    // lastRow counts from 0, so 1,048,575 means 1,048,576 rows with the header, the most an xlsx
    // sheet holds.
    QCOMPARE(lastRow, 1048575);
    // Every number is the same text, so the third sheet row repeats the second.
    QCOMPARE(message, Prefix + "3行的合同编号与第2行重复，请检查！");
    QVERIFY2(growth < peakBound(256 << 20), qPrintable(QString::number(growth >> 20) + " MB"));
}

void TestImport::partners_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("added");
    QTest::newRow("number already stored")
        << "partners_duplicate.xlsx" << Prefix + "3行的单位编号在数据库中重复，请检查！" << 0;
    QTest::newRow("empty name") << "partners_noname.xlsx" << Prefix + "3行的单位名称栏为空，不能导入！" << 0;
    QTest::newRow("no name column")
        << "partners_nonamecolumn.xlsx"
        << "要导入的EXCEL数据中没有单位名称栏（标题为“单位名称”或“名称”），不能导入！" << 0;
    // Empty partner numbers are not duplicates of each other. Only the repeated non-empty number,
    // in row 5, is reported.
    QTest::newRow("number repeated, empty ones not")
        << "partners_twice.xlsx" << Prefix + "5行的单位编号与第2行重复，请检查！" << 0;
    // A header-only sheet given to the partner import adds nothing and is expected to leave no
    // message text.
    QTest::newRow("only a header") << "contracts_empty.xlsx" << QString() << 0;
}

void TestImport::partners()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(int, added);
    ImportFixture f;
    const int before = f.count(QStringLiteral("wldwzl"));
    Tfrmwldw_in_excel window;
    f.run(window, fixture(file));
    QCOMPARE(f.env.script.lastBox().text, message);
    QCOMPARE(f.count(QStringLiteral("wldwzl")), before + added);
}

void TestImport::partnerCategoriesAndInitials_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "partners_good.xlsx";
    QTest::newRow("xls") << "partners_good.xls";
}

void TestImport::partnerCategoriesAndInitials()
{
    QFETCH(QString, file);
    ImportFixture f;
    // The list is opened before the import, so its record count afterwards shows that it was
    // refreshed.
    DM->FDQuery8->setSql({QStringLiteral("select * from wldwzl order by id")});
    DM->FDQuery8->open();
    Tfrmwldw_in_excel window;
    QCOMPARE(window.windowTitle(), QStringLiteral("往来单位EXCEL数据导入"));
    f.run(window, fixture(file));
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("数据导入成功！本次共导入数据 3 条。"));
    // The columns are number, name, pyjm, category, lbid, contact, phone, account and remarks.
    // Only flmc and lbid are coalesced, so the others must be stored as text for a row to appear.
    const QString rows = f.env.scalar(QStringLiteral(
        "select group_concat(dwbh || '|' || dwmc || '|' || pyjm || '|' || coalesce(flmc,'null') || '|' || "
        "coalesce(lbid,'null') || '|' || lxr || '|' || lxdh || '|' || yhzh || '|' || bz, ';') "
        "from (select * from wldwzl where dwbh<>'DW-EXIST' order by id)"));
    // A category matching dwfl's 客户 gets its id 7. An unknown category keeps its name with lbid 0,
    // and no category leaves both NULL. pyjm holds the name's initials: 北京长城公司 gives BJCCGS.
    QCOMPARE(rows, QStringLiteral("DW-01|北京长城公司|BJCCGS|客户|7|张三|010-1234|6222 0001|;"
                                  "DW-02|上海海运|SHHY|没有的分类|0||||无;"
                                  "|无名商行|WMSX|null|null||||"));
    // The register's list shows the new partners.
    QCOMPARE(DM->FDQuery8->recordCount(), 4);
}

void TestImport::windowShowsCountAndOpensTemplate()
{
    ImportFixture f;
    Tfrmht_in_excel window;
    QCOMPARE(window.objectName(), QStringLiteral("frmht_in_excel"));
    QCOMPARE(window.windowTitle(), QStringLiteral("合同EXCEL数据导入"));
    QVERIFY(window.Lblcount->isHidden());
    f.env.script.paths.enqueue(fixture(QStringLiteral("contracts_good.xlsx")));
    window.BitBtn1->click();
    // Choosing the file alone reads it and shows its count of data rows, 4 for contracts_good.
    QCOMPARE(window.Lblcount->text(), QStringLiteral("4"));
    QVERIFY(!window.Lblcount->isHidden());

    // The template lies beside the executable; a missing one is passed over in silence.
    window.BtnOpen->click();
    // With the template not beside applicationDir, nothing is opened and no box appears.
    QVERIFY(f.env.script.opened.isEmpty());
    QFile::copy(fixture(QStringLiteral("contracts_good.xlsx")),
                f.env.dir() + QStringLiteral("/合同数据导入模板.xlsx"));
    // applicationDir is where the window looks for the template.
    f.env.script.applicationDir = f.env.dir();
    window.BtnOpen->click();
    QCOMPARE(f.env.script.opened.size(), 1);
    QVERIFY(f.env.script.opened[0].endsWith(QStringLiteral("合同数据导入模板.xlsx")));
    QVERIFY(f.env.script.boxes.isEmpty());
    // Nothing on the machine opens a workbook: the window says so and where the template lies.
    f.env.script.shellOpens = false;
    window.BtnOpen->click();
    QCOMPARE(f.env.script.opened.size(), 2);
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("没有找到可以打开该文件的程序，模板文件在：\n") +
                 QDir::toNativeSeparators(f.env.dir() + QStringLiteral("/合同数据导入模板.xlsx")));
    QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);
    // The busy cursor is released even when opening the template fails.
    QCOMPARE(ui::hourGlassDepth(), 0);
}

void TestImport::shippedTemplatesImport()
{
    ImportFixture f;
    const QString dist = QStringLiteral(TESTS_SOURCE_DIR "/../dist/");
    Tfrmht_in_excel contracts;
    // Each shipped template holds one sample row. The contract's amount and signing date must come
    // through as checked below.
    f.run(contracts, dist + QStringLiteral("合同数据导入模板.xlsx"));
    Tfrmwldw_in_excel partners;
    f.run(partners, dist + QStringLiteral("往来单位资料导入模板.xlsx"));
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.env.script.boxes[0].text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    QCOMPARE(f.env.script.boxes[1].text, QStringLiteral("数据导入成功！本次共导入数据 1 条。"));
    QCOMPARE(
        f.env.scalar(QStringLiteral("select htje || ' ' || htqdrq from pactinfo where htbh='HT2024001'")),
        QStringLiteral("12800.5 2024-03-01"));
}

QTEST_MAIN(TestImport)
#include "tst_import.moc"
