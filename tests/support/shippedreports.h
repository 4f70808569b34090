#pragma once
// The shipped report templates as the print tests read them: where they lie, the fields each
// prints and the tables those come from, and a print of one to PDF.

#include <QDir>
#include <QList>
#include <QString>
#include <functional>

namespace report
{
class DataSource;
class Report;
} // namespace report

// The folder of the shipped templates.
extern const QDir ShippedReports;

// The path of the shipped template name (without its .rmf).
QString shippedPath(const QString &name);
// The text of the shipped template name; empty when it cannot be read.
QString shippedText(const QString &name);

// The fields each link of a template prints (the company's too), and the bands they stand in.
struct PrintedField {
    QString link, field;
    int band, memo; // band: its place among "<band " pieces of the text; memo: among "<memo" ones
};
QList<PrintedField> printedFields(const QString &xml);

// The table whose rows a template's link prints; a field it lacks comes from the contract.
QString tableOf(const QString &templateName, const QString &link);

// The most characters a field takes where it is typed; 0 for a figure, a date or a value the
// program works out.
int textLimit(const QString &table, const QString &field);

// Loads the shipped template at path into r and prints it to the PDF pdf on a fixed day, its
// links 1 to 6 over link(0) to link(5) and its company over company; false when it does not
// prepare.
bool printShipped(report::Report &r, const QString &path,
                  const std::function<report::DataSource *(int)> &link, report::DataSource *company,
                  const QString &pdf);
