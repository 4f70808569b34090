#include "core/excelimport.h"

#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <QScopeGuard>

#include <cmath>
#include <optional>
#include <vector>

namespace
{

const QString kRowPrefix = QStringLiteral("要导入的EXCEL数据中，第");

QString rowMessage(int sheetRow, const char *ending)
{
    return kRowPrefix + QString::number(sheetRow + 1) + QString::fromUtf8(ending);
}

// The sheet column of each recognised header; of two columns with headers of the same
// database column the one further right wins.
QHash<QString, int> columnsOf(const ImportDescription &d, const wb::Sheet &sheet)
{
    QHash<QString, int> found;
    for (int c = sheet.firstColumn(); c <= sheet.lastColumn(); ++c) {
        const QString header = sheet.text(sheet.firstRow(), c);
        for (const ImportColumn &column : d.columns)
            if (column.headers.contains(header))
                found.insert(QString::fromLatin1(column.column), c);
    }
    return found;
}

// Without a required column every row would come in without the value that tells it apart;
// the message names the column by the header texts it may carry.
QString missingColumn(const ImportDescription &d, const wb::Sheet &sheet)
{
    const QHash<QString, int> found = columnsOf(d, sheet);
    for (const ImportColumn &column : d.columns) {
        if (column.need != ImportColumn::Required || found.contains(QLatin1String(column.column)))
            continue;
        QStringList titles;
        for (const QString &header : column.headers)
            titles << QStringLiteral("“%1”").arg(header);
        return QStringLiteral("要导入的EXCEL数据中没有%1栏（标题为%2），不能导入！")
            .arg(column.headers.value(0), titles.join(QStringLiteral("或")));
    }
    return QString();
}

QString cellText(const wb::Sheet &sheet, int row, int column)
{
    return column < 0 ? QString() : sheet.text(row, column).trimmed();
}

// An amount too large to keep is told apart from text that is no amount.
QString amountFault(int sheetRow, const QString &title, bool outOfRange)
{
    const QString where = kRowPrefix + QString::number(sheetRow + 1) + QStringLiteral("行的") + title;
    return where + (outOfRange ? QStringLiteral("：") + Currency::rangeMessage()
                               : QStringLiteral("格式不是货币型数据！"));
}

} // namespace

std::optional<QVariant> ImportAmount(const QString &text, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    QString plain = text.trimmed();
    // Grouped digits as a number format shows them; a stray comma elsewhere is no amount.
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    if (plain.contains(QLatin1Char(',')) && grouped.match(plain).hasMatch())
        plain.remove(QLatin1Char(','));
    Currency::ParseError error = Currency::ParseError::None;
    if (const auto value = Currency::parse(plain, &error))
        return value->toValue();
    // A number shown with an exponent is far beyond any amount the register keeps.
    bool isNumber = false;
    const double number = plain.toDouble(&isNumber);
    if (outOfRange)
        *outOfRange = error == Currency::ParseError::OutOfRange ||
                      (isNumber && std::isfinite(number) && std::fabs(number) >= 1e14);
    return std::nullopt;
}

QString ImportDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return QString();
    const QDate date(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString CheckImport(const ImportDescription &d, const wb::Sheet &sheet, Connection &connection)
{
    if (const QString missing = missingColumn(d, sheet); !missing.isEmpty())
        return missing;
    const int first = sheet.firstRow() + 1;
    Statement duplicate(connection, QStringLiteral("select count(*) as bh_count from %1 where %2=?")
                                        .arg(QLatin1String(d.table), QLatin1String(d.numberColumn)));
    QStringList cells;
    for (int c = sheet.firstColumn(); c <= sheet.lastColumn(); ++c) {
        const QString header = sheet.text(sheet.firstRow(), c);
        cells.clear();
        for (const ImportCheck &check : d.checks) {
            if (!check.headers.contains(header))
                continue;
            // Each check walks the whole column; it is read once.
            if (cells.isEmpty())
                for (int row = first; row <= sheet.lastRow(); ++row)
                    cells << cellText(sheet, row, c);
            QHash<QString, int> firstRows; // of each value, for NotRepeated
            for (int row = first; row <= sheet.lastRow(); ++row) {
                const QString &value = cells[row - first];
                bool fault = false;
                switch (check.rule) {
                case ImportCheck::NoQuote:
                    fault = SubStrCount(value, QStringLiteral("'")) > 0;
                    break;
                case ImportCheck::NotInDatabase:
                    if (!value.isEmpty()) {
                        duplicate.reset();
                        duplicate.bind(1, value);
                        fault = duplicate.step() && duplicate.columnInteger(0) > 0;
                    }
                    break;
                case ImportCheck::NotRepeated:
                    if (!value.isEmpty()) {
                        const auto earlier = firstRows.constFind(value);
                        if (earlier != firstRows.cend())
                            return rowMessage(row, check.ending).arg(*earlier + 1);
                        firstRows.insert(value, row);
                    }
                    break;
                case ImportCheck::NotEmpty:
                    fault = value.isEmpty();
                    break;
                case ImportCheck::IsAmount: {
                    bool outOfRange = false;
                    if (!ImportAmount(value, &outOfRange))
                        return amountFault(row, check.headers.value(0), outOfRange);
                    break;
                }
                case ImportCheck::IsYesNo:
                    fault = value != QStringLiteral("是") && value != QStringLiteral("否");
                    break;
                case ImportCheck::IsDate:
                    fault = !value.isEmpty() && ImportDate(value).isEmpty();
                    break;
                }
                if (fault)
                    return rowMessage(row, check.ending);
            }
        }
    }
    return QString();
}

int WriteImport(const ImportDescription &d, const wb::Sheet &sheet, Connection &connection,
                const std::function<bool(int)> &progress)
{
    const QHash<QString, int> found = columnsOf(d, sheet);
    struct Target {
        const ImportColumn *column;
        int sheetColumn; // -1 when the sheet has no such column
    };
    std::vector<Target> targets;
    QStringList names;
    for (const ImportColumn &column : d.columns) {
        if (column.kind == ImportColumn::Hook)
            continue;
        names << QString::fromLatin1(column.column);
        targets.push_back({&column, found.value(names.last(), -1)});
    }
    Transaction transaction(connection);
    // The hook's columns are known from its first row; every row binds them all.
    std::optional<Statement> insert;
    QStringList hookNames;
    int written = 0;
    for (int row = sheet.firstRow() + 1; row <= sheet.lastRow(); ++row) {
        QVariantList values;
        values.reserve(qsizetype(targets.size()));
        for (const Target &target : targets) {
            const QString text = cellText(sheet, row, target.sheetColumn);
            switch (target.column->kind) {
            case ImportColumn::Text:
                values << text;
                break;
            case ImportColumn::Amount: {
                const QString title = target.column->headers.value(0);
                if (text.isEmpty())
                    throw ImportError(kRowPrefix + QString::number(row + 1) + QStringLiteral("行的") + title +
                                      QStringLiteral("栏为空，不能导入！"));
                bool outOfRange = false;
                const auto amount = ImportAmount(text, &outOfRange);
                if (!amount)
                    throw ImportError(amountFault(row, title, outOfRange));
                values << *amount;
                break;
            }
            case ImportColumn::Date: {
                const QString date = ImportDate(text);
                values << (date.isEmpty() ? QVariant() : QVariant(date));
                break;
            }
            case ImportColumn::YesNo:
                values << qint64(text == QStringLiteral("是") ? 1 : 0);
                break;
            case ImportColumn::Hook:
                break;
            }
        }
        QVariantMap extra;
        if (d.rowHook) {
            QHash<QString, QString> cells;
            for (auto it = found.begin(); it != found.end(); ++it)
                cells.insert(it.key(), cellText(sheet, row, it.value()));
            d.rowHook(connection, cells, extra);
        }
        if (!insert) {
            hookNames = extra.keys();
            const QStringList all = names + hookNames;
            insert.emplace(connection,
                           QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(QLatin1String(d.table), all.join(QLatin1Char(',')),
                                    QStringList(all.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        }
        insert->reset();
        int position = 1;
        for (const QVariant &value : std::as_const(values))
            insert->bind(position++, value);
        for (const QString &name : std::as_const(hookNames))
            insert->bind(position++, extra.value(name));
        insert->step();
        ++written;
        if (progress && !progress(row))
            throw ImportError(QStringLiteral("导入已取消，没有导入任何数据。"));
    }
    insert.reset();
    transaction.commit();
    return written;
}

ExcelImportWindow::ExcelImportWindow(const ImportDescription &description, const QString &name,
                                     const QString &caption, DataSet *list)
    : m_description(description), m_list(list)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(FixedSize);

    Edtexcelpath = new QLineEdit(this);
    Edtexcelpath->setObjectName(QStringLiteral("Edtexcelpath"));
    Edtexcelpath->setReadOnly(true);
    Edtexcelpath->setMinimumWidth(360);
    auto button = [this](const char *objectName, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("查找准备要导入数据的外部EXCEL文件"));
    Btnok = button("Btnok", QStringLiteral("确定(&O)"));
    Btnexit = button("Btnexit", QStringLiteral("退出(&X)"));
    BtnOpen = button("BtnOpen", QStringLiteral("打开模板(&E)"));
    BtnOpen->setToolTip(QStringLiteral("打开例子模板文件"));
    Lblhint = new QLabel(QStringLiteral("导入进度："), this);
    Lblhint->setObjectName(QStringLiteral("Lblhint"));
    Lblhint_1 = new QLabel(QStringLiteral("共有数据(条)："), this);
    Lblhint_1->setObjectName(QStringLiteral("Lblhint_1"));
    Lblcount = new QLabel(QStringLiteral("0"), this);
    Lblcount->setObjectName(QStringLiteral("Lblcount"));
    Lblhint_1->hide();
    Lblcount->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    connect(BitBtn1, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BitBtn1Click));
    connect(Btnok, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnokClick));
    connect(Btnexit, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnexitClick));
    connect(BtnOpen, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnOpenClick));

    auto *path = new QHBoxLayout;
    path->addWidget(Edtexcelpath, 1);
    path->addWidget(BitBtn1);
    auto *count = new QHBoxLayout;
    count->addWidget(Lblhint);
    count->addStretch();
    count->addWidget(Lblhint_1);
    count->addWidget(Lblcount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnOpen);
    buttons->addStretch();
    buttons->addWidget(Btnok);
    buttons->addWidget(Btnexit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("外部EXCEL数据文件位置："), this));
    layout->addLayout(path);
    auto *hint =
        new QLabel(QStringLiteral("提示：数据文件须为EXCEL文件，数据须存放在EXCEL的工作表1(即Sheet1)"), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(hint);
    layout->addLayout(count);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ExcelImportWindow::resetProgress()
{
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
}

void ExcelImportWindow::BitBtn1Click()
{
    if (m_busy)
        return;
    const QString path = ui::getOpenFileName(QStringLiteral("请选择相应的Excel文件"), QString(),
                                             QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    Edtexcelpath->setText(QDir::toNativeSeparators(path));
    const wb::Sheet sheet = wb::Sheet::read(path);
    if (sheet.lastRow() > 0) {
        Lblcount->setText(QString::number(sheet.lastRow()));
        Lblhint_1->show();
        Lblcount->show();
    }
}

void ExcelImportWindow::BtnokClick()
{
    if (m_busy)
        return;
    const QString path = Edtexcelpath->text().trimmed();
    if (path.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择要导入数据的外部EXCEL文件！"), QStringLiteral("提醒"),
                       ui::Icon::Information);
        Edtexcelpath->setFocus();
        return;
    }
    const wb::Sheet sheet = wb::Sheet::read(QDir::fromNativeSeparators(path));
    const int last = sheet.lastRow();
    if (last <= 0)
        return;

    m_busy = true;
    const auto idle = qScopeGuard([this] { m_busy = false; });
    Connection &connection = *m_list->connection();
    int written = 0;
    {
        std::optional<ui::HourGlass> hourGlass(std::in_place);
        ProgressBar1->setRange(0, last);
        ProgressBar1->setValue(0);
        Lblhint->setText(QStringLiteral("正在检查要导入数据的完整性，请耐心等待..."));
        const QString fault = CheckImport(m_description, sheet, connection);
        if (!fault.isEmpty()) {
            Lblhint->setText(QStringLiteral("准备导入的数据不正确，请检查..."));
            resetProgress();
            hourGlass.reset();
            ui::messageBox(fault, QStringLiteral("提示"), ui::Icon::Warning);
            return;
        }
        Lblhint->setText(QStringLiteral("导入进度："));
        // A long file may be stopped; nothing of it stays then.
        QProgressDialog dialog(QStringLiteral("正在导入数据..."), QStringLiteral("取消"), 0, last, this);
        dialog.setWindowTitle(windowTitle());
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(1000);
        dialog.setAutoReset(false);
        try {
            written = WriteImport(m_description, sheet, connection, [&](int row) {
                ProgressBar1->setValue(row);
                dialog.setValue(row);
                QCoreApplication::processEvents();
                return !dialog.wasCanceled();
            });
        } catch (...) {
            resetProgress();
            throw;
        }
    }
    ui::messageBox(QStringLiteral("数据导入成功！本次共导入数据 %1 条。").arg(written),
                   QStringLiteral("提醒"), ui::Icon::Information);
    Lblhint_1->hide();
    Lblcount->hide();
    Lblcount->setText(QStringLiteral("0"));
    resetProgress();
    Edtexcelpath->clear();
    if (m_list->active())
        m_list->refresh();
}

void ExcelImportWindow::BtnexitClick()
{
    reject();
}

void ExcelImportWindow::reject()
{
    if (!m_busy)
        FormDialog::reject();
}

void ExcelImportWindow::BtnOpenClick()
{
    ui::HourGlass hourGlass;
    const QString file = QDir(ui::applicationDir()).filePath(QString::fromUtf8(m_description.templateFile));
    if (QFileInfo::exists(file))
        ui::shellOpen(file);
}
