#pragma once
// The list windows of the queries: a tool bar (查找, 刷新, 导出Excel, 打印, 设计报表, 关闭) with
// radio filters over a read-only grid of DM->FDQuery8 with red rows and a footer of sums. Each
// list is a description; its search window is a SearchForm that reloads the list.

#include "frames/reportprint.h"
#include "frames/searchwindow.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/formdialog.h"

#include <QColor>

class QToolButton;
class QRadioButton;

struct QueryColumn {
    const char *field;
    const char *title;
    int width;
    Qt::Alignment cells = Qt::AlignCenter;
    ColumnBinding::Role role = ColumnBinding::Text;
    DataGrid::Footer footer = {};
};

struct QueryFilter {
    const char *control;
    const char *caption;
    QColor colour;
    const char *where; // terms before the join, "" for every row
};

struct QueryList {
    const char *className;
    const char *caption;
    QSize clientSize;
    QList<QueryColumn> columns;
    QList<QueryFilter> filters; // the first lists everything
    // The statement for a where clause of terms (empty, or ending in " and " ahead of the join).
    std::function<QStringList(const QString &where)> statement;
    std::function<bool(DataSet &rows, int row)> red;
    QString exportEmptyMessage; // shown when there is nothing to export
    QString exportQuestion;
    QString exportFileName;
    QString printEmptyMessage; // shown when there is nothing to print
    const char *templateName;
    SearchForm search;
    std::function<void()> beforeSearch = {}; // the summaries set their mode flags
    QStringList unitFields = {};             // amounts the statement gives in ten-thousandths
};

class QueryListWindow : public FormDialog
{
    Q_OBJECT
public:
    explicit QueryListWindow(const QueryList &list, QWidget *parent = nullptr);
    ~QueryListWindow() override;

    QToolButton *BtnSearch, *BtnRefresh, *BtnExport, *BtnPrint, *BtnReportSet, *BtnClose;
    QList<QRadioButton *> filters;
    DataGrid *DBGridEh1;
    report::Report RMReport1;
    DataSetSource RMDBDataSet1;

    // Runs the statement of filter i (0: 全部).
    void load(int filter);
    // Runs the statement with a search condition; an empty one lists what 全部 lists.
    void loadSearch(const SearchCondition &condition);

    void BtnSearchClick();
    void BtnRefreshClick();
    void BtnExportClick();
    void BtnPrintClick();
    void BtnReportSetClick();
    void BtnCloseClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    void run(const QStringList &lines, const QVariantMap &params = {});
    const QueryList &m_list;
    SearchForm m_search;
};
