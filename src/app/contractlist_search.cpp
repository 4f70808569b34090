// The contract list's search bar: one field, its value panel and the search it runs.

#include "app/contractlist.h"

#include "core/getpy.h"
#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/ui/ui.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/keys.h"
#include "queries/htzhsearch.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Last line for every search; it ends in a space so the condition line that follows, starting with
// "where", joins it.
const QString ContractsFrom = QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo ");
// Cmbtj's items; BtnSearchClick takes the operator from this list by index, never from the combo's
// text.
const QStringList Comparisons = {"=", ">", "<", ">=", "<="};

// Captions searched by containing text, each mapped to its column; a caption missing here makes
// the text search do nothing.
const QList<QPair<QString, QString>> TextFields = {{"合同编号", "htbh"},
                                                   {"合同名称", "htmc"},
                                                   {"合同分类", "htfl"},
                                                   {"收付类型", "sfklx"},
                                                   {"货币类型", "money_type"},
                                                   {"结算方式", "jsfs"},
                                                   {"合同状态", "htzt"},
                                                   {"所属项目", "ssxm"},
                                                   {"合同形式", "htxs"},
                                                   {"执行方式", "htzxfs"},
                                                   {"责任部门", "zrbm"},
                                                   {"责任人", "zrr"},
                                                   {"业务员", "ywy"},
                                                   {"合同标的", "htbd"},
                                                   {"合同甲方", "htjf"},
                                                   {"甲方负责人", "htjf_fzr"},
                                                   {"合同乙方", "htyf"},
                                                   {"乙方负责人", "htyf_fzr"},
                                                   {"合同主要内容", "htzynr"},
                                                   {"合同异常情况", "htycqk"},
                                                   {"电子合同路径", "dzhtlj"},
                                                   {"实物合同位置", "swhtwz"},
                                                   {"录入人", "lrr"},
                                                   {"修改人", "xgr"},
                                                   {"备注", "bz"}};

// Captions that switch the bar to the date range panel, mapped to the column compared with
// between.
const QList<QPair<QString, QString>> DateFields = {{"签订日期", "htqdrq"},
                                                   {"开始日期", "start_date"},
                                                   {"结束日期", "end_date"},
                                                   {"录入日期", "htlrrq"},
                                                   {"修改日期", "htxgrq"}};

// Cmbfield's items; the first, empty one means no field, which BtnSearchClick rejects. Captions
// are matched against the tables above after trimming.
const QStringList FieldItems = {
    "",         "合同编号",   "合同名称",     "合同分类",     "收付类型",     "合同金额",     "货币类型",
    "结算方式", "签订日期",   "合同状态",     "所属项目",     "合同形式",     "执行方式",     "责任部门",
    "责任人",   "业务员",     "合同标的",     "开始日期",     "结束日期",     "合同甲方",     "甲方负责人",
    "合同乙方", "乙方负责人", "合同主要内容", "合同异常情况", "电子合同路径", "实物合同位置", "合同是否归档",
    "录入日期", "录入人",     "修改人",       "修改日期",     "备注"};

// Where quick location looks up a typed value for a field: hint text, table and column.
struct LocateSource {
    const char *field;
    const char *hint;
    const char *table;
    const char *column;
    bool treeRows; // leave out a tree's root row by its pid
};

// 合同甲方 and 合同乙方 share one source table and column.
const LocateSource LocateSources[] = {
    {"业务员", "输入业务员的姓名首拼快速定位", "ywyset", "ywy", false},
    {"责任人", "输入责任人的姓名首拼快速定位", "zrrset", "zrr", false},
    {"责任部门", "输入责任部门的首拼快速定位", "departset", "departname", false},
    {"所属项目", "输入所属项目的首拼快速定位", "xmgl", "xm_name", true},
    {"合同分类", "输入合同分类的首拼快速定位", "htfl", "htfl_name", true},
    {"合同甲方", "输入合同单位的首拼快速定位", "wldwzl", "dwmc", false},
    {"合同乙方", "输入合同单位的首拼快速定位", "wldwzl", "dwmc", false},
};

// First source whose caption equals the field, or null, which leaves the search box without a hint
// and makes EdtsearchExit do nothing.
const LocateSource *locateSource(const QString &field)
{
    for (const LocateSource &s : LocateSources)
        if (field == QString::fromUtf8(s.field))
            return &s;
    return nullptr;
}

// Column for a caption, or an empty string when the map lacks it; callers read empty as "not this
// kind of field".
QString mapped(const QList<QPair<QString, QString>> &map, const QString &field)
{
    for (const auto &[caption, column] : map)
        if (caption == field)
            return column;
    return {};
}

// A new widget holding the children in order in a margin-free horizontal layout, which makes them
// the panel's children.
QWidget *panelOf(QWidget *parent, const QString &name, const QList<QWidget *> &children)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : children)
        layout->addWidget(w);
    return panel;
}

} // namespace

void ContractList::buildSearchBar(const CommandLookup &command)
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Cmbfield = new QComboBox(Panel1);
    Cmbfield->setObjectName(QStringLiteral("Cmbfield"));
    Cmbfield->addItems(FieldItems);
    Cmbfield->setMinimumWidth(120);
    // activated fires only on a user's choice, not on setCurrentIndex, so pop_RefreshClick
    // resetting the combo does not run CmbfieldChange.
    connect(Cmbfield, &QComboBox::activated, this, [this] { ui::guarded([this] { CmbfieldChange(); }); });

    Edtsearch = new QLineEdit;
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    Edtsearch->setMinimumWidth(180);
    Cmbtj = new QComboBox;
    Cmbtj->setObjectName(QStringLiteral("Cmbtj"));
    Cmbtj->addItems(Comparisons);
    // Starts at "0", the value Edttj_valueExit puts back when the box is left empty.
    Edttj_value = new QLineEdit(QStringLiteral("0"));
    Edttj_value->setObjectName(QStringLiteral("Edttj_value"));
    DT_Date1 = new QDateEdit;
    DT_Date1->setObjectName(QStringLiteral("DT_Date1"));
    DT_Date2 = new QDateEdit;
    DT_Date2->setObjectName(QStringLiteral("DT_Date2"));
    for (QDateEdit *d : {DT_Date1, DT_Date2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    Cmbsfgd = new QComboBox;
    Cmbsfgd->setObjectName(QStringLiteral("Cmbsfgd"));
    Cmbsfgd->addItems({QStringLiteral("已归档"), QStringLiteral("未归档")});
    // eventFilter handles Enter, leaving and clicks for these four editors.
    for (QWidget *w : QList<QWidget *>{Edtsearch, Edttj_value, DT_Date1, DT_Date2})
        w->installEventFilter(this);
    MarkNotStored(Edtsearch);
    MarkNotStored(Edttj_value);

    Pel_Edt = panelOf(Panel1, QStringLiteral("Pel_Edt"), {Edtsearch});
    Pel_Number = panelOf(Panel1, QStringLiteral("Pel_Number"), {Cmbtj, Edttj_value});
    Pel_Date =
        panelOf(Panel1, QStringLiteral("Pel_Date"), {DT_Date1, new QLabel(QStringLiteral("到")), DT_Date2});
    Pel_sfgd = panelOf(Panel1, QStringLiteral("Pel_sfgd"), {Cmbsfgd});
    // The four value panels share one place: exactly one of them is shown.
    auto *values = panelOf(Panel1, QStringLiteral("PanelValues"), {Pel_Edt, Pel_Number, Pel_Date, Pel_sfgd});

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, Panel1);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    BtnSearch = button(QStringLiteral("BtnSearch"), QStringLiteral("查询(&F)"));
    Btnzuhe_search = button(QStringLiteral("Btnzuhe_search"), QStringLiteral("组合查询(&Z)"));
    BtnHt_In_Excel = button(QStringLiteral("BtnHt_In_Excel"), QStringLiteral("Excel导入(&I)"));
    BtnHt_In_Excel->setToolTip(QStringLiteral("从外部Excel文件中导入合同数据"));
    BtnAll = button(QStringLiteral("BtnAll"), QStringLiteral("显示全部(&A)"));
    connect(BtnSearch, &QPushButton::clicked, this, [this] { ui::guarded([this] { BtnSearchClick(); }); });
    connect(Btnzuhe_search, &QPushButton::clicked, this, [] { ui::guarded(ShowHtzhsearch); });
    // Import and show-all trigger shared command actions, so the import's right check runs;
    // show-all runs pop_Refresh.
    connect(BtnHt_In_Excel, &QPushButton::clicked, command(QStringLiteral("BtnHt_In_Excel")),
            &QAction::trigger);
    connect(BtnAll, &QPushButton::clicked, command(QStringLiteral("pop_Refresh")), &QAction::trigger);

    auto *layout = new QHBoxLayout(Panel1);
    layout->addWidget(new QLabel(QStringLiteral("搜索字段"), Panel1));
    layout->addWidget(Cmbfield);
    layout->addWidget(new QLabel(QStringLiteral("关键字"), Panel1));
    layout->addWidget(values);
    for (QPushButton *b : {BtnSearch, Btnzuhe_search, BtnHt_In_Excel, BtnAll})
        layout->addWidget(b);
    layout->addStretch();
    // The text panel is shown first, as no field is chosen yet.
    showPanel(Pel_Edt);
}

// Shows the given panel and hides the other three; any other widget passed hides all four.
void ContractList::showPanel(QWidget *panel)
{
    for (QWidget *p : {Pel_Edt, Pel_Number, Pel_Date, Pel_sfgd})
        p->setVisible(p == panel);
}

QString ContractList::chosenField() const
{
    return Cmbfield->currentText().trimmed();
}

// Picks the panel by caption: 合同金额 shows the amount panel, a date field the range from 30 days
// before today to today, 合同是否归档 the archive choice reset to its first item, and anything else the
// text box with the field's quick-locate hint as tooltip and placeholder, or none.
void ContractList::CmbfieldChange()
{
    const QString field = chosenField();
    if (field == QStringLiteral("合同金额")) {
        showPanel(Pel_Number);
        Edttj_value->setFocus();
    } else if (!mapped(DateFields, field).isEmpty()) {
        showPanel(Pel_Date);
        DT_Date1->setDate(ui::today().addDays(-30));
        DT_Date2->setDate(ui::today());
        DT_Date1->setFocus();
    } else if (field == QStringLiteral("合同是否归档")) {
        showPanel(Pel_sfgd);
        Cmbsfgd->setCurrentIndex(0);
        BtnSearch->setFocus();
    } else {
        showPanel(Pel_Edt);
        Edtsearch->setFocus();
        const LocateSource *source = locateSource(field);
        Edtsearch->setToolTip(source ? QString::fromUtf8(source->hint) : QString());
        Edtsearch->setPlaceholderText(Edtsearch->toolTip());
    }
}

// The visible panel, not the caption, decides the query, so it relies on CmbfieldChange having
// shown the matching panel; isVisibleTo(Panel1) answers even while the window itself is hidden.
void ContractList::BtnSearchClick()
{
    const QString field = chosenField();
    if (field.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择搜索字段！"), QStringLiteral("提示"), ui::Icon::Information);
        Cmbfield->setFocus();
        return;
    }
    if (Pel_Number->isVisibleTo(Panel1)) {
        // Only a value read as an amount goes into the statement.
        const auto amount = Currency::parse(Edttj_value->text().trimmed());
        if (!amount) {
            ui::messageBox(QStringLiteral("输入的不是货币型数据！请检查。"), QStringLiteral("提示"),
                           ui::Icon::Error);
            Edttj_value->setFocus();
            return;
        }
        // The comparison is taken from our own list by position, the amount is bound.
        loadContracts(ContractsFrom,
                      QStringLiteral("where htje") + Comparisons.value(qMax(0, Cmbtj->currentIndex())) +
                          QStringLiteral(":amount order by id"),
                      {{QStringLiteral("amount"), amount->toValue()}});
    } else if (Pel_Date->isVisibleTo(Panel1)) {
        // Both dates are bound as yyyy-MM-dd text and between includes both ends; a first date
        // after the second matches no row.
        loadContracts(ContractsFrom,
                      QStringLiteral("where ") + mapped(DateFields, field) +
                          QStringLiteral(" between :date1 and :date2 order by id"),
                      {{QStringLiteral("date1"), DT_Date1->date().toString(QStringLiteral("yyyy-MM-dd"))},
                       {QStringLiteral("date2"), DT_Date2->date().toString(QStringLiteral("yyyy-MM-dd"))}});
    } else if (Pel_sfgd->isVisibleTo(Panel1)) {
        // The first item (已归档) selects htsfgd=1, the other htsfgd=0; nothing is bound.
        loadContracts(
            Cmbsfgd->currentIndex() == 0
                ? QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where htsfgd=1 order by id")
                : QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo where htsfgd=0 order by id"));
    } else {
        const QString text = Edtsearch->text().trimmed();
        // Any single quote rejects the search, even though the value itself is bound.
        if (SubStrCount(text, QStringLiteral("'")) > 0) {
            ui::messageBox(QStringLiteral("输入的查询条件中不能带有引号！"), QStringLiteral("提示"),
                           ui::Icon::Warning);
            Edtsearch->setFocus();
            return;
        }
        const QString column = mapped(TextFields, field);
        if (column.isEmpty())
            return;
        // The text goes through likeContaining and is bound, with backslash declared as the escape
        // character of like.
        loadContracts(ContractsFrom,
                      QStringLiteral("where ") + column +
                          QStringLiteral(" like :text escape '\\' order by id"),
                      {{QStringLiteral("text"), likeContaining(text)}});
    }
}

// An emptied box becomes "0", which parses; other text that is no amount shows the error, takes
// focus back and returns false.
bool ContractList::Edttj_valueExit()
{
    if (Edttj_value->text().trimmed().isEmpty())
        Edttj_value->setText(QStringLiteral("0"));
    if (Currency::parse(Edttj_value->text().trimmed()))
        return true;
    ui::messageBox(QStringLiteral("输入的不是货币型数据！请检查。"), QStringLiteral("提示"), ui::Icon::Error);
    Edttj_value->setFocus();
    return false;
}

void ContractList::EdtsearchExit()
{
    // Only fields with a locate source take part; any other field leaves the typed text alone.
    const LocateSource *source = locateSource(chosenField());
    if (!source)
        return;
    // Looks the typed text up in the source's table and column, leaving out rows with negative pid
    // for tree tables; on a match the box takes the result's first value, otherwise its text
    // stays.
    const auto found = QuickLocate({QString::fromLatin1(source->table),
                                    QString::fromLatin1(source->column),
                                    {},
                                    source->treeRows ? QStringLiteral("pid>=0") : QString()},
                                   Edtsearch->text());
    if (found)
        Edtsearch->setText(found->value(0));
}

// Enter in the search box, the amount box or the second date starts the search and is consumed;
// Enter in the first date moves on to the second.
bool ContractList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edtsearch) {
        if (isEnterPress(event)) {
            ui::guarded([this] { BtnSearchClick(); });
            return true;
        }
        if (isUserExit(event))
            ui::guarded([this] { EdtsearchExit(); });
        if (event->type() == QEvent::MouseButtonRelease)
            Edtsearch->selectAll();
    } else if (watched == Edttj_value) {
        if (isEnterPress(event)) {
            ui::guarded([this] { BtnSearchClick(); });
            return true;
        }
        // Keys that typesIntoAmount refuses are consumed, so the amount box takes only what that
        // check allows; Enter was handled just above.
        if (event->type() == QEvent::KeyPress && !typesIntoAmount(*static_cast<QKeyEvent *>(event)))
            return true;
        if (isUserExit(event))
            ui::guarded([this] { Edttj_valueExit(); });
        // Typing replaces the "0"; a click would otherwise put the cursor beside it.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
            Edttj_value->selectAll();
    } else if (watched == DT_Date1 && isEnterPress(event)) {
        DT_Date2->setFocus();
        return true;
    } else if (watched == DT_Date2 && isEnterPress(event)) {
        ui::guarded([this] { BtnSearchClick(); });
        return true;
    }
    // Every event not consumed above goes on to its target.
    return QWidget::eventFilter(watched, event);
}
