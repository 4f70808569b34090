#pragma once
// The read-only grid over a dataset that every list of the program uses: whole-row
// selection (several rows with Shift or Ctrl), title clicks that sort the loaded rows,
// movable and resizable columns, check boxes for yes/no columns and one footer row, shown
// once a footer is set.

#include "platform/data/currency.h"
#include "platform/data/datasetmodel.h"

#include <QTableView>
#include <QWidget>
#include <optional>

class DataSet;
class GridCellDelegate;
class GridFooter;
class QMenu;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    struct Footer {
        enum Kind { None, Text, Count, Sum };
        Footer(Kind kind = None, QString text = {}, QString suffix = {},
               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
            : kind(kind), text(std::move(text)), suffix(std::move(suffix)), alignment(alignment)
        {
        }
        Kind kind;
        QString text;   // fixed text, or the text before a count or sum
        QString suffix; // text after a count or sum
        Qt::Alignment alignment;
    };

    explicit DataGrid(QWidget *parent = nullptr);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const;
    DataSetModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

    void setColumns(const QList<ColumnBinding> &columns);
    int columnCount() const;
    // Widths are in the units the forms and the stored layout were made in: pixels of a
    // 9-point font with 6-pixel digits and 12-pixel Chinese characters. The grid draws them
    // scaled to its own font, so a width that held a date or an amount there holds it here.
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    static double widthScale(const QFont &font);
    // The width that shows every column whole beside the row numbers, room for a vertical
    // scroll bar included.
    int widthForAllColumns() const;
    // Narrows a column, down to minimum units, until every column shows within the grid.
    void narrowColumnToFit(int column, int minimum);
    // The cell's text does not fit where its column paints it; its tool tip then shows the whole
    // text.
    bool isCellTextCut(int row, int column) const;
    // What the cell draws: a figure too wide for its column is drawn as "###".
    QString shownCellText(int row, int column) const;
    // Every cell of the column shows its whole text, as after its edge is double-clicked.
    bool showsColumnWhole(int column) const;
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;
    // Columns may be moved by the user: the position a column is shown at, and back.
    int visualIndex(int column) const;
    int logicalIndex(int position) const;
    void resetColumnOrder();

    void setFooter(int column, const Footer &footer);
    void clearFooters();
    // What the footer shows under a column, whole.
    QString footerText(int column) const;
    // The footer's text does not fit its column: its tool tip shows it whole.
    bool isFooterTextCut(int column) const;
    // What the footer draws under a column: the text before its figure gives way first, and a
    // figure that does not fit is drawn as "###".
    QString shownFooterText(int column) const;

    // Rows chosen with the mouse, with Shift or Ctrl; at least the current row when any.
    QList<int> selectedRows() const;
    void setPopupMenu(QMenu *menu) { m_popup = menu; }
    // Without it a Ctrl+click on a title adds that column to the sort.
    void setSingleColumnSort(bool single) { m_singleColumnSort = single; }

signals:
    void rowDoubleClicked(int row);
    void footerDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A footer's text around its figure; a text footer is all label.
    struct FooterParts {
        QString label, figure, suffix;
    };
    FooterParts footerParts(int column) const;
    void titleClicked(int column);
    // The sums are read again from the rows only after the rows or the footers changed.
    void rowsChanged();
    void computeSums() const;
    DataSetModel *m_model = nullptr;
    QTableView *m_view;
    GridFooter *m_footer;
    GridCellDelegate *m_delegate;
    QMenu *m_popup = nullptr;
    bool m_singleColumnSort = false;
    QHash<int, Footer> m_footers;
    mutable QHash<int, std::optional<decimal::Wide>> m_sums;
    mutable bool m_sumsValid = false;
    friend class GridFooter;
};
