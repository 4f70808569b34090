#include "platform/widgets/widetree.h"

#include <QHeaderView>
#include <QScrollBar>

WideTree::WideTree(QWidget *parent) : QTreeWidget(parent)
{
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void WideTree::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTreeWidget::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // The rectangle starts past the node's indentation; it is cut by the viewport's edge.
    const int left = visualRect(index).left();
    const int right = left + sizeHintForIndex(index).width();
    if (left < 0 || right > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - indentation());
}
