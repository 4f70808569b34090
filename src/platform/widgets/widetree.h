#pragma once
// A one-column tree whose column is as wide as its widest row, however deep: the view scrolls
// sideways, and brings a current node's name into view, not only its column's start.

#include <QTreeWidget>

class WideTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit WideTree(QWidget *parent = nullptr);

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
};
