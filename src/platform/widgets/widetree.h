#pragma once
// A one-column tree whose column is as wide as its widest row, however deep: the view scrolls
// sideways, and brings a current node's name into view, not only its column's start.

#include <QPersistentModelIndex>
#include <QTreeWidget>

class WideTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit WideTree(QWidget *parent = nullptr);

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void showName(const QModelIndex &index);

    // The node last scrolled to. Scroll bars that come after the scroll narrow the view and
    // would cut its name again; it is kept in view until the user scrolls.
    QPersistentModelIndex m_shown;
};
