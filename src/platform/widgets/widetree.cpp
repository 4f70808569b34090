/*
 * Gives a one-column tree a column as wide as its widest row and keeps a current node's name, not
 * just its column's start, in view. scrollTo records the node in m_shown and scrolls sideways to
 * its name. viewportEvent repeats that after each resize while the node is kept. A user action on
 * either scroll bar clears m_shown, so the view stops pulling back.
 */
#include "platform/widgets/widetree.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

WideTree::WideTree(QWidget *parent) : QTreeWidget(parent)
{
    // With no stretch and sizing to contents, the column can grow past the viewport, so a
    // horizontal scroll bar appears instead of cut rows.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { m_shown = QPersistentModelIndex(); });
}

void WideTree::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTreeWidget::scrollTo(index, hint);
    m_shown = index;
    showName(index);
}

bool WideTree::viewportEvent(QEvent *event)
{
    const bool handled = QTreeWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize && m_shown.isValid()) {
        QTreeWidget::scrollTo(m_shown);
        showName(m_shown);
    }
    return handled;
}

void WideTree::showName(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The rectangle starts past the node's indentation; it is cut by the viewport's edge.
    const int left = visualRect(index).left();
    const int right = left + sizeHintForIndex(index).width();
    if (left < 0 || right > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - indentation());
}
