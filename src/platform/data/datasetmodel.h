#pragma once
// Shows a dataset in item views: posts and deletes appear at once in every bound view, and
// the views' current row and the dataset's current row follow each other.

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <functional>

class DataSet;
class QAbstractItemView;

// How a view column shows a dataset field.
struct ColumnBinding {
    // What the column holds, whatever its values look like. A figure (an amount, a count, a
    // date) is shown whole or as "###"; a text, a record number, an account or a telephone
    // number among them, is shortened with "…".
    enum Role { Text, Amount, Count, Date };
    ColumnBinding(QString field = {}, QString title = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                  QString displayFormat = {}, bool checkBox = false)
        : field(std::move(field)), title(std::move(title)), alignment(alignment),
          displayFormat(std::move(displayFormat)), checkBox(checkBox)
    {
    }
    // A column of role; an amount shows two decimals.
    static ColumnBinding of(Role role, QString field, QString title, Qt::Alignment alignment);
    QString field;
    QString title;
    Qt::Alignment alignment;
    QString displayFormat; // "###0.00" shows the value as an amount with two decimals,
                           // "###0.00%" a number with two decimals and a percent sign
    bool checkBox;         // yes/no values as a check box
    Role role = Text;
    // A formatted number is a figure whatever its role says.
    bool isFigure() const { return role != Text || !displayFormat.isEmpty(); }
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Keeps the view's current row and the dataset's current row in step.
    void follow(QAbstractItemView *view);

    // Without bindings every field of the dataset is a column, titled by its name.
    void setColumns(const QList<ColumnBinding> &columns);
    QList<ColumnBinding> columns() const { return m_columns; }
    // The dataset field shown in a column, -1 when the dataset lacks it.
    int fieldOfColumn(int column) const;
    // A column's title without sort markers, and the field it shows.
    QString columnTitle(int column) const;
    QString columnField(int column) const;
    // The column holds figures by its binding; without bindings every column is text.
    bool isFigureColumn(int column) const;
    // The text a cell shows.
    QString displayText(int row, int column) const;
    // The text colour of a whole row, selected or not; an invalid colour keeps the view's.
    void setRowColour(std::function<QColor(int row)> colour) { m_rowColour = std::move(colour); }

private:
    void syncViews();
    DataSet *m_ds;
    QList<ColumnBinding> m_columns;
    std::function<QColor(int row)> m_rowColour;
    QList<QPointer<QAbstractItemView>> m_views;
    bool m_syncing = false;
    bool m_rowRemoved = false;
};
