/*
 * Shows a DataSet's loaded rows as a Qt table model and keeps the current row of item views in
 * step with the dataset's current row. Dataset signals become model resets, row inserts, row
 * removals and dataChanged; currentChanged runs syncViews, which moves every followed view's
 * current row to recNo(). When a view's current row changes, the dataset moves by setRecNo(),
 * except while m_syncing is set, so neither direction echoes back into the other. Columns are
 * either the dataset's fields in field order or a ColumnBinding list, which also supplies titles,
 * alignment, check boxes and number formats.
 */
#include "platform/data/datasetmodel.h"

#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet)
{
    // The rows have already changed inside the dataset, so nothing runs between begin and end;
    // views simply read everything again.
    connect(m_ds, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // While rows come and go the views move their own current row; the dataset decides it.
    connect(m_ds, &DataSet::rowAboutToBeInserted, this, [this](int row) {
        // m_syncing stays set until rowInserted, so a currentRowChanged that a view emits during
        // the insert does not reach setRecNo().
        m_syncing = true;
        beginInsertRows({}, row, row);
    });
    connect(m_ds, &DataSet::rowInserted, this, [this] {
        endInsertRows();
        m_syncing = false;
    });
    connect(m_ds, &DataSet::rowAboutToBeRemoved, this, [this](int row) {
        m_syncing = true;
        beginRemoveRows({}, row, row);
    });
    connect(m_ds, &DataSet::rowRemoved, this, [this] {
        endRemoveRows();
        m_syncing = false;
        // The removed row took its selection along, and the views may have moved their current
        // row to where the dataset's now is: that row must still be shown selected.
        m_rowRemoved = true;
    });
    connect(m_ds, &DataSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(m_ds, &DataSet::currentChanged, this, &DataSetModel::syncViews);
}

ColumnBinding ColumnBinding::of(Role role, QString field, QString title, Qt::Alignment alignment)
{
    // Only Amount gets "###0.00", and displayText recognises that format by this exact text.
    ColumnBinding binding(std::move(field), std::move(title), alignment,
                          role == Amount ? QStringLiteral("###0.00") : QString());
    binding.role = role;
    return binding;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? m_ds->fieldCount() : int(m_columns.size());
}

void DataSetModel::setColumns(const QList<ColumnBinding> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    syncViews();
}

int DataSetModel::fieldOfColumn(int column) const
{
    if (m_columns.isEmpty())
        return column < m_ds->fieldCount() ? column : -1;
    if (column < 0 || column >= m_columns.size())
        return -1;
    // A binding naming a field the dataset lacks maps to -1, which displayText shows as empty
    // text.
    return m_ds->fieldIndex(m_columns[column].field);
}

QString DataSetModel::displayText(int row, int column) const
{
    const int field = fieldOfColumn(column);
    if (field < 0)
        return {};
    if (!m_columns.isEmpty()) {
        const ColumnBinding &binding = m_columns[column];
        if (binding.checkBox)
            return {};
        // Formats are matched by their text; any other format falls through to the dataset's own
        // cellText().
        if (binding.displayFormat == QLatin1String("###0.00")) {
            const QVariant v = m_ds->cell(row, field);
            if (!v.isValid())
                return {};
            // A figure past what one amount holds shows whole, as the prints show it; what is
            // no number shows as stored.
            const auto units = Currency::wideUnits(v);
            // When wideUnits gives no units, the stored value shows as its plain text.
            return units ? decimal::format(*units, binding.displayFormat) : v.toString();
        }
        if (binding.displayFormat == QLatin1String("###0.00%")) {
            const QVariant v = m_ds->cell(row, field);
            // A percent cell shows the value itself with two decimals, e.g. 12.5 as "12.50%"; it
            // is not multiplied by 100.
            return v.isValid() ? QString::number(v.toDouble(), 'f', 2) + QLatin1Char('%') : QString();
        }
    }
    return m_ds->cellText(row, field);
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_ds->cell(index.row(), fieldOfColumn(index.column()));
    case Qt::ForegroundRole: {
        if (!m_rowColour)
            return {};
        const QColor colour = m_rowColour(index.row());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return m_columns.isEmpty() ? QVariant() : QVariant(m_columns[index.column()].alignment);
    case Qt::CheckStateRole: {
        if (m_columns.isEmpty() || !m_columns[index.column()].checkBox)
            return {};
        const QVariant v = m_ds->cell(index.row(), fieldOfColumn(index.column()));
        // Null, "0" and empty text are unchecked; any other value, such as 2 or "yes", is checked.
        return v.isValid() && v.toString() != QLatin1String("0") && !v.toString().isEmpty() ? Qt::Checked
                                                                                            : Qt::Unchecked;
    }
    default:
        return {};
    }
}

QString DataSetModel::columnField(int column) const
{
    if (m_columns.isEmpty())
        return column < m_ds->fieldCount() ? m_ds->fieldName(column) : QString();
    return m_columns.value(column).field;
}

bool DataSetModel::isFigureColumn(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].isFigure();
}

QString DataSetModel::columnTitle(int column) const
{
    return m_columns.isEmpty() ? columnField(column) : m_columns.value(column).title;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections past the last column, vertical headers and other roles get the base class's
    // default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString field = columnField(section);
    QString title = columnTitle(section);
    // Sort markers for the fields of the local sort, numbered when there are several.
    const QStringList keys = m_ds->indexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < keys.size(); ++i) {
        const QStringList bits = keys[i].split(QLatin1Char(':'));
        // Field names match without regard to case. With "a;b:D", column a's title gains " ▲1" and
        // column b's gains " ▼2"; a single key gets no number.
        if (bits[0].trimmed().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        const bool desc = bits.size() > 1 && bits[1].trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        title += desc ? QStringLiteral(" ▼") : QStringLiteral(" ▲");
        if (keys.size() > 1)
            title += QString::number(i + 1);
    }
    return title;
}

void DataSetModel::follow(QAbstractItemView *view)
{
    m_views << view;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A change at the dataset's own row is skipped, so a view does not move the
                // dataset to the row it is already on.
                if (m_syncing || !current.isValid() || current.row() == m_ds->recNo())
                    return;
                ui::guarded([&] { m_ds->setRecNo(current.row()); });
            });
    syncViews();
}

void DataSetModel::syncViews()
{
    m_syncing = true;
    const int row = m_ds->recNo();
    for (const auto &view : std::as_const(m_views)) {
        if (!view)
            continue;
        QItemSelectionModel *sel = view->selectionModel();
        if (row < 0) {
            sel->clearCurrentIndex();
        } else if (sel->currentIndex().row() != row || (m_rowRemoved && !sel->isRowSelected(row))) {
            // The view keeps the column it was on, or column 0 when it has no current index.
            const int column = std::max(0, sel->currentIndex().column());
            sel->setCurrentIndex(index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_syncing = false;
    // Cleared here, so only the first sync after a removal forces the row to be selected again.
    m_rowRemoved = false;
}
