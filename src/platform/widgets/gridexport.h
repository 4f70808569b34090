#pragma once
// The one routine by which every grid of the program is written to an .xlsx workbook.

#include <QString>
#include <functional>

class DataGrid;
class DataSet;

struct GridExport {
    DataGrid *grid = nullptr;
    DataSet *dataSet = nullptr;
    QString emptyMessage;
    QString question; // asked first when not empty
    QString defaultFileName;
    int extraWidth = 20; // pixels added to each grid column's width
    // A field's header; the grid's column title when not given. A field without one keeps its name.
    std::function<QString(const QString &field)> header = {};
    // When given, a totals row under the data rows: each field's cell, centred; an empty text
    // leaves the cell empty.
    std::function<QString(const QString &field)> total = {};
};

// Writes the visible columns of the grid, every row of its dataset in the dataset's current
// order, to a workbook the user names; reports in message boxes; throws what goes wrong
// while writing, after putting the dataset back as it was.
void ExportGridToWorkbook(const GridExport &job);
