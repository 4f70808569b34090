/*
 * Lets the report engine read data-layer datasets, finds templates in the report folder, and runs
 * the print sequence: check the rows and the file, bind the links, load, run the loaded hook, bind
 * the company's baseset, prepare twice and preview. MainReport turns each of the nine contract
 * prints into a TemplatePrint, re-querying only the links its bit mask names for the current
 * contract in FDQuery1. The design path builds a field catalogue from the same masks and opens the
 * designer. Each entry point calls installHost first, so message boxes and save dialogs go through
 * the ui layer.
 */
#include "frames/reportprint.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

int DataSetSource::rowCount() const
{
    // A null or closed dataset reports no rows.
    return dataSet && dataSet->active() ? dataSet->recordCount() : 0;
}
int DataSetSource::fieldIndex(const QString &name) const
{
    return dataSet ? dataSet->fieldIndex(name) : -1;
}
QStringList DataSetSource::fieldNames() const
{
    QStringList names;
    // The null test in the loop condition gives an empty list when there is no dataset.
    for (int i = 0; dataSet && i < dataSet->fieldCount(); ++i)
        names << dataSet->fieldName(i);
    return names;
}
QVariant DataSetSource::value(int row, int column) const
{
    const QVariant v = dataSet->cell(row, column);
    // The report reads an amount from its exact decimal text.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toShortestString();
    return v;
}

namespace
{

void installHost()
{
    // The host sends the report's messages and save dialogs through the ui layer.
    report::setHost({[](const QString &text, const QString &caption) { ui::messageBox(text, caption); },
                     [](const QString &caption, const QString &path, const QString &filter) {
                         return ui::getSaveFileName(caption, path, filter);
                     }});
}

void showReport(report::Report &report)
{
    installHost();
    report.doublePass = true;
    report.today = ui::today();
    // When prepareWithProgress returns false, no preview is shown.
    if (!report::prepareWithProgress(report))
        return;
    ShowPreview(report, report.title());
}

} // namespace

void ShowPreview(report::Report &report, const QString &title)
{
    installHost();
    report::PreviewWindow preview(report, title, QApplication::activeWindow());
    preview.exec();
}

QString ReportPath(const QString &name)
{
    // For example, "Htys1" becomes report/Htys1.rmf under the application folder.
    return QDir(ui::applicationDir()).filePath(QStringLiteral("report/") + name + QStringLiteral(".rmf"));
}

bool PrintTemplate(report::Report &report, const TemplatePrint &job)
{
    const QString path = ReportPath(job.name);
    auto missing = [&] {
        // With checkFile off, the file never counts as missing; LoadForDesign then makes a new
        // template for it.
        if (!job.checkFile || QFileInfo::exists(path))
            return false;
        ui::messageBox(QStringLiteral("找不到报表文件“%1.rmf”，重新安装软件可能会解决问题。").arg(job.name),
                       QStringLiteral("报表文件丢失"), ui::Icon::Warning);
        return true;
    };
    auto empty = [&] {
        if (job.source && job.source->active() && !job.source->isEmpty())
            return false;
        ui::messageBox(job.emptyMessage, QStringLiteral("提示"), ui::Icon::Information);
        return true;
    };
    // || keeps the report to a single message, and emptyFirst picks which check speaks first.
    if (job.emptyFirst ? (empty() || missing()) : (missing() || empty()))
        return false;
    if (job.bind)
        job.bind();
    if (job.checkFile)
        report.loadFromFile(path);
    else
        LoadForDesign(report, job.name);
    if (job.loaded)
        job.loaded(report);
    // Every template may print the company's details in its title.
    Query baseset(DM->FDCon1);
    baseset.addSql(QStringLiteral("select * from baseset"));
    baseset.open();
    DataSetSource company;
    company.dataSet = &baseset;
    report.bind(QStringLiteral("baseset"), &company);
    // The report outlives this frame: an exception must not leave it pointing at company.
    const auto unbind = qScopeGuard([&report] { report.bind(QStringLiteral("baseset"), nullptr); });
    showReport(report);
    return true;
}

std::function<void(report::Report &)> PrintedCount(const DataSet *rows, const QString &lead)
{
    return [rows, lead](report::Report &report) {
        // The count is read when the hook runs, that is after the template has loaded. A template
        // without Meo_hj is left unchanged.
        if (report::ReportObject *memo = report.templ().findObject(QStringLiteral("Meo_hj")))
            memo->text = lead + QStringLiteral("本次打印记录数：%1条").arg(rows->recordCount());
    };
}

void LoadForDesign(report::Report &report, const QString &name)
{
    installHost();
    const QString path = ReportPath(name);
    if (QFileInfo::exists(path)) {
        report.loadFromFile(path);
        return;
    }
    report.newTemplate(path);
    ui::messageBox(QStringLiteral("报表文件“%1.rmf”不存在，现为它新建一个空白报表。").arg(name),
                   QStringLiteral("提示"), ui::Icon::Information);
}

// Bit i of links makes link i+1 re-queried. 0b000010 sets bit 1, so sfkjl is queried as link 2,
// and item 0's 0b111110 sets bits 1 to 5, all five record tables. Link 1 is always used.
const ContractPrint ContractPrints[9] = {
    {"当前合同详单", "CurrentHt", 0b111110},
    {"当前合同及收付款记录", "CurrentHt_Sfkinfo", 0b000010},
    {"当前合同及执行情况", "CurrentHt_Zxqk", 0b000100},
    {"当前合同及变更情况", "CurrentHt_Htbg", 0b001000},
    {"当前合同及违约情况", "CurrentHt_Htwy", 0b010000},
    {"当前合同及索赔情况", "CurrentHt_Htsp", 0b100000},
    {"合同资料列表", "AllHtInfo", 0},
    {"合同样式一", "Htys1", 0},
    {"合同样式二", "Htys2", 0},
};

void MainReport::print(int item, bool fromDesigner)
{
    const ContractPrint &p = ContractPrints[item];
    // Item 6 is the contract-list print, whose first link is the whole main list.
    const bool list = item == 6;
    TemplatePrint job;
    job.name = QString::fromUtf8(p.name);
    job.source = DM->FDQuery1;
    job.emptyMessage = list           ? QStringLiteral("表格内没有可打印的合同信息！")
                       : fromDesigner ? QStringLiteral("表格内没有要预览的当前合同信息！")
                                      : QStringLiteral("表格内没有要打印的当前合同信息！");
    job.emptyFirst = item == 0 || fromDesigner;
    job.checkFile = !fromDesigner;
    job.bind = [this, list, &p] {
        const QString tables[] = {QStringLiteral("pactinfo"), QStringLiteral("sfkjl"),
                                  QStringLiteral("htzxqk"),   QStringLiteral("htbgqk"),
                                  QStringLiteral("htwyqk"),   QStringLiteral("htspqk")};
        Query *queries[] = {DM->Fdqy_dqprint,    DM->Fdqy_print_sfk,  DM->Fdqy_print_zxqk,
                            DM->Fdqy_print_htbg, DM->Fdqy_print_htwy, DM->Fdqy_print_htsp};
        const QString htbh = DM->FDQuery1->field(QStringLiteral("htbh")).asString();
        for (int i = 0; i < 6; ++i) {
            // Link 1 is re-queried for pactinfo unless this is the list print. Links 2 to 6 are
            // re-queried only when their bit is set.
            if (i == 0 ? list : !(p.links & (1 << i)))
                continue;
            Query *q = queries[i];
            q->close();
            q->clearSql();
            // In the order the records were entered, whichever index the engine walks.
            q->addSql(QStringLiteral("select * from %1 where htbh=:htbh order by id").arg(tables[i]));
            q->bindValue(QStringLiteral("htbh"), htbh);
            q->open();
            RMDBDataSet[i].dataSet = q;
        }
        if (list)
            RMDBDataSet[0].dataSet = DM->FDQuery1;
        // All six links are bound on every print, whether or not they were re-queried above.
        for (int i = 0; i < 6; ++i)
            RMReport1.bind(QStringLiteral("RMDBDataSet%1").arg(i + 1), &RMDBDataSet[i]);
    };
    PrintTemplate(RMReport1, job);
}

void MainReport::design(int item)
{
    const ContractPrint &p = ContractPrints[item];
    // The field list offers every column of the tables behind the item's links.
    const char *tables[] = {"pactinfo", "sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk"};
    report::FieldCatalogue fields;
    for (int i = 0; i < 6; ++i)
        if (i == 0 || p.links & (1 << i))
            fields.insert(QStringLiteral("RMDBDataSet%1").arg(i + 1), tableFields(QString::fromLatin1(tables[i])));
    DesignTemplate(RMReport1, QString::fromUtf8(p.name), fields);
}

QStringList tableFields(const QString &table)
{
    Query q(DM->FDCon1);
    // "where 0" returns no rows, only the columns.
    q.addSql(QStringLiteral("select * from %1 where 0").arg(table));
    q.open();
    DataSetSource s;
    s.dataSet = &q;
    return s.fieldNames();
}

void DesignTemplate(report::Report &report, const QString &name, report::FieldCatalogue fields)
{
    LoadForDesign(report, name);
    // The catalogue is a by-value copy, so adding baseset here leaves the caller's catalogue
    // unchanged.
    fields.insert(QStringLiteral("baseset"), tableFields(QStringLiteral("baseset")));
    report::DesignerWindow designer(report, fields, QApplication::activeWindow());
    designer.exec();
}
