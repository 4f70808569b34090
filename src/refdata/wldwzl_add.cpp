/*
 * Implements the partner form that the register uses for adding and for modifying. WldwzlAddMode,
 * set by the register before exec, chooses the title, whether the number button or the step
 * buttons show, and whether saving inserts or edits. Controls are mapped to wldwzl columns once in
 * m_fields. Read_Dwzl copies the current row of DM->FDQuery8 into them through m_stored, and
 * writeRow copies them back. Saving checks the number and name, looks up the category id by name
 * in DM->FDQuery9, then checks for a duplicate number and posts the row inside one transaction.
 * NextPartnerNumber derives a proposal from the number entered last.
 */
#include "refdata/wldwzl_add.h"

#include "core/columns.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/settings.h"
#include "frames/checkright.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/memoedit.h"
#include "platform/widgets/recordsteps.h"
#include "refdata/trees.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QPushButton *button(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *lineEdit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

// With width 5 inside the settings range, a last number of "00042" parses to 42, and "43" is
// padded to "00043". With no last number the proposal is "00001", or empty when unpadded. A last
// number such as "A12" gives an empty proposal.
QString NextPartnerNumber(const std::optional<QString> &last, qint64 width)
{
    // Padded only to a width the settings may hold.
    const ColumnRule &widths = ColumnRuleOf(QStringLiteral("baseset"), QStringLiteral("wldwid_length"));
    const bool padded = width >= widths.minimum && width <= widths.maximum;
    if (!last)
        return padded ? QStringLiteral("1").rightJustified(int(width), QLatin1Char('0')) : QString();
    bool ok = false;
    // toInt fails past int range, which gives an empty proposal. The sum is taken in qint64, so
    // 2147483647 becomes "2147483648".
    const int number = last->toInt(&ok);
    if (!ok)
        return {};
    // rightJustified does not truncate: with width 3, a last number of "999" gives "1000".
    const QString next = QString::number(qint64(number) + 1);
    return padded ? next.rightJustified(int(width), QLatin1Char('0')) : next;
}

// Creates the controls, binds each mapped control to its column's limit, lays out the grid, and
// sets the tab order and the enter chain. Which buttons show is decided in formShow, where
// WldwzlAddMode is read.
Tfrmwldwzl_add::Tfrmwldwzl_add(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmwldwzl_add"));
    setWindowFlags(FixedSize);
    Edtdwbh = lineEdit("Edtdwbh");
    Edtdwfl = new ButtonEdit;
    Edtdwfl->setObjectName(QStringLiteral("Edtdwfl"));
    // The category changes only through the picker button, the register's prefill or Read_Dwzl,
    // never by typing.
    Edtdwfl->setReadOnly(true);
    Edtdwmc = lineEdit("Edtdwmc");
    Edtpyjm = lineEdit("Edtpyjm");
    Edtlxr = lineEdit("Edtlxr");
    Edtlxdh = lineEdit("Edtlxdh");
    Edtlxcz = lineEdit("Edtlxcz");
    Edtmobile = lineEdit("Edtmobile");
    Edtlxdz = lineEdit("Edtlxdz");
    Edtyzbm = lineEdit("Edtyzbm");
    Edtdzyj = lineEdit("Edtdzyj");
    Edtgsfr = lineEdit("Edtgsfr");
    Edtkhyh = lineEdit("Edtkhyh");
    Edtyhzh = lineEdit("Edtyhzh");
    Edtsh = lineEdit("Edtsh");
    Edtbz = new MemoEdit;
    Edtbz->setObjectName(QStringLiteral("Edtbz"));
    // Tab leaves the memo instead of inserting a tab character, so the tab order continues to
    // BtnSave.
    Edtbz->setTabChangesFocus(true);
    Edtbz->setFixedHeight(60);
    // Sixteen mapped columns; lbid is not among them. Read_Dwzl, writeRow and the limit binding
    // below all walk this list, but clearFields keeps its own list.
    m_fields = {{Edtdwbh, "dwbh"}, {Edtdwmc, "dwmc"}, {Edtpyjm, "pyjm"}, {Edtdwfl, "flmc"},
                {Edtlxr, "lxr"},   {Edtlxdh, "lxdh"}, {Edtlxcz, "lxcz"}, {Edtmobile, "mobile"},
                {Edtlxdz, "lxdz"}, {Edtyzbm, "yzbm"}, {Edtkhyh, "khyh"}, {Edtyhzh, "yhzh"},
                {Edtsh, "sh"},     {Edtgsfr, "gsfr"}, {Edtdzyj, "dzyj"}, {Edtbz, "bz"}};
    for (const auto &[control, column] : std::as_const(m_fields))
        BindColumnLimit(control, QStringLiteral("wldwzl"), QLatin1String(column));
    BitBtn1 = new QToolButton;
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("自动生成单位编号"));
    BtnSave = button(QStringLiteral("保存(&S)"), "BtnSave");
    BtnExit = button(QStringLiteral("退出(&X)"), "BtnExit");
    Btnfirst = button(QStringLiteral("|<"), "Btnfirst");
    Btnfirst->setToolTip(QStringLiteral("第一条"));
    Btnpre = button(QStringLiteral("<"), "Btnpre");
    Btnpre->setToolTip(QStringLiteral("上一条"));
    Btnnext = button(QStringLiteral(">"), "Btnnext");
    Btnnext->setToolTip(QStringLiteral("下一条"));
    Btnlast = button(QStringLiteral(">|"), "Btnlast");
    Btnlast->setToolTip(QStringLiteral("最后一条"));
    for (QPushButton *b : {Btnfirst, Btnpre, Btnnext, Btnlast})
        b->setFixedWidth(36);

    auto *grid = new QGridLayout;
    // Each logical column takes two grid columns, label then field. Column 1 therefore uses grid
    // columns 2 and 3, and the memo's span of 3 runs from grid column 1 to 3.
    auto place = [grid](int row, int column, const QString &label, QWidget *field, int span = 1) {
        grid->addWidget(new QLabel(label), row, column * 2);
        grid->addWidget(field, row, column * 2 + 1, 1, span);
    };
    auto *number = new QWidget;
    auto *numberRow = new QHBoxLayout(number);
    numberRow->setContentsMargins(0, 0, 0, 0);
    numberRow->setSpacing(2);
    numberRow->addWidget(Edtdwbh);
    numberRow->addWidget(BitBtn1);
    place(0, 0, QStringLiteral("单位编号"), number);
    place(0, 1, QStringLiteral("单位分类"), Edtdwfl);
    place(1, 0, QStringLiteral("单位名称"), Edtdwmc);
    place(1, 1, QStringLiteral("拼音简码"), Edtpyjm);
    place(2, 0, QStringLiteral("联 系 人"), Edtlxr);
    place(2, 1, QStringLiteral("联系电话"), Edtlxdh);
    place(3, 0, QStringLiteral("传    真"), Edtlxcz);
    place(3, 1, QStringLiteral("手    机"), Edtmobile);
    place(4, 0, QStringLiteral("联系地址"), Edtlxdz);
    place(4, 1, QStringLiteral("邮政编码"), Edtyzbm);
    place(5, 0, QStringLiteral("电子邮件"), Edtdzyj);
    place(5, 1, QStringLiteral("公司法人"), Edtgsfr);
    place(6, 0, QStringLiteral("开户银行"), Edtkhyh);
    place(6, 1, QStringLiteral("银行帐号"), Edtyhzh);
    place(7, 0, QStringLiteral("税    号"), Edtsh);
    place(8, 0, QStringLiteral("备    注"), Edtbz, 3);
    // These minimum widths apply to the two field columns.
    for (int column : {1, 3})
        grid->setColumnMinimumWidth(column, 200);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Btnfirst, Btnpre, Btnnext, Btnlast})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size, which fits the FixedSize window flag.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget *> order = {Edtdwbh, Edtdwfl, Edtdwmc,  Edtpyjm, Edtlxr,  Edtlxdh, Edtlxcz, Edtmobile,
                                    Edtlxdz, Edtyzbm, Edtdzyj,  Edtgsfr, Edtkhyh, Edtyhzh, Edtsh,   Edtbz,
                                    BtnSave, BtnExit, Btnfirst, Btnpre,  Btnnext, Btnlast};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    // The first 17 entries are the sixteen fields and BtnSave. Exit and the step buttons are
    // outside the enter chain.
    enterChain().add(order.mid(0, 17));

    connect(BitBtn1, &QToolButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BitBtn1Click));
    connect(Edtdwfl, &ButtonEdit::buttonClicked, this,
            ui::guardedCall(this, &Tfrmwldwzl_add::EdtdwflButtonClick));
    connect(Edtdwmc, &QLineEdit::textChanged, this, ui::guardedCall(this, &Tfrmwldwzl_add::EdtdwmcChange));
    connect(BtnSave, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BtnSaveClick));
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
    connect(Btnfirst, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BtnfirstClick));
    connect(Btnpre, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BtnpreClick));
    connect(Btnnext, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BtnnextClick));
    connect(Btnlast, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmwldwzl_add::BtnlastClick));
}

void Tfrmwldwzl_add::formShow()
{
    // Centred on the screen; the window manager would put a fixed-size window in a corner.
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
    setWindowTitle(WldwzlAddMode ? QStringLiteral("新增往来单位资料") : QStringLiteral("修改往来单位资料"));
    // The number button shows only when adding. The step buttons show only when modifying, since
    // they walk the list row by row.
    BitBtn1->setVisible(WldwzlAddMode);
    for (QPushButton *b : {Btnfirst, Btnpre, Btnnext, Btnlast})
        b->setVisible(!WldwzlAddMode);
}

void Tfrmwldwzl_add::formClose()
{
    // FDQuery9 served the number proposal and the category lookup.
    DM->FDQuery9->close();
}

// The width comes from the settings, and the last row by id desc supplies the number.
void Tfrmwldwzl_add::WLDWID_Add()
{
    const qint64 width = settings::integer(QStringLiteral("wldwid_length"));
    // Only the partner entered last counts.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select dwbh from wldwzl order by id desc limit 1"));
    q->open();
    const std::optional<QString> last =
        q->isEmpty() ? std::nullopt : std::optional(q->field(QStringLiteral("dwbh")).asString());
    q->close();
    const QString proposal = NextPartnerNumber(last, width);
    // When nothing is proposed, Edtdwbh keeps whatever the user typed.
    if (!proposal.isEmpty())
        Edtdwbh->setText(proposal);
}

void Tfrmwldwzl_add::BitBtn1Click()
{
    WLDWID_Add();
    Edtdwmc->setFocus();
}

void Tfrmwldwzl_add::EdtdwflButtonClick()
{
    // Picking needs the category right. Without it the category stays unchanged.
    if (CheckRight(QStringLiteral("base_wldwfl")))
        PickFromTree(NameTree::Dwfl, DwflPickForDwzl, Edtdwfl);
}

void Tfrmwldwzl_add::EdtdwmcChange()
{
    // A blank or whitespace-only name clears the initials instead of calling PinyinInitials.
    const QString name = Edtdwmc->text();
    Edtpyjm->setText(name.trimmed().isEmpty() ? QString() : PinyinInitials(name));
}

void Tfrmwldwzl_add::Read_Dwzl()
{
    Query *list = DM->FDQuery8;
    // Values go through m_stored, from which BtnSaveClick and writeRow later read each control's
    // text with toSave.
    for (const auto &[control, column] : std::as_const(m_fields))
        m_stored.show(control, list->field(QLatin1String(column)).asString());
}

// Always returns true. Callers wrap it in void(...) so they can show the message, set the focus
// and return in one statement.
bool Tfrmwldwzl_add::refused(const QString &text, QWidget *focus)
{
    ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Information);
    focus->setFocus();
    return true;
}

// Every mapped column is set from the form first. Then dwbh is overwritten with the checked
// number, and lbid, which no control maps, gets the looked-up id.
void Tfrmwldwzl_add::writeRow(const QString &number, qint64 categoryId)
{
    Query *list = DM->FDQuery8;
    auto set = [list](const char *column, const QVariant &value) {
        list->field(QLatin1String(column)).setValue(value);
    };
    for (const auto &[control, column] : std::as_const(m_fields))
        set(column, m_stored.toSave(control));
    set("dwbh", number);
    set("lbid", categoryId);
}

void Tfrmwldwzl_add::BtnSaveClick()
{
    const QString number = m_stored.toSave(Edtdwbh);
    const QString name = Edtdwmc->text();
    const ColumnRule &numberRule = ColumnRuleOf(QStringLiteral("wldwzl"), QStringLiteral("dwbh"));
    const ColumnRule &nameRule = ColumnRuleOf(QStringLiteral("wldwzl"), QStringLiteral("dwmc"));
    // The form demands a number, which an import may leave out.
    if (number.isEmpty())
        return void(refused(QStringLiteral("往来单位编号不能为空！"), Edtdwbh));
    // A non-empty message means the rule refused the value, and the focus goes back to the field
    // concerned.
    if (const QString message =
            RefusalOf(numberRule, number,
                      {{ColumnProperty::QuoteFree, QStringLiteral("往来单位编号中不能出现引号！")},
                       {ColumnProperty::NulFree, NulFault(QStringLiteral("往来单位编号"), number)}});
        !message.isEmpty())
        return void(refused(message, Edtdwbh));
    if (const QString message =
            RefusalOf(nameRule, name,
                      {{ColumnProperty::Required, QStringLiteral("往来单位名称不能为空！")},
                       {ColumnProperty::NulFree, NulFault(QStringLiteral("往来单位名称"), name)}});
        !message.isEmpty())
        return void(refused(message, Edtdwmc));
    // The category's id follows the name the row gets.
    const QString category = m_stored.toSave(Edtdwfl);
    // Without a category, lbid is saved as 0.
    qint64 categoryId = 0;
    if (!category.isEmpty()) {
        Query *q = DM->FDQuery9;
        q->close();
        q->clearSql();
        q->addSql(QStringLiteral("select ID from dwfl where fl_name=:name"));
        q->bindValue(QStringLiteral("name"), category);
        q->open();
        categoryId = q->field(QStringLiteral("ID")).asInteger();
    }
    Query *list = DM->FDQuery8;
    bool duplicate = false;
    {
        ui::HourGlass hourGlass;
        Transaction transaction(*DM->FDCon1);
        // The count and the write in one transaction: no other save can take the number between.
        // A row of the list is marked by its rowid, which is the partner's id.
        duplicate = HeldElsewhere(*DM->FDCon1, numberRule)(number, WldwzlAddMode ? 0 : list->bookmark());
        if (!duplicate) {
            PostRecord(list, WldwzlAddMode, [&] { writeRow(number, categoryId); });
            transaction.commit();
        }
    }
    // This is reached after the hourglass scope has ended, so the normal cursor shows with the
    // message.
    if (duplicate) {
        ui::messageBox(QStringLiteral("该往来单位编号已存在！请重新输入。"), QStringLiteral("单位编号重复"),
                       ui::Icon::Information);
        Edtdwbh->setFocus();
        return;
    }
    // After an add the form is emptied for the next partner. A modify closes the form.
    if (WldwzlAddMode) {
        ui::messageBox(QStringLiteral("往来单位资料添加成功！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        clearFields();
        Edtdwbh->setFocus();
    } else {
        ui::messageBox(QStringLiteral("往来单位资料修改成功！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        close();
    }
}

void Tfrmwldwzl_add::clearFields()
{
    // The static_cast lets the ButtonEdit sit in the same initializer list of QLineEdit pointers.
    for (QLineEdit *e : {Edtdwbh, static_cast<QLineEdit *>(Edtdwfl), Edtdwmc, Edtpyjm, Edtlxr, Edtlxdh,
                         Edtlxcz, Edtmobile, Edtlxdz, Edtyzbm, Edtdzyj, Edtgsfr, Edtkhyh, Edtyhzh, Edtsh})
        e->clear();
    Edtbz->clear();
    // Clearing m_stored means no value from the previous partner reaches the next save.
    m_stored.clear();
}

void Tfrmwldwzl_add::BtnfirstClick()
{
    // First and last move unconditionally and then reread the row.
    DM->FDQuery8->first();
    Read_Dwzl();
}

void Tfrmwldwzl_add::BtnpreClick()
{
    // Prior and next reread only when the step reports a move, so at either end the fields stay as
    // they are.
    if (StepToPrior(DM->FDQuery8))
        Read_Dwzl();
}

void Tfrmwldwzl_add::BtnnextClick()
{
    if (StepToNext(DM->FDQuery8))
        Read_Dwzl();
}

void Tfrmwldwzl_add::BtnlastClick()
{
    DM->FDQuery8->last();
    Read_Dwzl();
}
