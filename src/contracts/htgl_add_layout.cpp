// The contract form's controls, their layout and the picker buttons.

#include "contracts/htgl_add.h"

#include "core/lzdata.h"
#include "frames/checkright.h"
#include "frames/pickers.h"
#include "platform/ui/ui.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/codebox.h"
#include "platform/widgets/dateedit.h"
#include "platform/widgets/memoedit.h"
#include "platform/widgets/recordsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Builds the contract form's controls and layout in buildForm and wires the picker buttons in
// connectPickers. Every control gets an object name equal to its member name through named, and
// combos are CodeBox instances with an optional tooltip hint. The local place helper puts a
// caption and a row of controls into two grid columns per form column, with blue captions for the
// fields inputAccepted requires. The upper grid, the tab pages, the lower grid and the button row
// stack vertically at a fixed size. The tree, partner and custom-caption pickers check a right at
// each click before opening.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox *comboBox(const char *name, const QString &hint = {})
{
    auto *combo = named(new CodeBox, name);
    combo->setToolTip(hint);
    return combo;
}

// Without an icon the button shows "…"; an empty hint leaves no tooltip.
QToolButton *toolButton(const char *name, const QString &hint, const QIcon &icon = {})
{
    auto *button = named(new QToolButton, name);
    button->setToolTip(hint);
    if (icon.isNull())
        button->setText(QStringLiteral("…"));
    else
        button->setIcon(icon);
    return button;
}

} // namespace

void Tfrmhtgl_add::buildForm()
{
    auto lineEdit = [](const char *name) { return named(new QLineEdit, name); };
    auto buttonEdit = [](const char *name) { return named(new ButtonEdit, name); };
    auto dateEdit = [](const char *name) { return named(new DateEdit, name); };
    // Pickers start at today; FormShow or Read_Htzl set them later.
    auto datePicker = [](const char *name) {
        return named(new DatePicker(ui::today()), name);
    };
    const QString partnerHint = QStringLiteral("输入单位名称的首拼快速定位");

    Edthtbh = lineEdit("Edthtbh");
    Chkautoid = named(new QCheckBox(QStringLiteral("自动")), "Chkautoid");
    Edthtmc = lineEdit("Edthtmc");
    Edthtfl = buttonEdit("Edthtfl");
    // Read-only, so the classification and project are filled only through their tree pickers.
    Edthtfl->setReadOnly(true);
    Edtssxm = buttonEdit("Edtssxm");
    Edtssxm->setReadOnly(true);
    Cmbhtxs = comboBox("Cmbhtxs");
    Btnhtxs_set = toolButton("Btnhtxs_set", {});
    Cmbzxfs = comboBox("Cmbzxfs");
    Btnzxfs_set = toolButton("Btnzxfs_set", {});
    Cmbsflx = comboBox("Cmbsflx");
    // The two payment directions are fixed items, not a code table.
    Cmbsflx->addItems({QStringLiteral("收款"), QStringLiteral("付款")});
    // No selection at start, so inputAccepted's empty check makes the operator choose one.
    Cmbsflx->setCurrentIndex(-1);
    Edthtje = lineEdit("Edthtje");
    Cmbjsfs = comboBox("Cmbjsfs");
    Btnjsfs_set = toolButton("Btnjsfs_set", {});
    Cmbmoneytype = comboBox("Cmbmoneytype");
    Btnmoneytype_set = toolButton("Btnmoneytype_set", {});
    Cmbzrbm = comboBox("Cmbzrbm", QStringLiteral("输入责任部门的首拼快速定位"));
    Btnzrbm_set = toolButton("Btnzrbm_set", {});
    Cmbzrr = comboBox("Cmbzrr", QStringLiteral("输入责任人的首拼快速定位"));
    Btnfzr_set = toolButton("Btnfzr_set", {});
    Edthtbd = lineEdit("Edthtbd");
    DTqdrq = dateEdit("DTqdrq");
    DTStartDate = dateEdit("DTStartDate");
    DTEndDate = dateEdit("DTEndDate");

    auto *top = new QGridLayout;
    // place(top, 3, 1, ...) puts the caption in grid column 2 and the controls in column 3. The
    // first control takes all stretch and is the caption's buddy; the rest keep their size.
    auto place = [](QGridLayout *grid, int row, int column, const QString &label,
                    const QList<QWidget *> &widgets, bool required = false) {
        auto *caption = new QLabel(label);
        caption->setBuddy(widgets.first());
        if (required) {
            QPalette palette = caption->palette();
            palette.setColor(QPalette::WindowText, Qt::blue);
            caption->setPalette(palette);
        }
        auto *row_ = new QHBoxLayout;
        for (QWidget *w : widgets)
            row_->addWidget(w, w == widgets.first() ? 1 : 0);
        grid->addWidget(caption, row, column * 2);
        grid->addLayout(row_, row, column * 2 + 1);
    };
    place(top, 0, 0, QStringLiteral("合同编号："), {Edthtbh, Chkautoid}, true);
    place(top, 0, 1, QStringLiteral("合同名称："), {Edthtmc}, true);
    place(top, 1, 0, QStringLiteral("合同分类："), {Edthtfl});
    place(top, 1, 1, QStringLiteral("所属项目："), {Edtssxm});
    place(top, 2, 0, QStringLiteral("合同形式："), {Cmbhtxs, Btnhtxs_set});
    place(top, 2, 1, QStringLiteral("执行方式："), {Cmbzxfs, Btnzxfs_set});
    place(top, 3, 0, QStringLiteral("收付类型："), {Cmbsflx}, true);
    place(top, 3, 1, QStringLiteral("合同金额："), {Edthtje});
    place(top, 4, 0, QStringLiteral("结算方式："), {Cmbjsfs, Btnjsfs_set});
    place(top, 4, 1, QStringLiteral("货币类型："), {Cmbmoneytype, Btnmoneytype_set});
    place(top, 5, 0, QStringLiteral("责任部门："), {Cmbzrbm, Btnzrbm_set});
    place(top, 5, 1, QStringLiteral("责 任 人："), {Cmbzrr, Btnfzr_set});
    place(top, 6, 0, QStringLiteral("合同标的："), {Edthtbd});
    place(top, 6, 1, QStringLiteral("签订日期："), {DTqdrq});
    place(top, 7, 0, QStringLiteral("开始日期："), {DTStartDate});
    place(top, 7, 1, QStringLiteral("结束日期："), {DTEndDate});

    PageControl1 = named(new QTabWidget, "PageControl1");
    PageControl1->setDocumentMode(true);
    MeoZynr = named(new MemoEdit, "MeoZynr");
    MeoYcqk = named(new MemoEdit, "MeoYcqk");
    PageControl1->addTab(MeoZynr, QStringLiteral("合同主要内容"));
    PageControl1->addTab(MeoYcqk, QStringLiteral("合同异常情况"));
    auto *custom = new QWidget;
    auto *customGrid = new QGridLayout(custom);
    for (int i = 0; i < 6; ++i) {
        lblzdy[i] = new QLabel(QStringLiteral("自定义%1：").arg(i + 1));
        lblzdy[i]->setObjectName(QStringLiteral("lblzdy%1").arg(i + 1));
        Edtzdy[i] = new QLineEdit;
        Edtzdy[i]->setObjectName(QStringLiteral("Edtzdy%1").arg(i + 1));
        // Two custom fields per row: i = 3 lands on row 1, label in column 2 and edit in column 3.
        customGrid->addWidget(lblzdy[i], i / 2, (i % 2) * 2);
        customGrid->addWidget(Edtzdy[i], i / 2, (i % 2) * 2 + 1);
    }
    BtnEditzdy = named(new QPushButton(QStringLiteral("修改自定义信息")), "BtnEditzdy");
    // The caption button sits in row 3, column 3, under the last pair.
    customGrid->addWidget(BtnEditzdy, 3, 3, Qt::AlignRight);
    PageControl1->addTab(custom, QStringLiteral("自定义信息"));

    Edthtjf = buttonEdit("Edthtjf");
    Edthtjf->setToolTip(partnerHint);
    Edthtjffzr = lineEdit("Edthtjffzr");
    Edthtyf = buttonEdit("Edthtyf");
    Edthtyf->setToolTip(partnerHint);
    Edthtyffzr = lineEdit("Edthtyffzr");
    // A partner's usual full name, some sixteen characters, shows whole beside the button.
    for (ButtonEdit *partner : {Edthtjf, Edthtyf})
        partner->setMinimumWidth(partner->fontMetrics().horizontalAdvance(QString(16, QChar(0x4E2D))) +
                                 partner->sizeHint().height() + 8);
    Cmbhtzt = comboBox("Cmbhtzt");
    Edtdzht = lineEdit("Edtdzht");
    Btnaddfile =
        toolButton("Btnaddfile", QStringLiteral("添加文件"), style()->standardIcon(QStyle::SP_DirOpenIcon));
    Btnviewfile = toolButton("Btnviewfile", QStringLiteral("查看文件"),
                             style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Chkhtgd = named(new QCheckBox(QStringLiteral("合同已归档")), "Chkhtgd");
    Edtswht = lineEdit("Edtswht");
    Cmbywy = comboBox("Cmbywy", QStringLiteral("输入业务员的首拼快速定位"));
    Btnywy_set = toolButton("Btnywy_set", {});
    Edtbz = lineEdit("Edtbz");
    Edtlrr = lineEdit("Edtlrr");
    // Read-only: the entrant comes from the current operator in add mode or from the stored row.
    Edtlrr->setReadOnly(true);
    DTlrrq = datePicker("DTlrrq");
    Edtxgr = lineEdit("Edtxgr");
    // Read-only as well; modifyContract writes the current operator to xgr on save.
    Edtxgr->setReadOnly(true);
    DTxgrq = datePicker("DTxgrq");

    auto *bottom = new QGridLayout;
    place(bottom, 0, 0, QStringLiteral("合同甲方："), {Edthtjf}, true);
    place(bottom, 0, 1, QStringLiteral("甲方负责人："), {Edthtjffzr});
    place(bottom, 1, 0, QStringLiteral("合同乙方："), {Edthtyf}, true);
    place(bottom, 1, 1, QStringLiteral("乙方负责人："), {Edthtyffzr});
    place(bottom, 2, 0, QStringLiteral("合同状态："), {Cmbhtzt}, true);
    place(bottom, 2, 1, QStringLiteral("电子合同文件："), {Edtdzht, Btnaddfile, Btnviewfile});
    place(bottom, 3, 0, QStringLiteral("合同归档："), {Chkhtgd});
    place(bottom, 3, 1, QStringLiteral("实物合同位置："), {Edtswht});
    place(bottom, 4, 0, QStringLiteral("业 务 员："), {Cmbywy, Btnywy_set});
    place(bottom, 4, 1, QStringLiteral("备    注："), {Edtbz});
    place(bottom, 5, 0, QStringLiteral("录 入 人："), {Edtlrr});
    place(bottom, 5, 1, QStringLiteral("录入日期："), {DTlrrq});
    place(bottom, 6, 0, QStringLiteral("修 改 人："), {Edtxgr});
    place(bottom, 6, 1, QStringLiteral("修改日期："), {DTxgrq});

    BtnSave = named(new QPushButton(QStringLiteral("保存(&S)")), "BtnSave");
    BtnExit = named(new QPushButton(QStringLiteral("退出(&X)")), "BtnExit");
    // StepButtonRow creates the four step buttons through the pointers and lays them out with Save
    // and Exit.
    auto *buttons = StepButtonRow(style(), {&Btnfirst, &Btnpre, &Btnnext, &Btnlast}, {BtnSave, BtnExit});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    // Together with the FixedSize window flag, the dialog keeps the size its layout asks for.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmhtgl_add::connectPickers()
{
    // The right is read at the click; the flags tell the picker window whom to serve.
    connect(Edthtfl, &ButtonEdit::buttonClicked, this, [this] {
        ui::guarded([this] {
            if (CheckRight(QStringLiteral("base_htfl")))
                PickFromTree(NameTree::Htfl, HtflPickForHtgl, Edthtfl);
        });
    });
    connect(Edtssxm, &ButtonEdit::buttonClicked, this, [this] {
        ui::guarded([this] {
            if (CheckRight(QStringLiteral("base_xmgl")))
                PickFromTree(NameTree::Xmgl, XmglPickForHtgl, Edtssxm);
        });
    });
    // Builds one slot per party: partyA chooses party A's name box and contact box, otherwise
    // party B's, and tells the picker which party it serves.
    auto partnerPicker = [this](bool partyA) {
        return [this, partyA] {
            ui::guarded([&] {
                if (!CheckRight(QStringLiteral("base_wldwzl")))
                    return;
                // The flags are set before PickPartner opens the window that reads them.
                WldwzlPickMode = WldwzlPickForHtgl = true;
                WldwzlPickJf = partyA;
                QLineEdit *contact = partyA ? Edthtjffzr : Edthtyffzr;
                // The callback puts the chosen partner's lxr into that party's contact box.
                PickPartner(partyA ? Edthtjf : Edthtyf,
                            [contact](const QString &lxr) { contact->setText(lxr); });
            });
        };
    };
    connect(Edthtjf, &ButtonEdit::buttonClicked, this, partnerPicker(true));
    connect(Edthtyf, &ButtonEdit::buttonClicked, this, partnerPicker(false));
    // The code tables' lists check their right and raise their own picker flag.
    const QList<QPair<QToolButton *, const char *>> codePickers = {
        {Btnhtxs_set, "htxsset"},        {Btnzxfs_set, "htzxfsset"}, {Btnjsfs_set, "jsfsset"},
        {Btnmoneytype_set, "moneytypeset"}, {Btnzrbm_set, "departset"}, {Btnfzr_set, "zrrset"},
        {Btnywy_set, "ywyset"}};
    // These slots call the picker without a guard or a right check of their own here.
    for (const auto &[button, table] : codePickers)
        connect(button, &QToolButton::clicked, this, [table] { PickFromCodeTable(QLatin1String(table)); });
    // Editing the custom captions needs base_zdy_set; without it the click does nothing.
    connect(BtnEditzdy, &QPushButton::clicked, this, [] {
        ui::guarded([] {
            if (!CheckRight(QStringLiteral("base_zdy_set")))
                return;
            EditFieldCaptions();
        });
    });
}
