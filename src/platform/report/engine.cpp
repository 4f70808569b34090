/*
 * Turns template values into what layout uses: fonts at the 720-dots-per-inch scale with a
 * fallback family, and display strings for memo values. A Report holds one template, its file name
 * and the data links bound to it by name. prepare lays the template out against those links into a
 * new PreparedReport, and keeps it only when layout is not cancelled.
 */
#include "platform/report/engine.h"

#include "platform/decimal/units.h"
#include "platform/report/layout.h"

#include <QFileInfo>
#include <QFont>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace report
{

namespace
{

QString mappedFamily(const QString &family)
{
    // Each listed family maps to a serif or sans Noto CJK family; any other family falls back to
    // the sans one.
    static const QHash<QString, QString> map = {
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("楷体"), QStringLiteral("Noto Serif CJK SC")},
        {QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC")},
        {QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")},
    };
    return map.value(family, QStringLiteral("Noto Sans CJK SC"));
}

} // namespace

QFont layoutFont(const FontSpec &font)
{
    QFont f;
    // The template's own family is tried first, and the mapped family covers glyphs it lacks.
    f.setFamilies({font.family, mappedFamily(font.family)});
    // Points become dots at 720/72, ten dots a point: 8 pt gives 80 pixels, and never less than 1.
    f.setPixelSize(std::max(1, int(std::lround(font.size * DotsPerInch / 72.0))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return {};
    // With no format, only a double counts as a number; with a format, one holding '0' or '#'
    // does.
    const bool number = format.isEmpty()
                            ? value.typeId() == QMetaType::Double
                            : format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'));
    if (number)
        if (const auto units = decimal::wideUnits(value))
            return decimal::format(*units, format);
    if (format.isEmpty()) {
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'f', 2)
                .remove(QRegularExpression(QStringLiteral(R"re(\.?0+$)re")));
        return value.toString();
    }
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#'))) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        const int dot = format.indexOf(QLatin1Char('.'));
        // The decimals are the characters after the dot: "#,##0.00" gives 2, so 1234.5 prints
        // "1,234.50".
        const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
        QLocale c = QLocale::c();
        c.setNumberOptions(format.contains(QLatin1Char(',')) ? QLocale::NumberOptions{}
                                                             : QLocale::OmitGroupSeparator);
        return c.toString(v, 'f', decimals);
    }
    // Any other format is a date format, applied to a QDate value or to a leading "yyyy-MM-dd" in
    // its text; otherwise the value's text is shown as it is.
    QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : QDate();
    if (!d.isValid())
        d = QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(format) : value.toString();
}

// Starts with an empty prepared report, so prepared() is usable before the first prepare.
Report::Report() : m_prepared(std::make_unique<PreparedReport>()) {}
Report::~Report() = default;

QString Report::title() const
{
    // completeBaseName drops only the last suffix: "sales.month.rpt" gives "sales.month".
    return m_template.title.isEmpty() ? QFileInfo(m_fileName).completeBaseName() : m_template.title;
}

void Report::loadFromFile(const QString &path)
{
    m_template = Template::load(path);
    m_fileName = path;
}

void Report::newTemplate(const QString &path)
{
    m_template = Template();
    m_fileName = path;
}

void Report::saveToFile(const QString &path)
{
    m_template.save(path);
    m_fileName = path;
}

void Report::bind(const QString &link, const DataSource *source)
{
    // A null source unbinds the link.
    if (source)
        m_links.insert(link, source);
    else
        m_links.remove(link);
}

bool Report::prepare(const Progress &progress)
{
    auto out = std::make_unique<PreparedReport>();
    out->pageSize = m_template.pageSizeMM();
    out->pageId = m_template.pageSize;
    out->orientation = m_template.orientation;
    const QDate day = today.isValid() ? today : QDate::currentDate();
    int rows = 0;
    for (const Band &b : m_template.bands)
        if ((b.kind == BandKind::MasterData || b.kind == BandKind::DetailData) && m_links.value(b.dataset))
            rows += m_links.value(b.dataset)->rowCount();
    // The old prepared report is kept when layout is cancelled.
    if (layOut(m_template, m_links, day, doublePass, out.get(), progress, rows) < 0)
        return false;
    m_prepared = std::move(out);
    return true;
}

} // namespace report
