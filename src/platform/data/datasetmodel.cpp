#include "platform/data/datasetmodel.h"

#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_ds(dataSet)
{
    connect(m_ds, &DataSet::rowsReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(m_ds, &DataSet::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(m_ds, &DataSet::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(m_ds, &DataSet::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(m_ds, &DataSet::currentChanged, this, &DataSetModel::syncViews);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return m_ds->cellText(index.row(), index.column());
    if (role == Qt::EditRole)
        return m_ds->cell(index.row(), index.column());
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_ds->fieldCount())
        return m_ds->fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DataSetModel::follow(QAbstractItemView *view)
{
    m_views << view;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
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
        } else if (sel->currentIndex().row() != row) {
            const int column = std::max(0, sel->currentIndex().column());
            sel->setCurrentIndex(index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_syncing = false;
}
