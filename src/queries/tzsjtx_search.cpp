/*
 * A search dialog that reopens DM->FDQuery8 with only the tongzhi rows meeting one chosen
 * criterion. criteria() is the single table behind both the criterion combo, whose indexes follow
 * its order, and the choice of input control. TiaoJianCmbChange shows the date pair, the value
 * list or the text edit for the chosen criterion. SearchBtnClick builds a where clause with named
 * bind values, orders the rows by id descending, and closes the dialog once the query is open.
 */
#include "queries/tzsjtx_search.h"

#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// How a criterion compares: typed text (like or equal by the mode), a value from a list
// (like or equal, or always equal), or a range of two dates.
enum class Match { Text, List, ListExact, Dates };

// caption is UTF-8 text for the combo, column is a tongzhi column, and values fills the list for
// the List and ListExact kinds.
struct Criterion {
    const char *caption;
    const char *column;
    Match match;
    QStringList values;
};

// Built once; entry order must match the combo indexes, since both TiaoJianCmbChange and
// SearchBtnClick look an entry up by index.
const QList<Criterion> &criteria()
{
    static const QList<Criterion> all = {
        {"通知编号", "tzbh", Match::Text, {}},
        {"通知名称", "tzmc", Match::Text, {}},
        {"通知内容", "tznr", Match::Text, {}},
        {"通知人员", "tzry", Match::Text, {}},
        {"重要程度",
         "zycd",
         Match::ListExact,
         {QStringLiteral("不重要"), QStringLiteral("重要"), QStringLiteral("最重要"),
          QStringLiteral("非常重要")}},
        {"通知类别",
         "tznb",
         Match::List,
         {QStringLiteral("会议通知"), QStringLiteral("劳动通知"), QStringLiteral("培训通知"),
          QStringLiteral("其它通知")}},
        {"开始提醒时间", "kstx_date", Match::Dates, {}},
        {"结束提醒时间", "jstx_date", Match::Dates, {}},
        {"备注", "bz", Match::Text, {}},
        {"录入日期", "lrrq", Match::Dates, {}},
        {"录入人", "lrr", Match::Text, {}},
        {"修改日期", "xgrq", Match::Dates, {}},
        {"修改人", "xgr", Match::Text, {}},
    };
    return all;
}

template <class T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// All four condition inputs share one row, and the criterion decides which of them are visible.
Tfrmtzsjtx_search::Tfrmtzsjtx_search(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmtzsjtx_search"));
    setWindowTitle(QStringLiteral("查找"));
    setWindowFlags(FixedSize);

    TiaoJianCmb = named(new QComboBox, "TiaoJianCmb");
    for (const Criterion &c : criteria())
        TiaoJianCmb->addItem(QString::fromUtf8(c.caption));
    SearchStrEdt = named(new QLineEdit, "SearchStrEdt");
    Cmbdjlx = named(new QComboBox, "Cmbdjlx");
    DTP1 = named(new DatePicker(ui::today()), "DTP1");
    DTP2 = named(new DatePicker(ui::today()), "DTP2");
    Label_to = new QLabel(QStringLiteral("至"));
    Opt1 = named(new QRadioButton(QStringLiteral("模糊查询")), "Opt1");
    Opt2 = named(new QRadioButton(QStringLiteral("精确查询")), "Opt2");
    SearchBtn = named(new QPushButton(QStringLiteral("查询(&S)")), "SearchBtn");
    CancelBtn = named(new QPushButton(QStringLiteral("取消(&C)")), "CancelBtn");

    auto *group = new QGroupBox(QStringLiteral("通知查询"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("查询依据")), 0, 0);
    grid->addWidget(TiaoJianCmb, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("查询条件")), 1, 0);
    auto *condition = new QHBoxLayout;
    condition->addWidget(SearchStrEdt, 1);
    condition->addWidget(Cmbdjlx, 1);
    condition->addWidget(DTP1, 1);
    condition->addWidget(Label_to);
    condition->addWidget(DTP2, 1);
    grid->addLayout(condition, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("查询方式")), 2, 0);
    auto *mode = new QHBoxLayout;
    mode->addWidget(Opt1);
    mode->addWidget(Opt2);
    mode->addStretch();
    grid->addLayout(mode, 2, 1);
    grid->setColumnMinimumWidth(1, 300);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SearchBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter in the text edit or the value list goes straight to the search button.
    enterChain().add({SearchStrEdt, SearchBtn});
    enterChain().add({Cmbdjlx, SearchBtn});
    // activated fires only on a user pick, so FormShow setting the index to -1 does not call the
    // handler.
    connect(TiaoJianCmb, &QComboBox::activated, this,
            ui::guardedCall(this, &Tfrmtzsjtx_search::TiaoJianCmbChange));
    connect(SearchBtn, &QPushButton::clicked, this,
            ui::guardedCall(this, &Tfrmtzsjtx_search::SearchBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &QWidget::close);
}

// Each showing resets to fuzzy matching and today's dates, and clears the chosen criterion. Only
// the text edit stays visible until a criterion is picked.
void Tfrmtzsjtx_search::FormShow()
{
    Opt1->setChecked(true);
    DTP1->setDate(ui::today());
    DTP2->setDate(ui::today());
    for (QWidget *w : QList<QWidget *>{DTP1, DTP2, Label_to, Cmbdjlx})
        w->hide();
    TiaoJianCmb->setCurrentIndex(-1);
}

// Exactly one kind of input is left visible. For example, picking 重要程度 (index 4, ListExact) shows
// Cmbdjlx holding its four levels and hides the text edit and dates.
void Tfrmtzsjtx_search::TiaoJianCmbChange()
{
    const int index = TiaoJianCmb->currentIndex();
    if (index < 0)
        return;
    const Criterion &c = criteria().at(index);
    const bool dates = c.match == Match::Dates;
    const bool list = c.match == Match::List || c.match == Match::ListExact;
    DTP1->setVisible(dates);
    DTP2->setVisible(dates);
    Label_to->setVisible(dates);
    SearchStrEdt->setVisible(!dates && !list);
    Cmbdjlx->setVisible(list);
    if (list) {
        // The list is refilled on every pick, because zycd and tznb offer different values.
        Cmbdjlx->clear();
        Cmbdjlx->addItems(c.values);
    }
}

void Tfrmtzsjtx_search::SearchBtnClick()
{
    const int index = TiaoJianCmb->currentIndex();
    // Index -1 means no criterion has been picked since FormShow.
    if (index < 0) {
        ui::messageBox(QStringLiteral("请选择查询依据！"), QStringLiteral("提示"), ui::Icon::Information);
        TiaoJianCmb->setFocus();
        return;
    }
    // The typed value is bound, never pasted into the statement.
    const Criterion &c = criteria().at(index);
    const QString column = QLatin1String(c.column);
    QString condition;
    QVariantMap values;
    switch (c.match) {
    case Match::Dates:
        // The range includes both ends, and the dates are bound as text in DateEdit::Format. A
        // first date later than the second matches nothing.
        condition = column + QStringLiteral(" between :first and :second");
        values.insert(QStringLiteral("first"), DTP1->date().toString(QLatin1String(DateEdit::Format)));
        values.insert(QStringLiteral("second"), DTP2->date().toString(QLatin1String(DateEdit::Format)));
        break;
    default: {
        // List and ListExact both read the value combo; Text reads the edit.
        const bool list = c.match != Match::Text;
        const QString value = (list ? Cmbdjlx->currentText() : SearchStrEdt->text()).trimmed();
        // Fuzzy matching applies only when Opt1 is checked and the criterion is not ListExact.
        // ListExact, or Opt2, always uses equality.
        if (c.match != Match::ListExact && Opt1->isChecked()) {
            // The C++ literal gives SQL a single backslash as the escape character for the pattern
            // that likeContaining builds.
            condition = column + QStringLiteral(" like :value escape '\\'");
            values.insert(QStringLiteral("value"), likeContaining(value));
        } else {
            condition = column + QStringLiteral("=:value");
            values.insert(QStringLiteral("value"), value);
        }
    }
    }
    {
        // The hour glass lives only for this block, so it is gone before close().
        ui::HourGlass hourGlass;
        Query *q = DM->FDQuery8;
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("select * from tongzhi where ") + condition +
                  QStringLiteral(" order by id desc"));
        // Keys carry no colon; each binds to its :name in the clause.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q->bindValue(it.key(), it.value());
        q->open();
    }
    // DM->FDQuery8 stays open with the narrowed rows after the dialog closes.
    close();
}
