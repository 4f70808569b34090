/*
 * Counts contracts grouped by a column picked from a list, filtered by receipt type, archive state
 * and a range of signing dates. The groups are shown as pie slices, as bars and as a table with
 * each group's share. FormShow resets the filters, stores the total number of contracts in hj_htsl
 * and runs ListBoxClick once; every later change of list row, combo or date recounts through
 * ListBoxClick too. ListBoxClick checks both dates, keeps the filters in m_request, retitles the
 * charts and the table's first column, and refills the charts from FDQuery9; FDQuery8 fills the
 * table only while its tab is shown.
 */
#include "queries/httjfx.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/gridexport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QListWidget>
#include <QPieSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <stdexcept>

namespace
{

// Tab indices in the order the constructor adds the tabs; the bar chart is tab 1.
constexpr int kPieTab = 0;
constexpr int kTableTab = 2;

// Wraps a chart in an antialiased view, which takes ownership of the chart. It also puts the
// legend on the right and makes the title bold at 11 points.
QChartView *chartView(const QString &name, QChart *chart, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    chart->legend()->setAlignment(Qt::AlignRight);
    QFont title = chart->titleFont();
    title.setPointSize(11);
    title.setBold(true);
    chart->setTitleFont(title);
    return view;
}

// Each group takes the next colour of the chart's theme, as a top-to-bottom gradient on the bars.
QBrush barBrush(const QColor &colour)
{
    // ObjectMode measures the gradient in each bar's own box, so y from 0 to 1 runs from that
    // bar's top to its bottom whatever its height, lighter at the top and darker at the bottom.
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour.darker(120));
    return gradient;
}

QString legendText(const stats::Group &group)
{
    // The group's label, a space and its count: a label "A" with 12 contracts gives "A 12". Both
    // the bar legend and the pie markers use it.
    return group.label + QLatin1Char(' ') + QString::number(group.count);
}

} // namespace

// A fixed 705 by 478 window. Every widget, chart and layout is built here, but nothing is queried
// until FormShow.
Tfrmhttjfx::Tfrmhttjfx(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmhttjfx"));
    setWindowTitle(QStringLiteral("合同数量统计分析"));
    setWindowFlags(FixedSize);
    setFixedSize(705, 478);

    Cmbsflx = new QComboBox(this);
    Cmbsflx->setObjectName(QStringLiteral("Cmbsflx"));
    Cmbsflx->addItems({QStringLiteral("全部"), QStringLiteral("收款"), QStringLiteral("付款")});
    Cmbsfgd = new QComboBox(this);
    Cmbsfgd->setObjectName(QStringLiteral("Cmbsfgd"));
    Cmbsfgd->addItems({QStringLiteral("全部"), QStringLiteral("已归档"), QStringLiteral("未归档")});
    DTStartDate = new DateEdit(this);
    DTStartDate->setObjectName(QStringLiteral("DTStartDate"));
    DTEndDate = new DateEdit(this);
    DTEndDate->setObjectName(QStringLiteral("DTEndDate"));
    // This window filters both date edits, so eventFilter recounts when either loses focus, with
    // the edits' own reporting on exit switched off.
    for (DateEdit *edit : {DTStartDate, DTEndDate}) {
        edit->setReportOnExit(false);
        edit->installEventFilter(this);
    }
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    // The list's rows follow stats::groupings() one for one, so ListBoxClick uses the current row
    // directly as the grouping index.
    for (const stats::Grouping &g : stats::groupings())
        ListBox->addItem(g.caption);

    CmdExport = addButton(QStringLiteral("保存图片(&S)"), "CmdExport");
    ExcelBtn = addButton(QStringLiteral("导出EXCEL(&E)"), "ExcelBtn");
    ExitBtn = addButton(QStringLiteral("退出(&X)"), "ExitBtn");

    Series1 = new QPieSeries(this);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setPieSize(0.75);
    auto *pie = new QChart;
    pie->addSeries(Series1);
    Series2 = new QBarSeries(this);
    Series2->setBarWidth(0.9);
    Series2->setObjectName(QStringLiteral("Series2"));
    auto *bars = new QChart;
    bars->addSeries(Series2);
    auto *categories = new QBarCategoryAxis(bars);
    categories->setTitleText(QStringLiteral("统计选项"));
    auto *counts = new QValueAxis(bars);
    counts->setTitleText(QStringLiteral("合同数量"));
    // Led by two fixed spaces, so that a label is never narrower than "...": the chart takes the
    // room of its title from narrower labels and would cut the title to "...".
    counts->setLabelFormat(QStringLiteral("&nbsp;&nbsp;%g"));
    for (QAbstractAxis *axis :
         {static_cast<QAbstractAxis *>(categories), static_cast<QAbstractAxis *>(counts)})
        axis->setTitleBrush(Qt::blue);
    bars->addAxis(categories, Qt::AlignBottom);
    bars->addAxis(counts, Qt::AlignLeft);
    // The order of these two calls fixes attachedAxes(). FillCharts casts index 0 to the category
    // axis and index 1 to the value axis without a check, so swapping the calls would break it.
    Series2->attachAxis(categories);
    Series2->attachAxis(counts);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    DBChart1 = chartView(QStringLiteral("DBChart1"), pie, TabSheet1);
    DBChart2 = chartView(QStringLiteral("DBChart2"), bars, TabSheet2);
    DBGridEh1 = new DataGrid(TabSheet3);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The table shows FDQuery8, which only loadTable opens.
    DBGridEh1->setDataSet(DM->FDQuery8);
    const auto centred = Qt::AlignCenter;
    // Three columns: the group, its count, and its share as a percentage with two decimals.
    // ListBoxClick replaces the first column's field and title with those of the chosen grouping.
    DBGridEh1->setColumns({ColumnBinding(QStringLiteral("htfl"), QStringLiteral("合同分类"), centred),
                           ColumnBinding::of(ColumnBinding::Count, QStringLiteral("sumhtsl"),
                                             QStringLiteral("该类合同数量"), centred),
                           ColumnBinding(QStringLiteral("htslbfb"), QStringLiteral("占合同总数量的百分比"),
                                         centred, QStringLiteral("###0.00%"))});
    const int widths[] = {250, 90, 150};
    for (int c = 0; c < 3; ++c)
        DBGridEh1->setColumnWidth(c, widths[c]);
    DBGridEh1->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (auto [tab, content] : {std::pair<QWidget *, QWidget *>{TabSheet1, DBChart1},
                                {TabSheet2, DBChart2},
                                {TabSheet3, DBGridEh1}}) {
        auto *box = new QVBoxLayout(tab);
        box->setContentsMargins(2, 2, 2, 2);
        box->addWidget(content);
    }
    PageControl1->addTab(TabSheet1, QStringLiteral(" 饼状图 "));
    PageControl1->addTab(TabSheet2, QStringLiteral(" 柱状图 "));
    PageControl1->addTab(TabSheet3, QStringLiteral(" 统计表 "));

    auto *side = new QVBoxLayout;
    auto labelled = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        side->addWidget(label);
        side->addWidget(control);
    };
    labelled(QStringLiteral("收付类型："), Cmbsflx);
    labelled(QStringLiteral("是否归档："), Cmbsfgd);
    labelled(QStringLiteral("签订日期从~到："), DTStartDate);
    // The end date has no label of its own and sits under the start date's label, which names both
    // ends of the range.
    side->addWidget(DTEndDate);
    labelled(QStringLiteral("统计选项："), ListBox);
    side->addSpacing(6);
    for (QPushButton *b : {CmdExport, ExcelBtn, ExitBtn})
        side->addWidget(b);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(side);
    for (QWidget *w : {static_cast<QWidget *>(Cmbsflx), static_cast<QWidget *>(Cmbsfgd),
                       static_cast<QWidget *>(DTStartDate), static_cast<QWidget *>(DTEndDate),
                       static_cast<QWidget *>(ListBox)})
        w->setFixedWidth(160);

    enterChain().add({DTStartDate, DTEndDate, ListBox});

    // One guarded handler recounts for the list and both combos. QComboBox::activated fires only
    // on a user's choice, so the resets in FormShow do not recount.
    auto recount = ui::guardedCall(this, &Tfrmhttjfx::ListBoxClick);
    connect(ListBox, &QListWidget::currentRowChanged, this, recount);
    connect(Cmbsflx, &QComboBox::activated, this, recount);
    connect(Cmbsfgd, &QComboBox::activated, this, recount);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            ui::guardedCall(this, &Tfrmhttjfx::PageControl1Change));
    connect(CmdExport, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhttjfx::CmdExportClick));
    connect(ExcelBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhttjfx::ExcelBtnClick));
    connect(ExitBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhttjfx::ExitBtnClick));
}

bool Tfrmhttjfx::eventFilter(QObject *watched, QEvent *event)
{
    // Losing focus because the window was deactivated or a popup opened does not recount. The
    // event is passed on to FormDialog in every case.
    if ((watched == DTStartDate || watched == DTEndDate) && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            ui::guarded([this] { ListBoxClick(); });
    }
    return FormDialog::eventFilter(watched, event);
}

void Tfrmhttjfx::FormShow()
{
    ui::HourGlass hourGlass;
    ExcelBtn->setEnabled(false);
    CmdExport->setEnabled(true);
    {
        // Signals are blocked so PageControl1Change does not run; the button states just set are
        // the ones it gives for a chart tab.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(kPieTab);
    }
    // FDQuery9 first counts all contracts, unfiltered, into hj_htsl, which every later request
    // carries as its total.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as htzsl from pactinfo"));
    q->open();
    hj_htsl = q->field(QStringLiteral("htzsl")).asInteger();
    Cmbsflx->setCurrentIndex(0);
    Cmbsfgd->setCurrentIndex(0);
    const QDate today = ui::today();
    DTStartDate->setDate(stats::presetStart(today));
    DTEndDate->setDate(today);
    {
        // Blocked so that choosing the row does not recount through currentRowChanged; the one
        // explicit ListBoxClick below counts once, with every filter reset.
        const QSignalBlocker quiet(ListBox);
        ListBox->setCurrentRow(0);
    }
    ListBoxClick();
}

void Tfrmhttjfx::ListBoxClick()
{
    const std::pair<DateEdit *, const char *> checks[] = {{DTStartDate, "合同签订起始日期格式错误！"},
                                                          {DTEndDate, "合同签订结束日期格式错误！"}};
    for (const auto &[edit, message] : checks) {
        // A date edit without a valid date stops the recount with a warning and takes the focus.
        // m_request, SqlString and the charts keep the last count.
        if (!edit->holdsDate()) {
            ui::messageBox(QString::fromUtf8(message), QStringLiteral("提醒"), ui::Icon::Warning);
            edit->setFocus();
            return;
        }
    }
    stats::Request request;
    // currentRow() is -1 when no row is selected, which falls back to the first grouping.
    request.grouping = std::max(0, ListBox->currentRow());
    request.receiptType = Cmbsflx->currentText();
    request.archived = Cmbsfgd->currentText();
    request.start = DTStartDate->date();
    request.end = DTEndDate->date();
    request.total = hj_htsl;
    // FillCharts, loadTable and ExcelBtnClick all read m_request, so they follow the last recount
    // that got past the date checks.
    m_request = request;
    SqlString = stats::statementText(m_request);

    const stats::Grouping &grouping = stats::groupings().at(request.grouping);
    const QString title = QStringLiteral("按") + grouping.caption + QStringLiteral("统计合同数量");
    DBChart1->chart()->setTitle(title);
    DBChart2->chart()->setTitle(title);
    QList<ColumnBinding> columns = DBGridEh1->model()->columns();
    columns[0].field = grouping.column;
    columns[0].title = grouping.caption;
    DBGridEh1->setColumns(columns);

    FillCharts();
    // On a chart tab the table is left as it was; PageControl1Change loads it when its tab is
    // chosen.
    if (PageControl1->currentIndex() == kTableTab)
        loadTable();
}

void Tfrmhttjfx::FillCharts()
{
    // Nothing is drawn until ListBoxClick has built a statement.
    if (SqlString.trimmed().isEmpty())
        return;
    ui::HourGlass hourGlass;
    Query *q = DM->FDQuery9;
    stats::prepare(q, m_request);
    q->open();
    const QList<stats::Group> rows = stats::chartGroups(stats::groups(q), stats::ChartGroups);

    // Both series delete their old sets and slices on clear, and the category axis is emptied too,
    // so each recount draws from empty charts.
    Series2->clear();
    Series1->clear();
    auto *categories = static_cast<QBarCategoryAxis *>(Series2->attachedAxes().value(0));
    categories->clear();

    // Colours go by group position and repeat after eight groups, so the ninth group takes the
    // first group's colour. A group's slice and its bar share one colour.
    static const QList<QColor> palette{QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53),
                                       QColor(0xf6, 0xa6, 0x25), QColor(0x6d, 0x5f, 0xd5),
                                       QColor(0xbf, 0x59, 0x3e), QColor(0xe0, 0x40, 0x80),
                                       QColor(0x30, 0xb0, 0xa0), QColor(0x90, 0x90, 0x30)};
    QList<QBarSet *> sets;
    QList<QPieSlice *> slices;
    qint64 highest = 0;
    // Each group becomes its own bar set with one value, and all sets share one category, so the
    // bars stand side by side.
    for (int i = 0; i < rows.size(); ++i) {
        const stats::Group &g = rows[i];
        // The legend reads the set's own label: a label given to its marker is lost when the
        // chart lays out its bars again, and the legend's width is measured without it.
        auto *set = new QBarSet(legendText(g));
        set->append(qreal(g.count));
        const QColor colour = palette.at(i % palette.size());
        set->setBrush(barBrush(colour));
        set->setPen(QPen(colour.darker(140)));
        sets.append(set);
        auto *slice = new QPieSlice(g.label, qreal(g.count));
        slice->setBrush(colour);
        slices.append(slice);
        highest = std::max(highest, g.count);
    }
    Series2->append(sets);
    Series1->append(slices);
    categories->append(stats::groupings().at(m_request.grouping).caption);
    auto *counts = static_cast<QValueAxis *>(Series2->attachedAxes().value(1));
    // The upper bound is at least 1, so with no groups or only zero counts the axis still spans 0
    // to 1; applyNiceNumbers then rounds the range to even tick steps.
    counts->setRange(0, std::max<qint64>(highest, 1));
    counts->applyNiceNumbers();

    // The pie legend's markers get the counts as well; markers pair with rows by position,
    // stopping at the shorter list.
    const QList<QLegendMarker *> markers = DBChart1->chart()->legend()->markers();
    for (int i = 0; i < markers.size() && i < rows.size(); ++i)
        markers[i]->setLabel(legendText(rows[i]));
}

void Tfrmhttjfx::loadTable()
{
    ui::HourGlass hourGlass;
    Query *q = DM->FDQuery8;
    // Opened with the same request as the charts, so the table matches them.
    stats::prepare(q, m_request);
    q->open();
    qint64 sum = 0;
    // Adds up all group counts: groups of 3, 5 and 2 give 10. Then first() puts the query back on
    // its first row for the grid.
    for (const stats::Group &g : stats::groups(q))
        sum += g.count;
    q->first();
    // Column 0's footer counts the rows under its label; column 1's footer shows the summed count
    // as text.
    DBGridEh1->setFooter(
        0, DataGrid::Footer(DataGrid::Footer::Count, QStringLiteral("记录数合计："), {}, Qt::AlignCenter));
    DBGridEh1->setFooter(1,
                         DataGrid::Footer(DataGrid::Footer::Text, QString::number(sum), {}, Qt::AlignCenter));
    // The window keeps its size: the groups' column gives up room so the percentages show.
    DBGridEh1->narrowColumnToFit(0, 90);
}

void Tfrmhttjfx::PageControl1Change()
{
    const bool table = PageControl1->currentIndex() == kTableTab;
    ExcelBtn->setEnabled(table);
    CmdExport->setEnabled(!table);
    if (table)
        loadTable();
}

void Tfrmhttjfx::CmdExportClick()
{
    QString path = ui::getSaveFileName(QStringLiteral("保存图片"), ui::applicationDir(),
                                       QStringLiteral("位图 (*.bmp);;PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix gets ".bmp" added: "chart" becomes "chart.bmp" and "chart.jpg" becomes
    // "chart.jpg.bmp". QImage::save takes the format from the final suffix.
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("png"))
        path += QStringLiteral(".bmp");
    // The button is disabled on the table tab, so any tab other than the pie means the bar chart.
    QChartView *view = PageControl1->currentIndex() == kPieTab ? DBChart1 : DBChart2;
    // The image is the view as drawn on screen, at its current size.
    const QImage image = view->grab().toImage();
    if (!image.save(path))
        throw std::runtime_error(QStringLiteral("无法保存图片：%1").arg(path).toStdString());
}

void Tfrmhttjfx::ExcelBtnClick()
{
    const stats::Grouping &grouping = stats::groupings().at(m_request.grouping);
    GridExport job;
    job.grid = DBGridEh1;
    job.dataSet = DM->FDQuery8;
    job.emptyMessage = QStringLiteral("没有要导出的合同统计数据！");
    job.defaultFileName = QStringLiteral("合同统计数据");
    // Export headings are matched after trimming and lower-casing. A grouping's column gets its
    // caption and the count and share get fixed titles; any other field gets an empty string.
    job.header = [](const QString &field) {
        const QString name = field.trimmed().toLower();
        for (const stats::Grouping &g : stats::groupings())
            if (name == g.column)
                return g.caption;
        if (name == QLatin1String("sumhtsl"))
            return QStringLiteral("合同数量");
        if (name == QLatin1String("htslbfb"))
            return QStringLiteral("占合同总数量百分比(%)");
        return QString();
    };
    // The grouping is captured by copy. Only its column and the count get a totals cell, and the
    // count's total is the sum loadTable wrote into the footer of column 1.
    job.total = [this, grouping](const QString &field) {
        const QString name = field.trimmed().toLower();
        if (name == grouping.column)
            return QStringLiteral("记录数合计：");
        if (name == QLatin1String("sumhtsl"))
            return DBGridEh1->footerText(1);
        return QString();
    };
    ExportGridToWorkbook(job);
}

void Tfrmhttjfx::ExitBtnClick()
{
    close();
}

void Tfrmhttjfx::FormClose()
{
    // FDQuery8 loses its index field names, and both queries of the shared data module are closed.
    DM->FDQuery8->setIndexFieldNames({});
    DM->FDQuery8->close();
    DM->FDQuery9->close();
}
