#include "gridcells.h"

#include "paintedtext.h"

#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <algorithm>

namespace
{

// The tool tip the cell shows when the mouse rests on it; empty when it shows none. A tip is put
// up first, so that the cell's answer is seen at once: a new tip replaces its text, and none
// leaves it as it was.
QString toolTipOf(QWidget *viewport, const QRect &cell)
{
    const QString none = QStringLiteral("<no tool tip>");
    QToolTip::showText(viewport->mapToGlobal(QPoint()), none, viewport);
    const QPoint at = cell.center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    const QString text = QToolTip::text();
    return text == none ? QString() : text;
}

// The faults of the cells shown whole at the grid's present scrolling and not yet in seen.
QStringList shownCellFaults(DataGrid *grid, QSet<QModelIndex> &seen)
{
    QCoreApplication::processEvents();
    QTableView *view = grid->view();
    QWidget *viewport = view->viewport();
    const QList<PaintedText> painted = paintedTexts(viewport);
    const DataSetModel *model = grid->model();
    QStringList faults;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect cell = view->visualRect(index);
            if (grid->isColumnHidden(column) || !viewport->rect().contains(cell) || seen.contains(index))
                continue;
            seen.insert(index);
            const QString whole = index.data().toString();
            QList<PaintedText> pieces;
            for (const PaintedText &piece : painted)
                if (cell.contains(piece.box.center().toPoint()))
                    pieces << piece;
            std::sort(pieces.begin(), pieces.end(),
                      [](const PaintedText &a, const PaintedText &b) { return a.box.left() < b.box.left(); });
            QString drawn;
            QRectF box;
            for (const PaintedText &piece : std::as_const(pieces)) {
                drawn += piece.text;
                box |= piece.box;
            }
            const auto fault = [&](const QString &what) {
                faults << QStringLiteral("row %1, %2: drew \"%3\" of \"%4\": %5")
                              .arg(row)
                              .arg(model->columnTitle(column), drawn, whole, what);
            };
            if (whole.isEmpty())
                continue;
            // The style's text area lies inside the cell; the text must not run past it.
            if (box.left() < cell.left() || box.right() > cell.right() + 1)
                fault(QStringLiteral("past its cell"));
            const bool hashes = !drawn.isEmpty() && drawn == QString(drawn.size(), QLatin1Char('#'));
            const bool shortened = drawn.endsWith(QChar(0x2026)) && whole.startsWith(drawn.chopped(1));
            if (drawn != whole && !(model->isFigureColumn(column) ? hashes : shortened))
                fault(model->isFigureColumn(column) ? QStringLiteral("a part of a figure")
                                                    : QStringLiteral("not shortened at its end"));
            // A cell drawn whole leaves the grid's own tip, if it has one.
            const QString tip = toolTipOf(viewport, cell);
            if (drawn == whole ? !tip.isEmpty() && tip != view->toolTip() : tip != whole)
                fault(QStringLiteral("tool tip \"%1\"").arg(tip));
        }
    }
    return faults;
}

} // namespace

QStringList paintedCellFaults(DataGrid *grid)
{
    // Scrolled across, so that every column is once shown whole.
    QScrollBar *bar = grid->view()->horizontalScrollBar();
    const int kept = bar->value();
    const int step = grid->view()->horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                         ? 1
                         : std::max(1, bar->pageStep() / 2);
    QSet<QModelIndex> seen;
    QStringList faults;
    for (int at = bar->minimum();; at = std::min(at + step, bar->maximum())) {
        bar->setValue(at);
        faults += shownCellFaults(grid, seen);
        if (at == bar->maximum())
            break;
    }
    bar->setValue(kept);
    QToolTip::hideText();
    return faults;
}

QStringList narrowedCellFaults(DataGrid *grid, const QList<int> &columns, int pixels)
{
    QHeaderView *header = grid->view()->horizontalHeader();
    QStringList faults;
    for (int column : columns) {
        emit header->sectionHandleDoubleClicked(column);
        const int fitted = header->sectionSize(column);
        for (int narrower = 0; narrower <= pixels; ++narrower) {
            header->resizeSection(column, fitted - narrower);
            for (const QString &fault : paintedCellFaults(grid))
                faults << QStringLiteral("%1 pixels narrower than fitted: %2").arg(narrower).arg(fault);
        }
    }
    return faults;
}
