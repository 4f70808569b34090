// mktemplates <folder>
// Writes the two import templates: the header row of every column the import reads, in bold,
// and one example row that passes the checks. Run by hand; the output is committed to dist/.

#include "contracts/ht_in_excel.h"
#include "platform/workbook/workbook.h"
#include "refdata/wldw_in_excel.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace
{

// Row 0 holds each column's first header in bold at 100 pixels wide. Row 1 holds the example value
// looked up by the column's field name; a missing key gives an empty string.
void writeTemplate(const ImportDescription &d, const QHash<QString, QString> &example, const QString &path)
{
    wb::XlsxWriter book;
    int c = 0;
    for (const ImportColumn &column : d.columns) {
        const QString name = QString::fromLatin1(column.column);
        book.setText(0, c, column.headers.value(0));
        book.setBold(0, c);
        book.setColumnWidthPixels(c, 100);
        const QString value = example.value(name);
        // Amounts are written as numbers: "12800.5" gives 12800.5, and a missing value gives 0.
        if (column.kind == ImportColumn::Amount)
            book.setNumber(1, c, value.toDouble());
        else if (column.kind == ImportColumn::Date && !value.isEmpty())
            book.setDate(1, c, QDate::fromString(value, Qt::ISODate));
        else
            book.setText(1, c, value);
        ++c;
    }
    // Thin borders around rows 0 to 1 across every written column.
    book.setThinBorders(0, 0, 1, c - 1);
    book.save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 2 and no message unless exactly one folder is given.
    if (app.arguments().size() != 2)
        return 2;
    // The folder is not created here; it must already exist for save to succeed.
    const QDir folder(app.arguments()[1]);
    try {
        writeTemplate(ContractImport(),
                      {{"htbh", "HT2024001"},
                       {"htmc", "办公设备采购合同"},
                       {"htfl", "采购合同"},
                       {"htxs", "书面合同"},
                       {"sfklx", "付款"},
                       {"htje", "12800.5"},
                       {"money_type", "人民币"},
                       {"zrbm", "办公室"},
                       {"htqdrq", "2024-03-01"},
                       {"start_date", "2024-03-05"},
                       {"end_date", "2024-12-31"},
                       {"htjf", "本公司"},
                       {"htyf", "某某贸易有限公司"},
                       {"htzt", "正在执行"},
                       {"htsfgd", "否"},
                       {"htlrrq", "2024-03-01"},
                       {"lrr", "管理员"}},
                      folder.filePath(QStringLiteral("合同数据导入模板.xlsx")));
        writeTemplate(PartnerImport(),
                      {{"dwbh", "0001"},
                       {"dwmc", "某某贸易有限公司"},
                       {"flmc", "客户"},
                       {"lxr", "张三"},
                       {"lxdh", "010-12345678"},
                       {"lxdz", "北京市某某路1号"},
                       {"yzbm", "100000"}},
                      folder.filePath(QStringLiteral("往来单位资料导入模板.xlsx")));
    } catch (const wb::WorkbookError &e) {
        // A workbook error prints its message and exits with 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
