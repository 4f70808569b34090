#pragma once
// Shows a dataset in item views: posts and deletes appear at once in every bound view, and
// the views' current row and the dataset's current row follow each other.

#include <QAbstractTableModel>
#include <QPointer>

class DataSet;
class QAbstractItemView;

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

private:
    void syncViews();
    DataSet *m_ds;
    QList<QPointer<QAbstractItemView>> m_views;
    bool m_syncing = false;
};
