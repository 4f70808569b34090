/*
 * Reads the shipped report templates as plain text and prints them. printedFields finds each field
 * reference and locates it by band and memo. tableOf and textLimit tell which table feeds a link
 * and how many characters its field may hold. printShipped loads a template, binds its links,
 * prepares it and writes it to PDF.
 */
#include "shippedreports.h"

#include "core/columns.h"
#include "platform/report/engine.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

QList<PrintedField> printedFields(const QString &xml)
{
    // Matches references such as [RMDBDataSet3."htmc"] or [baseset."field"]; group 1 is the link
    // and group 2 the field.
    static const QRegularExpression ref(QStringLiteral(R"re(\[(RMDBDataSet\d|baseset)\."(\w+)"\])re"));
    QList<PrintedField> out;
    const QStringList bands = xml.split(QStringLiteral("<band "));
    // The loop starts at 1 because piece 0 is the text before the first band. The band number is
    // the piece's index. memo counts the "<memo" openings that come before the match in that
    // piece, so a field inside the band's first memo gets 1.
    for (int b = 1; b < bands.size(); ++b)
        for (auto it = ref.globalMatch(bands[b]); it.hasNext();) {
            const auto m = it.next();
            out.append({m.captured(1), m.captured(2), b,
                        int(bands[b].left(m.capturedStart()).count(QStringLiteral("<memo")))});
        }
    return out;
}

const QDir ShippedReports(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));

QString shippedPath(const QString &name)
{
    return ShippedReports.filePath(name + QStringLiteral(".rmf"));
}

QString shippedText(const QString &name)
{
    QFile file(shippedPath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString tableOf(const QString &templateName, const QString &link)
{
    static const QHash<QString, QString> lists = {{QStringLiteral("wldwzl"), QStringLiteral("wldwzl")},
                                                  {QStringLiteral("tongzhi"), QStringLiteral("tongzhi")},
                                                  {QStringLiteral("htsfkmxinfo"), QStringLiteral("sfkjl")},
                                                  {QStringLiteral("htzxqkinfo"), QStringLiteral("htzxqk")},
                                                  {QStringLiteral("htbgqkinfo"), QStringLiteral("htbgqk")},
                                                  {QStringLiteral("htwyqkinfo"), QStringLiteral("htwyqk")},
                                                  {QStringLiteral("htspqkinfo"), QStringLiteral("htspqk")}};
    static const QStringList records = {QStringLiteral("pactinfo"), QStringLiteral("sfkjl"),
                                        QStringLiteral("htzxqk"),   QStringLiteral("htbgqk"),
                                        QStringLiteral("htwyqk"),   QStringLiteral("htspqk")};
    // Templates listed in lists print one table through every link. Otherwise the link's last
    // digit picks the record table: RMDBDataSet3 gives index 2, which is htzxqk. A digit outside 1
    // to 6, for example 0, giving index -1, falls back to pactinfo through value()'s default.
    if (link == QLatin1String("baseset"))
        return link;
    if (lists.contains(templateName))
        return lists.value(templateName);
    return records.value(link.right(1).toInt() - 1, QStringLiteral("pactinfo"));
}

int textLimit(const QString &table, const QString &field)
{
    // Fields ending in rq or date get 0 before any column rule is looked at.
    if (field.endsWith(QLatin1String("rq")) || field.endsWith(QLatin1String("date")))
        return 0;
    // The link's own table is searched first, then pactinfo, in keeping with tableOf's rule that a
    // field the table lacks comes from the contract. The first column that matches decides, and a
    // column that is not text gives 0.
    for (const QString &t : {table, QStringLiteral("pactinfo")})
        for (const ColumnRule &rule : ColumnRulesOf(t))
            if (rule.column == field)
                return rule.kind == ColumnRule::Text ? rule.length : 0;
    return 0;
}

bool printShipped(report::Report &r, const QString &path,
                  const std::function<report::DataSource *(int)> &link, report::DataSource *company,
                  const QString &pdf)
{
    r.loadFromFile(path);
    // Binds link(0) to RMDBDataSet1 through link(5) to RMDBDataSet6, in that order.
    for (int i = 0; i < 6; ++i)
        r.bind(QStringLiteral("RMDBDataSet%1").arg(i + 1), link(i));
    r.bind(QStringLiteral("baseset"), company);
    r.doublePass = true;
    // A pinned today keeps printed dates independent of the day the test runs.
    r.today = QDate(2026, 12, 21);
    // When the template fails to prepare, no PDF is written and any earlier file at pdf stays as
    // it was.
    if (!r.prepare())
        return false;
    r.prepared().writePdf(pdf);
    return true;
}
