/*
 * Builds a list window from a QueryList description: tool buttons, one radio button per filter,
 * and a DataGrid over the shared DM->FDQuery8. The grid's columns, widths, footers and red rows
 * all come from the description. Every load goes through run, which closes FDQuery8, sets the
 * statement the description builds from a where fragment, binds any parameters and reopens the
 * query. Filters pass their where text, and the search window passes its condition through
 * m_search.run. The window opens on filter 0, and on close it clears the index and closes
 * FDQuery8.
 */
#include "frames/querylist.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/gridexport.h"
#include "platform/widgets/toolbutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QueryListWindow::QueryListWindow(const QueryList &list, QWidget *parent)
    : FormDialog(parent), m_list(list), m_search(list.search)
{
    // The object name is the description's class name without its first character.
    setObjectName(QLatin1String(list.className).mid(1));
    setWindowTitle(QString::fromUtf8(list.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedHeight(52);
    auto *bar = new QHBoxLayout(panel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->setSpacing(0);
    auto button = [&](const char *name, const QString &text, QStyle::StandardPixmap icon,
                      void (QueryListWindow::*handler)()) {
        auto *b = makeToolButton(panel, name, text, icon, QSize(79, 43), ui::guardedCall(this, handler));
        bar->addWidget(b);
        return b;
    };
    BtnSearch = button("BtnSearch", QStringLiteral("查找(&S)"), QStyle::SP_FileDialogContentsView,
                       &QueryListWindow::BtnSearchClick);
    BtnRefresh = button("BtnRefresh", QStringLiteral("刷新(&R)"), QStyle::SP_BrowserReload,
                        &QueryListWindow::BtnRefreshClick);
    BtnExport = button("BtnExport", QStringLiteral("导出Excel(&E)"), QStyle::SP_DialogSaveButton,
                       &QueryListWindow::BtnExportClick);
    BtnPrint =
        button("BtnPrint", QStringLiteral("打印(&P)"), QStyle::SP_FileIcon, &QueryListWindow::BtnPrintClick);
    BtnReportSet = button("BtnReportSet", QStringLiteral("设计报表(&T)"), QStyle::SP_FileDialogDetailedView,
                          &QueryListWindow::BtnReportSetClick);
    BtnClose = button("BtnClose", QStringLiteral("关闭(&X)"), QStyle::SP_DialogCloseButton,
                      &QueryListWindow::BtnCloseClick);
    bar->addSpacing(16);
    // Radio i loads filter i, so the order of the radios follows list.filters.
    for (int i = 0; i < list.filters.size(); ++i) {
        const QueryFilter &f = list.filters[i];
        auto *radio = new QRadioButton(QString::fromUtf8(f.caption), panel);
        radio->setObjectName(QLatin1String(f.control));
        QPalette palette = radio->palette();
        palette.setColor(QPalette::WindowText, f.colour);
        radio->setPalette(palette);
        connect(radio, &QRadioButton::clicked, this, [this, i] { ui::guarded([&] { load(i); }); });
        bar->addWidget(radio);
        filters << radio;
    }
    bar->addStretch();

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The grid shows the same query that run reopens, so each load appears in it directly.
    DBGridEh1->setDataSet(DM->FDQuery8);
    DBGridEh1->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    QList<ColumnBinding> columns;
    for (const QueryColumn &c : list.columns)
        columns << ColumnBinding::of(c.role, QLatin1String(c.field), QString::fromUtf8(c.title), c.cells);
    DBGridEh1->setColumns(columns);
    for (int i = 0; i < list.columns.size(); ++i) {
        const QueryColumn &c = list.columns[i];
        DBGridEh1->setColumnWidth(i, c.width);
        // Columns whose footer kind is None get no footer.
        if (c.footer.kind != DataGrid::Footer::None)
            DBGridEh1->setFooter(i, c.footer);
    }
    // The colour callback reads FDQuery8 when it is called. A closed query, or a row the
    // description does not mark red, gets an invalid QColor.
    DBGridEh1->model()->setRowColour([this](int row) {
        DataSet *rows = DM->FDQuery8;
        return rows->active() && m_list.red(*rows, row) ? QColor(255, 0, 0) : QColor();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(DBGridEh1);
    resize(list.clientSize);

    // The report's data source is that same query, so printing and designing use the rows the grid
    // shows.
    RMDBDataSet1.dataSet = DM->FDQuery8;
    // m_search is this window's own copy of the description's search, with run pointed here, so a
    // search reloads this list.
    m_search.run = [this](const SearchCondition &c) { loadSearch(c); };
}

QueryListWindow::~QueryListWindow() = default;

void QueryListWindow::formShow()
{
    load(0);
}

void QueryListWindow::formClose()
{
    // The index is cleared before closing so that the next window reusing FDQuery8 starts
    // unsorted.
    DM->FDQuery8->setIndexFieldNames(QString());
    if (DM->FDQuery8->active())
        DM->FDQuery8->close();
}

void QueryListWindow::run(const QStringList &lines, const QVariantMap &params)
{
    ui::HourGlass wait;
    Query *q = DM->FDQuery8;
    q->close();
    q->setSql(lines);
    // Unit fields are set on every run because every QueryList window reuses FDQuery8.
    q->setUnitFields(m_list.unitFields);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->bindValue(it.key(), it.value());
    q->open();
}

void QueryListWindow::load(int filter)
{
    // Checks the radio for loads that no click started, such as formShow and refresh; with no
    // filters, no radio is checked.
    if (!filters.isEmpty())
        filters[filter]->setChecked(true);
    // With no filters, value(0) gives a value-initialized QueryFilter whose null where becomes an
    // empty clause, so every row is listed.
    run(m_list.statement(QString::fromUtf8(m_list.filters.value(filter).where)));
}

void QueryListWindow::loadSearch(const SearchCondition &condition)
{
    // A non-empty condition gets " and " appended so the statement's own terms can follow it; for
    // example "a = :x" becomes "a = :x and ".
    run(m_list.statement(condition.text.isEmpty() ? QString() : condition.text + QStringLiteral(" and ")),
        condition.params);
}

void QueryListWindow::BtnSearchClick()
{
    if (m_list.beforeSearch)
        m_list.beforeSearch();
    // The modal search window calls m_search.run, which reloads this list through loadSearch.
    SearchWindow window(m_search);
    window.exec();
}

void QueryListWindow::BtnRefreshClick()
{
    // Refresh always goes back to filter 0; it does not rerun the last filter or search.
    load(0);
}

void QueryListWindow::BtnExportClick()
{
    GridExport job;
    job.grid = DBGridEh1;
    job.dataSet = DM->FDQuery8;
    job.emptyMessage = m_list.exportEmptyMessage;
    job.question = m_list.exportQuestion;
    job.defaultFileName = m_list.exportFileName;
    job.extraWidth = 30;
    ExportGridToWorkbook(job);
}

void QueryListWindow::BtnPrintClick()
{
    TemplatePrint job;
    job.name = QLatin1String(m_list.templateName);
    job.source = DM->FDQuery8;
    job.emptyMessage = m_list.printEmptyMessage;
    job.emptyFirst = true;
    // The report is bound to RMDBDataSet1 only when PrintTemplate calls this back.
    job.bind = [this] { RMReport1.bind(QStringLiteral("RMDBDataSet1"), &RMDBDataSet1); };
    PrintTemplate(RMReport1, job);
}

void QueryListWindow::BtnReportSetClick()
{
    DataSetSource list;
    list.dataSet = DM->FDQuery8;
    // The designer receives RMDBDataSet1 together with the field names FDQuery8 has at this
    // moment.
    DesignTemplate(RMReport1, QLatin1String(m_list.templateName), {{QStringLiteral("RMDBDataSet1"), list.fieldNames()}});
}

void QueryListWindow::BtnCloseClick()
{
    close();
}
