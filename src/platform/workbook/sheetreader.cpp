#include "platform/workbook/readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wb
{

namespace detail
{

namespace
{

QString displayPath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void fail(const QString &path, const QString &reason)
{
    throw WorkbookError(QStringLiteral("无法读取文件“%1”：%2").arg(displayPath(path), reason));
}

void notExcel(const QString &path, const QString &detail)
{
    QString message = QStringLiteral("文件“%1”不是有效的Excel文件").arg(displayPath(path));
    if (!detail.isEmpty())
        message += QStringLiteral("（%1）").arg(detail);
    throw WorkbookError(message + QStringLiteral("。"));
}

} // namespace detail

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // A spreadsheet keeps 15 significant digits: 0.1 + 0.2 shows as 0.3.
    const double shown = QString::number(value, 'g', 15).toDouble();
    if (shown == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(shown);
    if (magnitude >= 1e-6 && magnitude < 1e16)
        return QString::number(shown, 'f', QLocale::FloatingPointShortest);
    return QString::number(shown, 'g', QLocale::FloatingPointShortest);
}

Sheet Sheet::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        detail::fail(path, file.exists() ? file.errorString() : QStringLiteral("文件不存在。"));
    const QByteArray magic = file.read(8);
    file.close();

    Sheet sheet;
    detail::Cells cells(sheet, path);
    if (magic == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        detail::readXls(path, cells);
    else if (magic.startsWith("PK\x03\x04") || magic.startsWith("PK\x05\x06"))
        detail::readXlsx(path, cells);
    else
        detail::notExcel(path);
    return sheet;
}

QString Sheet::text(int row, int column) const
{
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? QString() : it->second;
}

void Sheet::setCell(int row, int column, const QString &text)
{
    if (text.isEmpty()) {
        if (m_cells.erase({row, column}) == 0)
            return;
        const std::map<std::pair<int, int>, QString> rest = std::move(m_cells);
        *this = Sheet();
        for (const auto &[position, kept] : rest)
            setCell(position.first, position.second, kept);
        return;
    }
    if (m_cells.empty()) {
        m_firstRow = m_lastRow = row;
        m_firstColumn = m_lastColumn = column;
    } else {
        m_firstRow = std::min(m_firstRow, row);
        m_lastRow = std::max(m_lastRow, row);
        m_firstColumn = std::min(m_firstColumn, column);
        m_lastColumn = std::max(m_lastColumn, column);
    }
    m_cells[{row, column}] = text;
}

} // namespace wb
