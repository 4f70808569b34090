/*
 * Describes importing partner rows from a workbook into wldwzl, and gives that description to the
 * import window. PartnerColumns maps one or more header texts to each column. PartnerChecks lists
 * the per-row checks with their messages. completePartner runs for each row to fill in the
 * initials and the category id. The description is a function-local static, built on the first
 * call and shared by every later one.
 */
#include "refdata/wldw_in_excel.h"

#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace
{

// The initials of the name, and the category by its name: its id, or 0 when there is none.
// Without a category neither column is written.
void completePartner(Connection &connection, const QHash<QString, QString> &cells, QVariantMap &values)
{
    // The initials are taken from the unit name and stored in uppercase.
    values.insert(QStringLiteral("pyjm"), GetPY(cells.value(QStringLiteral("dwmc"))).toUpper());
    const QString category = cells.value(QStringLiteral("flmc"));
    // An empty category writes null to both flmc and lbid.
    if (category.isEmpty()) {
        values.insert(QStringLiteral("flmc"), QVariant());
        values.insert(QStringLiteral("lbid"), QVariant());
        return;
    }
    // The category is looked up by its name in the dwfl table.
    Statement find(connection, QStringLiteral("select ID from dwfl where fl_name=?"));
    find.bind(1, category);
    values.insert(QStringLiteral("flmc"), category);
    // A category name that is not in dwfl keeps its name, but lbid becomes 0. For example, an
    // unknown "供应商" gives flmc "供应商" and lbid 0.
    values.insert(QStringLiteral("lbid"), find.step() ? find.columnInteger(0) : qint64(0));
}

using C = ImportColumn;
using K = ImportCheck;

// Only dwmc is Required. The flmc column is filled by completePartner, not copied as text.
const QList<ImportColumn> PartnerColumns = {
    {{"单位编号", "编号"}, "dwbh", C::Text},
    {{"单位名称", "名称"}, "dwmc", C::Text, C::Required},
    {{"单位分类", "分类名称"}, "flmc", C::Hook},
    {{"联系人"}, "lxr", C::Text},
    {{"联系电话", "电话"}, "lxdh", C::Text},
    {{"传真"}, "lxcz", C::Text},
    {{"手机"}, "mobile", C::Text},
    {{"地址", "联系地址"}, "lxdz", C::Text},
    {{"电子邮件", "邮件"}, "dzyj", C::Text},
    {{"邮政编码"}, "yzbm", C::Text},
    {{"开户银行"}, "khyh", C::Text},
    {{"银行账号", "银行帐号"}, "yhzh", C::Text},
    {{"税号"}, "sh", C::Text},
    {{"公司法人", "法人"}, "gsfr", C::Text},
    {{"备注"}, "bz", C::Text},
};

// The number is checked for quotes, NULs, repeats within the sheet (%1 is the earlier row) and an
// existing entry in the database. The name must be non-empty and free of NULs.
const QList<ImportCheck> PartnerChecks = {
    {{"单位编号", "编号"}, K::NoQuote, "行的单位编号中出现了引号，不能导入！"},
    // A workbook may hold a NUL as _x0000_; partners are found by number and name.
    {{"单位编号", "编号"}, K::NoNul, "行的单位编号中含有不可见的空字符（NUL），不能导入！"},
    {{"单位编号", "编号"}, K::NotRepeated, "行的单位编号与第%1行重复，请检查！"},
    {{"单位编号", "编号"}, K::NotInDatabase, "行的单位编号在数据库中重复，请检查！"},
    {{"单位名称", "名称"}, K::NotEmpty, "行的单位名称栏为空，不能导入！"},
    {{"单位名称", "名称"}, K::NoNul, "行的单位名称中含有不可见的空字符（NUL），不能导入！"},
};

} // namespace

const ImportDescription &PartnerImport()
{
    static const ImportDescription d{
        .table = "wldwzl",
        .columns = PartnerColumns,
        .checks = PartnerChecks,
        .templateFile = "往来单位资料导入模板.xlsx",
        .rowHook = completePartner,
    };
    return d;
}

// The window does its work through the shared DM->FDQuery8.
Tfrmwldw_in_excel::Tfrmwldw_in_excel()
    : ExcelImportWindow(PartnerImport(), QStringLiteral("frmwldw_in_excel"),
                        QStringLiteral("往来单位EXCEL数据导入"), DM->FDQuery8)
{
}
