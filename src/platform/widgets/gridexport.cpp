/*
 * Writes a grid's dataset to an .xlsx file. ExportGridToWorkbook checks for data and asks the
 * optional question. It picks the fields whose grid column is visible, asks for a path, fills an
 * XlsxWriter with captions, rows, an optional totals row, borders and widths, and saves it. Then
 * it reports cut texts and offers to open the file. gridColumnOf matches fields to columns by
 * name, ignoring case. writeCell picks number, text or empty for each value.
 */
#include "platform/widgets/gridexport.h"

#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The grid column that shows a field, -1 when none is visible.
int gridColumnOf(const DataGrid *grid, const QString &field)
{
    // Hidden columns are skipped, so a field shown only in a hidden column counts as not shown;
    // the first visible match wins.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->model()->columnField(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void writeCell(wb::XlsxWriter &sheet, int row, int column, const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid QVariant gives an empty cell, not empty text.
    case QMetaType::UnknownType:
        sheet.setEmpty(row, column);
        break;
    case QMetaType::LongLong:
    case QMetaType::Double:
        sheet.setNumber(row, column, value.toDouble());
        break;
    default:
        // Currency is told apart by its metatype and written as a number; any other type is
        // written as its string form.
        if (value.metaType() == QMetaType::fromType<Currency>())
            sheet.setNumber(row, column, value.value<Currency>().toDouble());
        else
            sheet.setText(row, column, value.toString());
    }
}

// Names, as the workbook shows them, the cells whose text was cut to what a cell holds.
QString cutTextNotice(const wb::XlsxWriter &sheet)
{
    // At most ten cells are named: with 13 cut cells the notice lists ten and then the count of
    // all 13.
    constexpr int Named = 10;
    const auto cut = sheet.cutTexts();
    if (cut.empty())
        return {};
    QStringList cells;
    for (size_t i = 0; i < cut.size() && i < Named; ++i)
        cells << QStringLiteral("第%1行“%2”列").arg(cut[i].first + 1).arg(sheet.text(0, cut[i].second));
    if (cut.size() > Named)
        cells << QStringLiteral("等共%1处").arg(cut.size());
    return QStringLiteral("以下单元格的文字超过了Excel单元格能容纳的32767个字符，只导出了能容纳的部分：\n") +
           cells.join(QLatin1Char('\n'));
}

} // namespace

void ExportGridToWorkbook(const GridExport &job)
{
    DataSet *ds = job.dataSet;
    if (!ds->active() || ds->isEmpty()) {
        ui::messageBox(job.emptyMessage, QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    if (!job.question.isEmpty() && ui::messageBox(job.question, QStringLiteral("提示"), ui::Icon::Question,
                                                  ui::Buttons::YesNo) != ui::Answer::Yes)
        return;

    // The fields of the visible columns, written in the order the dataset holds them.
    QList<int> fields;
    for (int f = 0; f < ds->fieldCount(); ++f)
        if (gridColumnOf(job.grid, ds->fieldName(f)) >= 0)
            fields << f;
    if (fields.isEmpty()) {
        ui::messageBox(QStringLiteral("表格内没有要导出的字段！"), QStringLiteral("提醒"), ui::Icon::Warning);
        return;
    }

    const QString folder = QDir(ui::applicationDir()).filePath(QStringLiteral("Excel"));
    QString path = ui::getSaveFileName(QStringLiteral("导出Excel文件"),
                                       QDir(folder).filePath(job.defaultFileName + QStringLiteral(".xlsx")),
                                       QStringLiteral("Excel 文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets .xlsx; any other suffix is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");

    QString cutNotice;
    {
        // The hour glass lasts only while the sheet is built and saved, and ends before any
        // message box.
        ui::HourGlass hourGlass;
        wb::XlsxWriter sheet;
        // Row 0 first gets the field names; captions set below overwrite them, so a field with an
        // empty caption keeps its name.
        for (int c = 0; c < fields.size(); ++c)
            sheet.setText(0, c, ds->fieldName(fields[c]));
        for (int row = 0; row < ds->recordCount(); ++row)
            for (int c = 0; c < fields.size(); ++c)
                writeCell(sheet, row + 1, c, ds->cell(row, fields[c]));
        // Records take rows 1 to recordCount, so lastRow is the last data row, or the totals row
        // one below it.
        int lastRow = ds->recordCount();
        if (job.total) {
            ++lastRow;
            for (int c = 0; c < fields.size(); ++c) {
                const QString text = job.total(ds->fieldName(fields[c]));
                if (!text.isEmpty())
                    sheet.setText(lastRow, c, text);
            }
            sheet.setCentered(lastRow, 0, lastRow, int(fields.size()) - 1);
        }
        sheet.setThinBorders(0, 0, lastRow, int(fields.size()) - 1);
        for (int c = 0; c < fields.size(); ++c) {
            const QString field = ds->fieldName(fields[c]);
            const int gridColumn = gridColumnOf(job.grid, field);
            const QString caption = job.header ? job.header(field) : job.grid->model()->columnTitle(gridColumn);
            if (caption.isEmpty())
                continue;
            sheet.setText(0, c, caption);
            sheet.setBold(0, c);
            // A column without a caption keeps the writer's default width.
            sheet.setColumnWidthPixels(c, job.grid->columnWidth(gridColumn) + job.extraWidth);
        }
        sheet.save(path);
        cutNotice = cutTextNotice(sheet);
    }
    if (!cutNotice.isEmpty())
        ui::messageBox(cutNotice, QStringLiteral("提示"), ui::Icon::Warning);

    // The file is offered for opening only after the cut-text notice; if opening fails, the saved
    // path is shown in native form.
    if (ui::messageBox(QStringLiteral("数据导出成功！现在要打开查看吗？"), QStringLiteral("提示"),
                       ui::Icon::Question, ui::Buttons::YesNo) == ui::Answer::Yes &&
        !ui::shellOpen(path))
        ui::messageBox(QStringLiteral("没有找到可以打开该文件的程序，文件已保存在：\n%1")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("提示"), ui::Icon::Warning);
}
