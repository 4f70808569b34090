#include "platform/widgets/datagrid.h"

#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/figurefit.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

// The most characters of a stored text that a cell or its tip lays out: more than any column
// or screen shows, while a text of a hundred thousand characters would take a second to lay
// out at each repaint.
constexpr int ShownCharacters = 2000;

// Shows the whole text of a cell that its column cuts, and a figure whole or not at all. Each is
// measured in the rectangle the view paints and the room the style leaves the text there.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(QTableView *view) : QStyledItemDelegate(view), m_view(view) {}

    // The cell does not show its whole text: a figure drawn as "###", a text shortened.
    bool textCut(const QModelIndex &index) const
    {
        QStyleOptionViewItem option = cellOption(index);
        initCell(&option, index);
        return !option.text.isEmpty() && (option.text.contains(QChar::LineSeparator) ||
                                          fit::advance(option.font, option.text) > textWidth(option));
    }

    // The text the cell draws.
    QString shownText(const QModelIndex &index) const
    {
        QStyleOptionViewItem option = cellOption(index);
        initStyleOption(&option, index);
        return option.text;
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip && index.isValid() && textCut(index)) {
            QToolTip::showText(event->globalPos(), index.data().toString().left(ShownCharacters), view,
                               option.rect);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // The whole text, so that fitting a column to its contents shows every figure whole.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        initCell(&cell, index);
        const QWidget *widget = cell.widget ? cell.widget : m_view;
        return widget->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
    }

protected:
    // A figure too wide for its cell is drawn as "###".
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        initCell(option, index);
        const auto *model = static_cast<const DataSetModel *>(index.model());
        if (option->rect.width() > 0 && model->isFigureColumn(index.column()))
            option->text = fit::shown(option->font, option->text, true, textWidth(*option));
    }

private:
    // Where the view paints the cell: its column's width less the grid line.
    QStyleOptionViewItem cellOption(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(m_view);
        option.widget = m_view;
        option.rect = m_view->visualRect(index);
        return option;
    }

    // A row's own text colour holds in the selected row too.
    void initCell(QStyleOptionViewItem *option, const QModelIndex &index) const
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.truncate(ShownCharacters);
        const QVariant colour = index.data(Qt::ForegroundRole);
        if (colour.isValid())
            option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
    }

    // The room the style leaves the text of a cell.
    int textWidth(const QStyleOptionViewItem &option) const
    {
        QStyle *style = m_view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        return style->subElementRect(QStyle::SE_ItemViewItemText, &option, m_view).width() - 2 * margin;
    }

    QTableView *m_view;
};

// The footer row, drawn under the grid's columns wherever they are scrolled or moved to.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
        setFixedHeight(fontMetrics().height() + 8);
    }

    // Where the footer of a column is drawn; empty when the column is not shown.
    QRect cell(int column) const
    {
        QHeaderView *header = m_grid->m_view->horizontalHeader();
        if (column >= header->count() || header->isSectionHidden(column))
            return {};
        const int offset = m_grid->m_view->verticalHeader()->width() + m_grid->m_view->frameWidth();
        return QRect(offset + header->sectionViewportPosition(column) + 2, 0, header->sectionSize(column) - 4,
                     height());
    }

    bool textCut(int column) const
    {
        const QRect area = cell(column);
        return !area.isEmpty() && fit::advance(font(), m_grid->footerText(column)) > area.width();
    }

    QString shownText(int column) const
    {
        const QRect area = cell(column);
        if (area.isEmpty())
            return {};
        const DataGrid::FooterParts parts = m_grid->footerParts(column);
        return fit::shown(font(), parts.label, parts.figure, parts.suffix, area.width());
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { emit m_grid->footerDoubleClicked(); }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto *help = static_cast<QHelpEvent *>(event);
        for (auto it = m_grid->m_footers.cbegin(); it != m_grid->m_footers.cend(); ++it) {
            if (cell(it.key()).contains(help->pos()) && textCut(it.key())) {
                QToolTip::showText(help->globalPos(), m_grid->footerText(it.key()), this, cell(it.key()));
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().windowText().color());
        for (auto it = m_grid->m_footers.cbegin(); it != m_grid->m_footers.cend(); ++it) {
            const QRect area = cell(it.key());
            if (area.isEmpty())
                continue;
            // A text too long for its column shows its figure whole or not at all; the tool tip
            // shows it whole.
            p.drawText(area, int(it->alignment), shownText(it.key()));
        }
    }

private:
    DataGrid *m_grid;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    m_view = new QTableView(this);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    // The row numbers' column sizes itself to the largest number shown, in the grid's font.
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->verticalHeader()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->setWordWrap(false);
    m_delegate = new GridCellDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    m_footer = new GridFooter(this);
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // A double click on a column's edge fits it to its cells (the view does that) and its footer.
    connect(header, &QHeaderView::sectionHandleDoubleClicked, this, [this, header](int column) {
        if (isFooterTextCut(column))
            header->resizeSection(column,
                                  int(std::ceil(fit::advance(m_footer->font(), footerText(column)))) + 4);
    });
    auto repaintFooter = [this] { m_footer->update(); };
    connect(header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (m_popup)
            m_popup->popup(m_view->viewport()->mapToGlobal(pos));
    });
}

void DataGrid::setDataSet(DataSet *dataSet)
{
    delete m_model;
    m_model = new DataSetModel(dataSet, this);
    m_view->setModel(m_model);
    m_model->follow(m_view);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DataGrid::rowsChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::rowsChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &DataGrid::rowsChanged);
    rowsChanged();
}

namespace
{
// Whether Tab (forward) or Shift+Tab has no cell left to walk to: the current cell is the last
// (or first) shown cell of the last (or first) row, or there is none.
bool noCellToWalkTo(const QTableView *view, bool forward)
{
    const QModelIndex current = view->currentIndex();
    const int rows = view->model() ? view->model()->rowCount() : 0;
    if (!current.isValid() || rows == 0)
        return true;
    if (current.row() != (forward ? rows - 1 : 0))
        return false;
    const QHeaderView *header = view->horizontalHeader();
    const int step = forward ? 1 : -1;
    for (int position = header->visualIndex(current.column()) + step;
         position >= 0 && position < header->count(); position += step)
        if (!header->isSectionHidden(header->logicalIndex(position)))
            return false;
    return true;
}
} // namespace

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The footer's cells start where the row numbers end.
    if (event->type() == QEvent::Resize)
        m_footer->update();
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tab walks the cells and leaves the grid after its last one; Ctrl+Tab always leaves it,
        // so the controls after a grid are reached by keys. Nothing to go to keeps the focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (!(key->modifiers() & Qt::ControlModifier) && !noCellToWalkTo(m_view, forward))
                return QWidget::eventFilter(watched, event);
            focusNextPrevChild(forward);
            return true;
        }
        // Shift+F10 opens the pop-up menu as the Menu key does, where the Menu key opens it.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            const QPoint at = m_view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, m_view->mapToGlobal(at),
                                   key->modifiers());
            QCoreApplication::sendEvent(m_view, &menu);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::rowsChanged()
{
    m_sumsValid = false;
    m_footer->update();
}

DataSet *DataGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

void DataGrid::setColumns(const QList<ColumnBinding> &columns)
{
    m_model->setColumns(columns);
    rowsChanged();
}

int DataGrid::columnCount() const
{
    return m_model ? m_model->columnCount() : 0;
}

double DataGrid::widthScale(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const double digits = metrics.horizontalAdvance(QLatin1Char('0')) / 6.0;
    const double chinese = metrics.horizontalAdvance(QChar(0x4E2D)) / 12.0;
    return std::max({1.0, digits, chinese});
}

void DataGrid::setColumnWidth(int column, int width)
{
    m_view->setColumnWidth(column, int(std::lround(width * widthScale(m_view->font()))));
}

int DataGrid::columnWidth(int column) const
{
    return int(std::lround(m_view->columnWidth(column) / widthScale(m_view->font())));
}

int DataGrid::widthForAllColumns() const
{
    QHeaderView *header = m_view->horizontalHeader();
    QHeaderView *numbers = m_view->verticalHeader();
    int width = 2 * m_view->frameWidth() + std::max(numbers->width(), numbers->sizeHint().width()) +
                m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            width += header->sectionSize(column);
    return width;
}

void DataGrid::narrowColumnToFit(int column, int minimum)
{
    const int excess = widthForAllColumns() - m_view->width();
    if (excess <= 0)
        return;
    const int least = int(std::lround(minimum * widthScale(m_view->font())));
    m_view->setColumnWidth(column, std::max(least, m_view->columnWidth(column) - excess));
}

bool DataGrid::isCellTextCut(int row, int column) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_view->isColumnHidden(column))
        return false;
    return m_delegate->textCut(m_model->index(row, column));
}

QString DataGrid::shownCellText(int row, int column) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_view->isColumnHidden(column))
        return {};
    return m_delegate->shownText(m_model->index(row, column));
}

bool DataGrid::showsColumnWhole(int column) const
{
    for (int row = 0; m_model && row < m_model->rowCount(); ++row)
        if (isCellTextCut(row, column))
            return false;
    return true;
}

void DataGrid::setColumnHidden(int column, bool hidden)
{
    m_view->setColumnHidden(column, hidden);
    m_footer->update();
}

bool DataGrid::isColumnHidden(int column) const
{
    return m_view->isColumnHidden(column);
}

int DataGrid::visualIndex(int column) const
{
    return m_view->horizontalHeader()->visualIndex(column);
}

int DataGrid::logicalIndex(int position) const
{
    return m_view->horizontalHeader()->logicalIndex(position);
}

void DataGrid::resetColumnOrder()
{
    QHeaderView *header = m_view->horizontalHeader();
    for (int position = 0; position < header->count(); ++position)
        header->moveSection(header->visualIndex(position), position);
}

void DataGrid::setFooter(int column, const Footer &footer)
{
    m_footers.insert(column, footer);
    m_footer->show();
    rowsChanged();
}

void DataGrid::clearFooters()
{
    m_footers.clear();
    m_footer->hide();
    rowsChanged();
}

// One pass over the rows for every sum footer.
void DataGrid::computeSums() const
{
    m_sums.clear();
    QList<QPair<int, int>> fields; // column, field
    for (auto it = m_footers.cbegin(); it != m_footers.cend(); ++it)
        if (it->kind == Footer::Sum && m_model->fieldOfColumn(it.key()) >= 0)
            fields.append({it.key(), m_model->fieldOfColumn(it.key())});
    DataSet *ds = m_model->dataSet();
    for (const auto &[column, field] : std::as_const(fields)) {
        // Exact in 128 bits, as the prints add: the total is the same in any order of the rows
        // and agrees with the paper. Only a cell that is no number leaves it unknown.
        std::optional<decimal::Wide> sum = 0;
        for (int row = 0; sum && row < ds->recordCount(); ++row) {
            const auto units = Currency::wideUnits(ds->cell(row, field));
            if (!units || __builtin_add_overflow(*sum, *units, &*sum))
                sum.reset();
        }
        m_sums.insert(column, sum);
    }
    m_sumsValid = true;
}

DataGrid::FooterParts DataGrid::footerParts(int column) const
{
    const auto it = m_footers.constFind(column);
    if (it == m_footers.cend() || !m_model)
        return {};
    switch (it->kind) {
    case Footer::Text:
        return {it->text, {}, {}};
    case Footer::Count:
        return {it->text, QString::number(m_model->rowCount()), it->suffix};
    case Footer::Sum: {
        if (!m_sumsValid)
            computeSums();
        const auto sum = m_sums.constFind(column);
        if (sum == m_sums.cend())
            return {};
        if (!*sum)
            return {it->text + QStringLiteral("无法合计"), {}, {}};
        return {it->text, decimal::format(**sum, QStringLiteral("###0.00")), it->suffix};
    }
    default:
        return {};
    }
}

QString DataGrid::footerText(int column) const
{
    const FooterParts parts = footerParts(column);
    return parts.label + parts.figure + parts.suffix;
}

QString DataGrid::shownFooterText(int column) const
{
    return m_footers.contains(column) && !m_footer->isHidden() ? m_footer->shownText(column) : QString();
}

bool DataGrid::isFooterTextCut(int column) const
{
    return m_footers.contains(column) && !m_footer->isHidden() && m_footer->textCut(column);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::titleClicked(int column)
{
    if (!m_model || !m_model->dataSet()->active())
        return;
    const QString field = m_model->columnField(column);
    if (m_model->fieldOfColumn(column) < 0)
        return;
    DataSet *ds = m_model->dataSet();
    QStringList keys = ds->indexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    int found = -1;
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].section(QLatin1Char(':'), 0, 0).compare(field, Qt::CaseInsensitive) == 0)
            found = i;
    // A click sorts by the column, a second click reverses it; Ctrl adds the column to the sort.
    const bool descending = found >= 0 && !keys[found].contains(QLatin1Char(':'));
    const QString key = descending ? field + QStringLiteral(":D") : field;
    if (!m_singleColumnSort && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (found >= 0)
            keys[found] = key;
        else
            keys << key;
    } else {
        keys = {found >= 0 && keys.size() == 1 ? key : field};
    }
    ui::guarded([&] { ds->setIndexFieldNames(keys.join(QLatin1Char(';'))); });
}
