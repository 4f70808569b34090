/*
 * Builds a search dialog over ten partner fields. On search it rewrites the shared list query
 * DM->FDQuery8 with a where clause made only from the non-empty fields, then closes. Each show
 * reloads the category box from the dwfl table through DM->FDQuery9. Leaving that box looks the
 * typed text up in the category's pyjm and fl_name columns with the same query and replaces it
 * with a matching name. In both fuzzy and exact mode every typed value is bound as a parameter
 * named after its column, never pasted into the SQL.
 */
#include "refdata/wldwzl_search.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/codebox.h"
#include "refdata/wldwzl.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Both helpers return an unparented widget carrying an object name; adding it to a layout later
// reparents it to the dialog.
QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Tfrmwldwzl_search::Tfrmwldwzl_search(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmwldwzl_search"));
    setWindowTitle(QStringLiteral("往来单位资料查询"));
    setWindowFlags(FixedSize);
    Edtdwbh = lineEdit("Edtdwbh");
    Edtdwmc = lineEdit("Edtdwmc");
    Edtpyjm = lineEdit("Edtpyjm");
    Edtlxdh = lineEdit("Edtlxdh");
    Edtkhyh = lineEdit("Edtkhyh");
    Edtdwfl = new CodeBox;
    Edtdwfl->setObjectName(QStringLiteral("Edtdwfl"));
    Edtdwfl->setToolTip(QStringLiteral("输入分类名称的拼音简码，软件自动识别。"));
    // The filter goes on both the combo box and its editor because a focus-out can arrive on
    // either, and eventFilter treats the two alike.
    Edtdwfl->installEventFilter(this);
    // Kept so eventFilter can recognise the editor as one of the watched objects.
    m_dwflText = Edtdwfl->lineEdit();
    m_dwflText->installEventFilter(this);
    Edtlxr = lineEdit("Edtlxr");
    Edtlxdz = lineEdit("Edtlxdz");
    Edtmobile = lineEdit("Edtmobile");
    Edtyhzh = lineEdit("Edtyhzh");
    Opt1 = new QRadioButton(QStringLiteral("模糊查询"));
    Opt1->setObjectName(QStringLiteral("Opt1"));
    Opt2 = new QRadioButton(QStringLiteral("精确查询"));
    Opt2->setObjectName(QStringLiteral("Opt2"));
    BtnSearch = button(QStringLiteral("查询(&S)"), "BtnSearch");
    BtnCancel = button(QStringLiteral("取消(&C)"), "BtnCancel");

    auto *grid = new QGridLayout;
    // Label and editor pairs in display order; the same list later sets the Enter order, so
    // reordering it moves both.
    const QList<QPair<QString, QWidget *>> fields = {
        {QStringLiteral("单位编号"), Edtdwbh},   {QStringLiteral("单位名称"), Edtdwmc},
        {QStringLiteral("拼音简码"), Edtpyjm},   {QStringLiteral("联系电话"), Edtlxdh},
        {QStringLiteral("开户银行"), Edtkhyh},   {QStringLiteral("单位分类"), Edtdwfl},
        {QStringLiteral("联 系 人"), Edtlxr},    {QStringLiteral("联系地址"), Edtlxdz},
        {QStringLiteral("手    机"), Edtmobile}, {QStringLiteral("银行帐号"), Edtyhzh}};
    // Two pairs per row: entry i goes to row i/2, with its label in column (i%2)*2 and its editor
    // beside it. For example, i=5 (Edtdwfl) lands on row 2, with its label in column 2 and the
    // editor in column 3.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields[i].first), i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    // Columns 1 and 3 are the editor columns.
    for (int column : {1, 3})
        grid->setColumnMinimumWidth(column, 170);
    auto *mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QStringLiteral("查询方式")));
    mode->addWidget(Opt1);
    mode->addWidget(Opt2);
    mode->addStretch();
    mode->addWidget(BtnSearch);
    mode->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(mode);
    // SetFixedSize sizes the dialog to the layout's size hint and keeps it there.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QList<QWidget *> order;
    for (const auto &field : fields)
        order << field.second;
    // The ten editors in grid order, followed by the search button, form the Enter chain.
    enterChain().add(order << BtnSearch);

    connect(BtnSearch, &QPushButton::clicked, this,
            ui::guardedCall(this, &Tfrmwldwzl_search::BtnSearchClick));
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::close);
}

void Tfrmwldwzl_search::formShow()
{
    // Centred on the screen; the window manager would put a fixed-size window in a corner.
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
    Opt1->setChecked(true);
    // The category list is re-read on every show, so categories added since the dialog was built
    // appear.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select fl_name from dwfl where fl_name<>'往来单位分类'"));
    q->open();
    // The typed text is saved because clear() empties the editor. Adding the first item would then
    // select it and show its name, so the index is reset to -1 before the saved text is put back.
    const QString typed = Edtdwfl->currentText();
    Edtdwfl->clear();
    for (q->first(); !q->eof(); q->next())
        Edtdwfl->addItem(q->field(0).asString());
    Edtdwfl->setCurrentIndex(-1);
    Edtdwfl->setEditText(typed);
}

void Tfrmwldwzl_search::formClose()
{
    DM->FDQuery9->close();
}

bool Tfrmwldwzl_search::eventFilter(QObject *watched, QEvent *event)
{
    // A message box or the drop-down taking the focus is no leaving of the field.
    if (event->type() == QEvent::FocusOut && watched && (watched == Edtdwfl || watched == m_dwflText)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus moving only between the box and its own editor leaves Edtdwfl->hasFocus() true;
        // only a real departure calls EdtdwflExit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !Edtdwfl->hasFocus())
            ui::guarded([this] { EdtdwflExit(); });
    }
    // The event is always passed on, so the filter never swallows focus or key events.
    return FormDialog::eventFilter(watched, event);
}

void Tfrmwldwzl_search::EdtdwflExit()
{
    const QString text = Edtdwfl->currentText().trimmed();
    // Empty text, or text containing a quote, is left as typed with no lookup.
    if (text.isEmpty() || SubStrCount(text, QStringLiteral("'")) > 0)
        return;
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select fl_name from dwfl where "));
    // The one bound pattern from likeContaining is matched against both pyjm and fl_name, with
    // backslash as the LIKE escape character.
    q->addSql(QStringLiteral("(pyjm like :text escape '\\' or fl_name like :text escape '\\') and "));
    q->addSql(QStringLiteral("fl_name<>'往来单位分类'"));
    q->bindValue(QStringLiteral("text"), likeContaining(text));
    q->open();
    // With no order by, the database decides which of several matches is shown; with no match, the
    // typed text stays.
    if (!q->isEmpty())
        Edtdwfl->setEditText(q->field(QStringLiteral("fl_name")).asString());
}

void Tfrmwldwzl_search::BtnSearchClick()
{
    // The column name doubles as the parameter name, so Edtdwfl searches column flmc through
    // :flmc.
    const QList<QPair<QWidget *, const char *>> terms = {
        {Edtdwbh, "dwbh"}, {Edtdwmc, "dwmc"}, {Edtpyjm, "pyjm"}, {Edtlxdh, "lxdh"},     {Edtkhyh, "khyh"},
        {Edtdwfl, "flmc"}, {Edtlxr, "lxr"},   {Edtlxdz, "lxdz"}, {Edtmobile, "mobile"}, {Edtyhzh, "yhzh"}};
    const bool fuzzy = Opt1->isChecked();
    QString where;
    QVariantMap values;
    for (const auto &[control, column] : terms) {
        // Edtdwfl is a combo box and the rest are line edits, hence the cast only in the other
        // branch.
        const QString value =
            (control == Edtdwfl ? Edtdwfl->currentText() : static_cast<QLineEdit *>(control)->text())
                .trimmed();
        if (value.isEmpty())
            continue;
        // Typed values are bound: a quote in them is searched for like any other character.
        const QString name = QLatin1String(column);
        // Fuzzy mode appends " and dwmc like :dwmc escape '\'"; exact mode appends " and
        // dwmc=:dwmc". Every term starts with " and ".
        if (fuzzy) {
            where += QStringLiteral(" and %1 like :%1 escape '\\'").arg(name);
            values.insert(name, likeContaining(value));
        } else {
            where += QStringLiteral(" and %1=:%1").arg(name);
            values.insert(name, value);
        }
    }
    ui::HourGlass hourGlass;
    where.remove(0, 5);
    Query *list = DM->FDQuery8;
    list->close();
    list->clearSql();
    list->addSql(QLatin1String(PartnerColumns));
    // With every field empty, no where clause is added and the whole table is listed in id order.
    list->addSql(where.isEmpty() ? QStringLiteral(" order by id")
                                 : QStringLiteral(" where ") + where + QStringLiteral(" order by id"));
    // Parameters are bound once the SQL text is complete, one per non-empty field.
    for (auto it = values.begin(); it != values.end(); ++it)
        list->bindValue(it.key(), it.value());
    list->open();
    // The dialog closes with the results left open in FDQuery8.
    close();
}
