#include "core/excelimport.h"

#include "core/columns.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/workbook/workbook.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace
{

const QString kRowPrefix = QStringLiteral("要导入的EXCEL数据中，第");

QString rowMessage(int sheetRow, const char *ending)
{
    return kRowPrefix + QString::number(sheetRow + 1) + QString::fromUtf8(ending);
}

// A header as typed, without the blanks at its ends that its cells lose too.
QString headerOf(const wb::Sheet &sheet, int column)
{
    return sheet.text(sheet.firstRow(), column).trimmed();
}

// The sheet column of each recognised header; of two columns with headers of the same
// database column the one further right wins.
QHash<QString, int> columnsOf(const ImportDescription &d, const wb::Sheet &sheet)
{
    QHash<QString, int> found;
    for (int c = sheet.firstColumn(); c <= sheet.lastColumn(); ++c) {
        const QString header = headerOf(sheet, c);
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

// The import column written from sheet column c, when it writes text.
const ImportColumn *textColumnAt(const ImportDescription &d, int c, const QHash<QString, int> &found)
{
    const auto column = std::find_if(d.columns.begin(), d.columns.end(), [&](const ImportColumn &column) {
        return found.value(QLatin1String(column.column), -1) == c;
    });
    if (column == d.columns.end() ||
        (column->kind != ImportColumn::Text && column->kind != ImportColumn::Hook))
        return nullptr;
    return &*column;
}

// The rule of the column whose headers the check names.
const ColumnRule &checkedRule(const ImportDescription &d, const ImportCheck &check)
{
    const auto column = std::find_if(d.columns.begin(), d.columns.end(), [&](const ImportColumn &column) {
        return column.headers.contains(check.headers.value(0));
    });
    return ColumnRuleOf(QLatin1String(d.table), QLatin1String(column->column));
}

// The record rows of sheet column c as the sheet holds them, read once for every check: cells
// that show one shared text share it here too. Each check reads a cell trimmed, a copy only
// while it looks at one with blanks at its ends.
QStringList columnCells(const wb::Sheet &sheet, int c)
{
    QStringList cells;
    cells.reserve(qMax(0, sheet.lastRow() - sheet.firstRow()));
    for (int row = sheet.firstRow() + 1; row <= sheet.lastRow(); ++row)
        cells << sheet.text(row, c);
    return cells;
}

// Where the message of the cell at index i of cells in sheet column c puts it.
QString cellPlace(const wb::Sheet &sheet, qsizetype i)
{
    return kRowPrefix + QString::number(sheet.firstRow() + 2 + i) + QStringLiteral("行的");
}

// A text longer than its column takes would be cut by the editors later.
QString tooLongText(const ColumnRule &rule, const wb::Sheet &sheet, int c, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i)
        if (QStringView(cells[i]).trimmed().size() > rule.length)
            return cellPlace(sheet, i) + TooLongMessage(headerOf(sheet, c), rule.length) +
                   QStringLiteral("，不能导入！");
    return QString();
}

// What the rule of a text column refuses beyond the description's own checks, which come first
// with their own words: whatever is imported, a restore of the next backup admits.
QString brokenRule(const ColumnRule &rule, const wb::Sheet &sheet, int c, const QStringList &cells)
{
    using P = ColumnProperty;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QString value = cells[i].trimmed();
        // Most values break nothing: the words are made only for one that does.
        if (KeepsText(rule, P::Required, value) && KeepsText(rule, P::NulFree, value) &&
            KeepsText(rule, P::QuoteFree, value))
            continue;
        const QString where = cellPlace(sheet, i) + headerOf(sheet, c);
        return RefusalOf(rule, value,
                         {{P::Required, where + QStringLiteral("栏为空，不能导入！")},
                          {P::NulFree, where + QStringLiteral("中含有不可见的空字符（NUL），不能导入！")},
                          {P::QuoteFree, where + QStringLiteral("中出现了引号，不能导入！")}});
    }
    return QString();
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
                      (isNumber && std::isfinite(number) && std::fabs(number) >= Currency::Limit);
    return std::nullopt;
}

QString ImportDate(const QString &text)
{
    // Already as it is kept: taken as it stands when it is a day of the calendar.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        for (const auto &[part, from, to] : {std::tuple{0, 0, 4}, {1, 5, 7}, {2, 8, 10}})
            for (int i = from; i < to; ++i) {
                const char16_t c = text[i].unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[part] = parts[part] * 10 + (c - u'0');
            }
        if (digits)
            return QDate::isValid(parts[0], parts[1], parts[2]) ? text : QString();
    }
    // A date cell under a date-and-time format shows its time too; the day is what is kept.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})([-/])(\\d{1,2})\\2(\\d{1,2})(?: +\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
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
    const QHash<QString, int> found = columnsOf(d, sheet);
    for (int c = sheet.firstColumn(); c <= sheet.lastColumn(); ++c) {
        const QString header = headerOf(sheet, c);
        const ImportColumn *column = textColumnAt(d, c, found);
        const ColumnRule *rule =
            column ? &ColumnRuleOf(QLatin1String(d.table), QLatin1String(column->column)) : nullptr;
        const bool hasChecks = std::any_of(d.checks.begin(), d.checks.end(), [&](const ImportCheck &check) {
            return check.headers.contains(header);
        });
        if (!rule && !hasChecks)
            continue;
        const QStringList cells = columnCells(sheet, c);
        if (rule)
            if (const QString tooLong = tooLongText(*rule, sheet, c, cells); !tooLong.isEmpty())
                return tooLong;
        for (const ImportCheck &check : d.checks) {
            if (!check.headers.contains(header))
                continue;
            // The column the check's header names, also where a column further right is written.
            const ColumnRule &checked = checkedRule(d, check);
            std::optional<HeldElsewhere> held;
            if (check.rule == ImportCheck::NotInDatabase)
                held.emplace(connection, checked);
            QHash<QString, int> firstRows; // of each value, for NotRepeated
            for (int row = first; row <= sheet.lastRow(); ++row) {
                const QString value = cells[row - first].trimmed();
                bool fault = false;
                switch (check.rule) {
                case ImportCheck::NoQuote:
                    fault = !KeepsText(checked, ColumnProperty::QuoteFree, value);
                    break;
                case ImportCheck::NoNul:
                    fault = !KeepsText(checked, ColumnProperty::NulFree, value);
                    break;
                case ImportCheck::NotInDatabase:
                    fault = (*held)(value);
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
                    fault = IsBlankText(value);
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
        if (rule)
            if (const QString broken = brokenRule(*rule, sheet, c, cells); !broken.isEmpty())
                return broken;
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
    if (connection.rowIdsLeft(QLatin1String(d.table)) < sheet.lastRow() - sheet.firstRow())
        throw ImportError(QStringLiteral("数据表 %1 的记录编号不够这么多行，没有导入任何数据。")
                              .arg(QLatin1String(d.table)));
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
