#pragma once
// A grid printed as it is shown: its title centred above, the column titles on every page,
// the rows, and the footer row after the last row. Knows nothing of where the texts come from.

#include "platform/report/engine.h"

#include <QDate>
#include <functional>
#include <memory>
#include <vector>

namespace report
{

struct GridColumn {
    QString title;
    double width = 80; // screen pixels, 96 to the inch
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString footer;
    Qt::Alignment footerAlign = Qt::AlignLeft | Qt::AlignVCenter;
    // Its texts print whole: figures, or what the screen shows whole.
    bool whole = false;
};

struct GridPrint {
    QString title;
    FontSpec titleFont{QStringLiteral("Tahoma"), 14};
    FontSpec font{QStringLiteral("Tahoma"), 8};
    std::vector<GridColumn> columns;
    int rowCount = 0;
    std::function<QString(int row, int column)> cell;
};

// A4 portrait when the columns fit across it, else landscape; only columns wider than a
// landscape page are narrowed to it. The texts of a whole column (figures, or what the screen
// shows whole) are never cut: the column widens, or they print smaller. Another text longer than
// its column is cut.
class GridReport
{
public:
    explicit GridReport(GridPrint grid);
    ~GridReport();

    const Template &templ() const { return m_report.templ(); }
    Report &report() { return m_report; }
    const PreparedReport &prepare(QDate today);

private:
    class Source;
    GridPrint m_grid;
    Report m_report;
    std::unique_ptr<Source> m_source;
};

} // namespace report
