#pragma once
// Printing through report templates: the one routine every print command runs, and the main
// window's report component with its six links and nine contract prints.

#include "platform/report/designer.h"
#include "platform/report/engine.h"

#include <QObject>
#include <QString>
#include <functional>

class DataSet;

// A dataset of the data layer as a report link.
class DataSetSource : public report::DataSource
{
public:
    DataSet *dataSet = nullptr;
    int rowCount() const override;
    int fieldIndex(const QString &name) const override;
    QStringList fieldNames() const override;
    QVariant value(int row, int column) const override;
};

// "report/NAME.rmf" in the executable's folder.
QString ReportPath(const QString &name);

struct TemplatePrint {
    QString name;            // template name without ".rmf"
    DataSet *source;         // the rows the print needs
    QString emptyMessage;    // shown when source is closed or empty
    bool emptyFirst = false; // the empty source is reported before a missing file
    bool checkFile = true;
    std::function<void()> bind; // re-queries and binds the links
    std::function<void(report::Report &)> loaded; // fills objects of the loaded template
};

// A loaded hook for a list's print: "本次打印记录数：N条" after lead in the template's Meo_hj,
// N being how many rows hold when the template is loaded.
std::function<void(report::Report &)> PrintedCount(const DataSet *rows, const QString &lead = {});

// Checks file and rows, binds, loads, prepares twice and shows the preview. An unreadable
// template throws report::TemplateError naming the file. False when something was reported.
bool PrintTemplate(report::Report &report, const TemplatePrint &job);

// The preview of the pages report has prepared, over the active window, printing and saving
// through the ui layer.
void ShowPreview(report::Report &report, const QString &title);

// Loads name's template for the designer or its preview; a missing file starts a new empty
// template of that name, and the operator is told, so that a save cannot overwrite another.
void LoadForDesign(report::Report &report, const QString &name);

// The columns of a table, for a designer's field list.
QStringList tableFields(const QString &table);
// Opens name's template in the designer (a missing file starts a new one) with the fields of
// the given links and of the company's details to place.
void DesignTemplate(report::Report &report, const QString &name, report::FieldCatalogue fields);

// The nine contract documents, in the order of the print menu and of the report-design list.
struct ContractPrint {
    const char *caption;
    const char *name;
    int links; // bits of the links 1 to 6 beyond the first
};
extern const ContractPrint ContractPrints[9];

// The main window's report component and its six links.
class MainReport : public QObject
{
public:
    using QObject::QObject;
    report::Report RMReport1;
    DataSetSource RMDBDataSet[6];

    // Runs print item (0 to 8); fromDesigner: the report-design window's preview.
    void print(int item, bool fromDesigner = false);
    // Opens item's template in the designer, with the fields of its links to place.
    void design(int item);
};
