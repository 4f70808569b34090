/*
 * Shows five reminder lists on tabs: contracts starting within a horizon of days, contracts ending
 * within it, the amounts still open on contracts ending within it, notices starting within it, and
 * notices whose reminder period covers today. The page table gives each tab index its tab, grid,
 * subject, kind and columns, and pageGrid, pageData and pageSql follow the same index order, which
 * is not the order of the numbers in the grid names. loadPage rebuilds and reopens one page's
 * query from today's date and the typed horizon. FormShow loads all five pages with the stored
 * settings, refresh reloads the four that use the horizon, and export and print act on the current
 * tab.
 */
#include "queries/httx.h"

#include "core/lzdata.h"
#include "core/settings.h"
#include "frames/reportprint.h"
#include "platform/data/dataset.h"
#include "platform/report/gridprint.h"
#include "platform/ui/ui.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/gridexport.h"
#include "platform/widgets/keys.h"
#include "queries/amountunits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

Tfrmhttx *frmhttx = nullptr;

namespace
{

// Dates are stored and bound as text in this form, so comparing them as strings orders them by
// date.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// The horizon shown at first, and put back when the box is left empty or at zero.
const QString DefaultDays = QStringLiteral("7");

constexpr ColumnBinding::Role Text = ColumnBinding::Text, Amount = ColumnBinding::Amount,
                              Date = ColumnBinding::Date;

// left puts the cells on the left, otherwise they are centred; build gives Amount columns a sum
// footer.
struct Column {
    const char *field;
    const char *title;
    int width;
    bool left;
    ColumnBinding::Role role;
};

struct Page {
    const char *tab;
    const char *grid;
    const char *subject;
    bool contracts; // contract pages select several rows and sum their amounts
    QList<Column> columns;
};

// Both contract pages share these eleven columns, in the order of the select in pageSql, and
// differ only in the width of the number column.
QList<Column> contractColumns(int numberWidth)
{
    return {{"htbh", "合同编号", numberWidth, true, Text}, {"htmc", "合同名称", 150, true, Text},
            {"start_date", "开始日期", 76, false, Date},   {"end_date", "结束日期", 76, false, Date},
            {"htfl", "合同分类", 90, false, Text},         {"sfklx", "收付类型", 66, false, Text},
            {"htje", "合同金额", 76, false, Amount},       {"money_type", "货币类型", 60, false, Text},
            {"jsfs", "结算方式", 66, false, Text},         {"htqdrq", "签订日期", 66, false, Date},
            {"htzt", "合同状态", 66, false, Text}};
}

// Built on first call and indexed by tab position: index 2 is TabSheet5 with DBGridEh5, and the
// notices are 3 and 4. The index must be below PageCount; it is not checked.
const Page &page(int index)
{
    static const Page pages[Tfrmhttx::PageCount] = {
        {"TabSheet1", "DBGridEh1", "即将开始的合同", true, contractColumns(100)},
        {"TabSheet2", "DBGridEh2", "即将结束的合同", true, contractColumns(110)},
        {"TabSheet5",
         "DBGridEh5",
         "即将结束的合同应收(应付)款",
         true,
         {{"htbh", "合同编号", 110, true, Text},
          {"htmc", "合同名称", 150, true, Text},
          {"end_date", "合同结束日期", 76, false, Date},
          {"sfklx", "收付类型", 66, false, Text},
          {"htje", "合同金额", 76, false, Amount},
          {"money_type", "货币类型", 60, false, Text},
          {"ysyfje", "已收(已付)金额", 86, false, Amount},
          {"wswfje", "未收(未付)金额", 86, false, Amount},
          {"htfl", "合同分类", 90, false, Text}}},
        {"TabSheet3",
         "DBGridEh3",
         "即将开始的通知",
         false,
         {{"tzbh", "通知编号", 110, false, Text},
          {"tzmc", "通知名称", 150, true, Text},
          {"tznr", "通知内容", 200, true, Text},
          {"kstx_date", "开始提醒时间", 80, false, Date},
          {"tzry", "通知人员", 100, false, Text},
          {"zycd", "重要程度", 76, false, Text},
          {"tznb", "通知类别", 80, false, Text},
          {"jstx_date", "结束提醒时间", 80, false, Date},
          {"bz", "备注", 150, true, Text}}},
        {"TabSheet4",
         "DBGridEh4",
         "正在提醒的通知",
         false,
         {{"tzbh", "通知编号", 110, false, Text},
          {"tzmc", "通知名称", 150, true, Text},
          {"tznr", "通知内容", 200, true, Text},
          {"kstx_date", "开始提醒时间", 80, false, Date},
          {"jstx_date", "结束提醒时间", 80, false, Date},
          {"tzry", "通知人员", 100, false, Text},
          {"zycd", "重要程度", 76, false, Text},
          {"tznb", "通知类别", 80, false, Text},
          {"bz", "备注", 150, true, Text}}},
    };
    return pages[index];
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Qt::Alignment cellAlignment(const Column &c)
{
    return c.left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
}

// Column 0 holds the totals label: it sits right on the contract pages and is centred on the
// notice pages. Other footers follow their column's cell alignment.
Qt::Alignment footerAlignment(const Page &p, int column)
{
    if (column == 0)
        return p.contracts ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter;
    return cellAlignment(p.columns[column]);
}

// The statements of the pages, by page index; :today and :limit are "yyyy-MM-dd".
QStringList pageSql(int index)
{
    const QString contracts =
        QStringLiteral("select htbh,htmc,start_date,end_date,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt ");
    // Totalled and taken away exactly in ten-thousandths, read back as currency (ReceivableFields).
    const QString paid = QStringLiteral("(select units_sum(%1) from sfkjl where htbh=pactinfo.htbh)")
                             .arg(AmountUnits(QStringLiteral("sjje")));
    switch (index) {
    // Blank dates are left out; the range runs from today to the horizon's last day, both ends
    // included, compared as text.
    case 0:
        return {contracts, QStringLiteral("from pactinfo where start_date<>'' and "),
                QStringLiteral("(start_date>=:today and "), QStringLiteral("start_date<=:limit)"),
                QStringLiteral("order by id")};
    case 1:
        return {contracts, QStringLiteral("from pactinfo where end_date<>'' and "),
                QStringLiteral("(end_date>=:today and "), QStringLiteral("end_date<=:limit)"),
                QStringLiteral("order by id")};
    // For each contract, ysyfje is the units sum of sjje over its sfkjl records and wswfje is htje
    // minus that sum, both in ten-thousandths.
    case 2:
        return {QStringLiteral("select htbh,htmc,end_date,sfklx,htje,money_type,"),
                paid + QStringLiteral(" as ysyfje,"),
                QStringLiteral("units_sub(") + AmountUnits(QStringLiteral("pactinfo.htje")) +
                    QStringLiteral(",") + paid + QStringLiteral(") "),
                QStringLiteral("as wswfje,htfl from pactinfo where end_date<>'' and "),
                QStringLiteral("(end_date>=:today and "),
                QStringLiteral("end_date<=:limit)"),
                QStringLiteral("order by id")};
    case 3:
        return {
            QStringLiteral("select tzbh,tzmc,tznr,kstx_date,tzry,zycd,tznb,jstx_date,bz from tongzhi where "),
            QStringLiteral("kstx_date>=:today and "), QStringLiteral("kstx_date<=:limit"),
            QStringLiteral("order by id")};
    // Any index from 4 up lists the notices being reminded now, those started on or before today
    // and ending on or after it; this statement has no :limit.
    default:
        return {
            QStringLiteral("select tzbh,tzmc,tznr,kstx_date,jstx_date,tzry,zycd,tznb,bz from tongzhi where "),
            QStringLiteral("kstx_date<=:today and "), QStringLiteral("jstx_date>=:today"),
            QStringLiteral("order by id")};
    }
}

// The amounts page 2 totals exactly, in ten-thousandths.
const QStringList ReceivableFields = {QStringLiteral("ysyfje"), QStringLiteral("wswfje")};

// The horizon's digits as a number of days; throws when they do not fit an integer.
int daysOf(const QString &typed)
{
    // Spaces at either end are dropped. An empty string, any non-digit or a value beyond int
    // range, such as "99999999999", fails toInt and throws.
    const QString digits = typed.trimmed();
    bool ok = false;
    const int days = digits.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(digits).toStdString());
    return days;
}

// The last day of the horizon as stored dates are written. Past the year 9999 the text would
// sort before today's, so the horizon stops there.
QString limitText(QDate today, int days)
{
    // addDays gives an invalid date past QDate's range; that, or a year above 9999, falls back to
    // the last day of 9999. A horizon of 7 gives today plus seven days.
    const QDate limit = today.addDays(days);
    return limit.isValid() && limit.year() <= 9999 ? limit.toString(DateFormat)
                                                   : QStringLiteral("9999-12-31");
}

report::GridPrint gridPrint(const DataGrid *grid, const Page &p)
{
    // Describes the grid as the user sees it: columns in their on-screen order, hidden ones left
    // out, with the grid's widths, alignments and footer texts.
    report::GridPrint print;
    print.title = text(p.subject);
    const DataSetModel *model = grid->model();
    QList<int> shown;
    for (int position = 0; position < grid->columnCount(); ++position) {
        const int c = grid->logicalIndex(position);
        if (grid->isColumnHidden(c))
            continue;
        // shown maps each printed column to its model column, so cell reads the right data after
        // the user reorders columns.
        shown << c;
        report::GridColumn column;
        column.title = model->columnTitle(c);
        column.width = grid->columnWidth(c);
        column.align = model->columns().at(c).alignment;
        column.footer = grid->footerText(c);
        column.footerAlign = footerAlignment(p, c);
        column.whole = model->isFigureColumn(c) || grid->showsColumnWhole(c);
        print.columns.push_back(column);
    }
    print.rowCount = model->rowCount();
    // The lambda keeps the model pointer, so the grid's model must outlive the print job.
    print.cell = [model, shown](int row, int column) { return model->displayText(row, shown.at(column)); };
    return print;
}

} // namespace

Tfrmhttx::Tfrmhttx(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmhttx"));
    setWindowTitle(QStringLiteral("合同及通知提醒"));
    build();
    resize(738, 410);
    connect(Btnrefresh, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhttx::BtnrefreshClick));
    connect(Btnexportexcel, &QPushButton::clicked, this,
            ui::guardedCall(this, &Tfrmhttx::BtnexportexcelClick));
    connect(BtnPrint, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmhttx::BtnPrintClick));
    // Closes at once; the settings are written in FormClose.
    connect(Btnexit, &QPushButton::clicked, this, &QWidget::close);
}

void Tfrmhttx::build()
{
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The grid members' addresses in page index order, so each grid built in the loop lands in its
    // own member.
    DataGrid **grids[PageCount] = {&DBGridEh1, &DBGridEh2, &DBGridEh5, &DBGridEh3, &DBGridEh4};
    for (int i = 0; i < PageCount; ++i) {
        const Page &p = page(i);
        auto *tab = new QWidget;
        tab->setObjectName(text(p.tab));
        auto *grid = new DataGrid(tab);
        grid->setObjectName(text(p.grid));
        grid->setDataSet(pageData(i));
        // Notice pages allow one selected row, and contract pages keep the grid's default mode.
        if (!p.contracts)
            grid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
        QList<ColumnBinding> columns;
        for (const Column &c : p.columns)
            columns << ColumnBinding::of(c.role, QString::fromLatin1(c.field), text(c.title),
                                         cellAlignment(c));
        grid->setColumns(columns);
        for (int c = 0; c < p.columns.size(); ++c) {
            grid->setColumnWidth(c, p.columns[c].width);
            // Amount columns get sum footers. After the loop, columns 0 and 1 get the totals label
            // and the row count in place of anything set on them.
            if (p.columns[c].role == Amount)
                grid->setFooter(c, {DataGrid::Footer::Sum, {}, {}, footerAlignment(p, c)});
        }
        grid->setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合计："), {}, footerAlignment(p, 0)});
        grid->setFooter(1, {DataGrid::Footer::Count, {}, {}, footerAlignment(p, 1)});
        auto *layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(grid);
        PageControl1->addTab(tab, text(p.subject));
        *grids[i] = grid;
    }

    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    Chkhttx = new QCheckBox(QStringLiteral("软件启动时显示合同及通知提醒"));
    Chkhttx->setObjectName(QStringLiteral("Chkhttx"));
    Edthttxts = new QLineEdit(DefaultDays);
    Edthttxts->setObjectName(QStringLiteral("Edthttxts"));
    MarkNotStored(Edthttxts);
    Edthttxts->setFixedWidth(49);
    auto button = [](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setMinimumWidth(73);
        return b;
    };
    Btnrefresh = button("Btnrefresh", QStringLiteral("刷新(&R)"));
    Btnexportexcel = button("Btnexportexcel", QStringLiteral("导出(&E)"));
    BtnPrint = button("BtnPrint", QStringLiteral("打印(&P)"));
    Btnexit = button("Btnexit", QStringLiteral("关闭(&X)"));

    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 0, 20, 0);
    bar->setSpacing(4);
    bar->addWidget(Chkhttx);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("提醒提前天数：")));
    bar->addWidget(Edthttxts);
    bar->addWidget(new QLabel(QStringLiteral("天")));
    bar->addStretch();
    // The buttons stay at the right edge whatever the width.
    bar->addWidget(Btnrefresh);
    bar->addSpacing(6);
    bar->addWidget(Btnexportexcel);
    bar->addWidget(BtnPrint);
    bar->addSpacing(6);
    bar->addWidget(Btnexit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1);
    layout->addWidget(Panel1);
    // The filter selects the box's text on a click and runs EdthttxtsExit when the user leaves the
    // box.
    Edthttxts->installEventFilter(this);
}

DataGrid *Tfrmhttx::pageGrid(int index) const
{
    // Must list the grids in the same order as pageData and the page table.
    DataGrid *const grids[PageCount] = {DBGridEh1, DBGridEh2, DBGridEh5, DBGridEh3, DBGridEh4};
    return grids[index];
}

Query *Tfrmhttx::pageData(int index)
{
    Query *const data[PageCount] = {DM->Fdqy_httx_1, DM->Fdqy_httx_2, DM->Fdqy_httx_5, DM->Fdqy_httx_3,
                                    DM->Fdqy_httx_4};
    return data[index];
}

void Tfrmhttx::loadPage(int index)
{
    const QDate today = ui::today();
    Query *q = pageData(index);
    // The query is closed before the horizon is read, so if daysOf throws, the page stays closed
    // rather than showing old rows.
    q->close();
    q->clearSql();
    q->setSql(pageSql(index));
    // Only page 2 has unit-summed fields to read back as currency.
    if (index == 2)
        q->setUnitFields(ReceivableFields);
    q->bindValue(QStringLiteral("today"), today.toString(DateFormat));
    // Page 4's statement has no :limit; every other page binds the horizon's last day.
    if (index != 4)
        q->bindValue(QStringLiteral("limit"), limitText(today, daysOf(Edthttxts->text())));
    q->open();
}

void Tfrmhttx::FormShow()
{
    ui::HourGlass hourGlass;
    PageControl1->setCurrentIndex(0);
    // The settings are read before loading, so every page loads with the stored horizon.
    Chkhttx->setChecked(settings::flag(QStringLiteral("httx_alert")));
    Edthttxts->setText(QString::number(settings::integer(QStringLiteral("httx_days"))));
    for (int index : {0, 1, 3, 4, 2})
        loadPage(index);
}

void Tfrmhttx::BtnrefreshClick()
{
    const QString typed = Edthttxts->text().trimmed();
    // An empty or zero horizon is refused with a message, and the focus goes back to the box.
    // Other text that is not a valid integer throws from daysOf.
    if (typed.isEmpty() || daysOf(typed) == 0) {
        ui::messageBox(typed.isEmpty() ? QStringLiteral("提醒提前天数不能为空！")
                                       : QStringLiteral("提醒提前天数不能为零！"),
                       QStringLiteral("提示"), ui::Icon::Information);
        Edthttxts->setFocus();
        return;
    }
    ui::HourGlass hourGlass;
    // Page 4 depends only on today, not on the horizon, so refresh leaves it as loaded.
    for (int index : {0, 1, 3, 2})
        loadPage(index);
}

void Tfrmhttx::EdthttxtsExit()
{
    const QString typed = Edthttxts->text().trimmed();
    bool number = false;
    // An empty box, or one that reads as zero such as "0" or "00", is reset to the default; other
    // text is left alone.
    if (typed.isEmpty() || (typed.toInt(&number) == 0 && number))
        Edthttxts->setText(DefaultDays);
}

void Tfrmhttx::FormClose()
{
    // What the box holds is stored as the focus-out would have left it, so a close with the
    // focus still in the box neither stores a horizon the window refuses nor loses the switch.
    EdthttxtsExit();
    bool number = false;
    // Text that still does not read as a number, such as one beyond int range, is stored as the
    // default of 7 days.
    const int days = Edthttxts->text().trimmed().toInt(&number);
    settings::write({{QStringLiteral("httx_alert"), Chkhttx->isChecked()},
                     {QStringLiteral("httx_days"), qint64(number ? days : DefaultDays.toInt())}});
    // Each page's query has its index field names cleared and is closed if open.
    for (int index = 0; index < PageCount; ++index) {
        Query *q = pageData(index);
        q->setIndexFieldNames({});
        if (q->active())
            q->close();
    }
}

void Tfrmhttx::BtnexportexcelClick()
{
    const int index = PageControl1->currentIndex();
    const QString subject = text(page(index).subject);
    GridExport job;
    job.grid = pageGrid(index);
    job.dataSet = pageData(index);
    job.emptyMessage = QStringLiteral("表格内没有要导出的") + subject + QStringLiteral("数据！");
    job.question = QStringLiteral("确实要导出") + subject + QStringLiteral("数据到EXCEL文件吗？");
    job.defaultFileName = subject;
    job.extraWidth = 30;
    ExportGridToWorkbook(job);
}

void Tfrmhttx::BtnPrintClick()
{
    const int index = PageControl1->currentIndex();
    const Page &p = page(index);
    Query *q = pageData(index);
    // A closed or empty query stops printing with a message that names the page.
    if (!q->active() || q->isEmpty()) {
        ui::messageBox(QStringLiteral("表格内没有要打印的") + text(p.subject) + QStringLiteral("数据！"),
                       QStringLiteral("提示"), ui::Icon::Information);
        return;
    }
    // The report is prepared under the hourglass with today's date, then previewed under the
    // page's subject.
    report::GridReport print(gridPrint(pageGrid(index), p));
    {
        ui::HourGlass hourGlass;
        print.prepare(ui::today());
    }
    ShowPreview(print.report(), text(p.subject));
}

bool Tfrmhttx::formKeyDown(QWidget *control, QKeyEvent *event)
{
    if (control == Edthttxts) {
        // Enter in the horizon box refreshes at once and is consumed.
        if (isEnterKey(*event)) {
            ui::guarded([this] { BtnrefreshClick(); });
            return true;
        }
        // Keys that typesOnly rejects for the digits 0 to 9 are swallowed and never reach the box.
        if (!typesOnly(*event, u"0123456789"))
            return true;
    }
    return FormDialog::formKeyDown(control, event);
}

bool Tfrmhttx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edthttxts) {
        if (event->type() == QEvent::MouseButtonRelease) {
            // A click selects the whole horizon, so typing replaces it.
            Edthttxts->selectAll();
        } else if (isUserExit(event) && !m_exitRunning) {
            // m_exitRunning is set for the duration of the handler and reset when the scope ends,
            // so an exit event raised while EdthttxtsExit runs does not run it again.
            const QScopedValueRollback<bool> running(m_exitRunning, true);
            ui::guarded([this] { EdthttxtsExit(); });
        }
    }
    return FormDialog::eventFilter(watched, event);
}
