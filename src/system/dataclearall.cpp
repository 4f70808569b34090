/*
 * Shows one checkbox per Steps entry, plus a from and to date picker for each dated entry. On
 * confirmation it runs each ticked delete through DM->FDQuery9 inside one transaction. The first
 * DatedCount entries of Steps are the dated ones, and From[i] and To[i] share their step's index,
 * so dated steps must stay at the front of the table. After the commit, each ticked step that
 * names a tree raises a TreeNotice for it, and the main window, if there is one, is refreshed.
 */
#include "system/dataclearall.h"

#include "core/lzdata.h"
#include "frames/mainhost.h"
#include "frames/treenotice.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// One row of the clearing table: checkbox object name, picker stem, checkbox caption, delete
// statement and tree name.
struct Step {
    const char *check;
    const char *picker; // stem of the date pickers; nullptr for the undated steps
    const char *caption;
    // For dated steps the text stops at the date column, and BitBtn1Click appends the between
    // clause.
    const char *statement;
    const char *tree; // the name tree whose rows the step deletes; nullptr for the other steps
};

// Order matters: entries 0 to 6 have pickers and fill From and To, and no index at or past
// DatedCount is used with those arrays.
const Step Steps[Tfrmdataclearall::StepCount] = {
    {"Chkhtsfk", "Chksfk", "清除合同收付款数据", "delete from sfkjl where sfrq ", nullptr},
    {"Chkhtzx", "Chkhtzx", "清除合同执行数据", "delete from htzxqk where rq ", nullptr},
    {"Chkhtbg", "Chkhtbg", "清除合同变更数据", "delete from htbgqk where bgrq ", nullptr},
    {"Chkhtwy", "Chkhtwy", "清除合同违约数据     ", "delete from htwyqk where wyksrq ", nullptr},
    {"Chkhtsp", "Chkhtsp", "清除合同索赔数据", "delete from htspqk where sprq ", nullptr},
    {"Chktongzhi", "Chktongzhi", "清除通知数据 ", "delete from tongzhi where kstx_date ", nullptr},
    {"Chkhtinfo", "Chkhtinfo", "清除合同数据", "delete from pactinfo where htqdrq ", nullptr},
    {"Chkwldwzl", nullptr, "清除往来单位数据", "delete from wldwzl", nullptr},
    {"Chkwldwfl", nullptr, "清除往来单位分类", "delete from dwfl where pid>=0", "dwfl"},
    {"Chkhtfl", nullptr, "清除合同分类", "delete from htfl where pid>=0", "htfl"},
    {"Chkssxm", nullptr, "清除所属项目数据", "delete from xmgl where pid>=0", "xmgl"},
    {"Chkzrbm", nullptr, "清除责任部门数据", "delete from departset", nullptr},
    {"Chkzrr", nullptr, "清除责任人数据", "delete from zrrset", nullptr},
    {"Chkywy", nullptr, "清除业务员数据", "delete from ywyset", nullptr},
};

} // namespace

Tfrmdataclearall::Tfrmdataclearall(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmdataclearall"));
    setWindowTitle(QStringLiteral("数据初始化"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout;
    for (int i = 0; i < StepCount; ++i) {
        const Step &s = Steps[i];
        Checks[i] = new QCheckBox(QString::fromUtf8(s.caption), this);
        Checks[i]->setObjectName(QString::fromLatin1(s.check));
        grid->addWidget(Checks[i], i, 0);
        // Undated steps get only the checkbox; From and To hold just DatedCount slots.
        if (!s.picker)
            continue;
        auto picker = [this](const QString &name) {
            auto *edit = new QDateEdit(this);
            edit->setObjectName(name);
            edit->setCalendarPopup(true);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            return edit;
        };
        // Picker names join the stem with _DT1 and _DT2. For example, the first step gets
        // "Chksfk_DT1" while its checkbox is named Chkhtsfk.
        From[i] = picker(QString::fromLatin1(s.picker) + QStringLiteral("_DT1"));
        To[i] = picker(QString::fromLatin1(s.picker) + QStringLiteral("_DT2"));
        grid->addWidget(new QLabel(QStringLiteral("从："), this), i, 1);
        grid->addWidget(From[i], i, 2);
        grid->addWidget(new QLabel(QStringLiteral("到"), this), i, 3);
        grid->addWidget(To[i], i, 4);
    }
    auto *note = new QLabel(QStringLiteral("提示：数据清除前，最好先备份一下数据，以免误删数据！"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    BitBtn1 = addButton(QStringLiteral("数据清除(&C)"), "BitBtn1");
    BitBtn3 = addButton(QStringLiteral("反选(&S)"), "BitBtn3");
    BitBtn2 = addButton(QStringLiteral("取消退出(&X)"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdataclearall::BitBtn1Click));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdataclearall::BitBtn3Click));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdataclearall::BitBtn2Click));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmdataclearall::FormShow()
{
    const QDate today = ui::today();
    for (int i = 0; i < DatedCount; ++i) {
        // Each dated range is reset on every show to the thirty days ending today.
        From[i]->setDate(today.addDays(-30));
        To[i]->setDate(today);
    }
}

void Tfrmdataclearall::BitBtn3Click()
{
    // Inverts every box, ticked or not.
    for (QCheckBox *box : Checks)
        box->setChecked(!box->isChecked());
}

void Tfrmdataclearall::BitBtn1Click()
{
    if (ui::messageBox(QStringLiteral("确实要将上述选定的数据清除吗？"), QStringLiteral("提示"),
                       ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    {
        // Every ticked deletion or none: leaving this block by an error rolls all back.
        Transaction transaction(*DM->FDCon1);
        ui::HourGlass hourGlass;
        // The bar counts every step, ticked or not, so it reaches StepCount either way.
        ProgressBar1->setRange(0, StepCount);
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        // Lets the newly shown bar paint before the deletes start, with user input held back.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Query *q = DM->FDQuery9;
        for (int i = 0; i < StepCount; ++i) {
            if (Checks[i]->isChecked()) {
                q->close();
                q->clearSql();
                q->addSql(QString::fromLatin1(Steps[i].statement));
                // The first step becomes "delete from sfkjl where sfrq between :fromdate and
                // :todate". Both bounds are inclusive and bound as yyyy-MM-dd text; a from date
                // later than the to date matches no rows.
                if (i < DatedCount) {
                    q->addSql(QStringLiteral("between :fromdate "));
                    q->addSql(QStringLiteral("and :todate"));
                    q->bindValue(QStringLiteral("fromdate"),
                                 From[i]->date().toString(QStringLiteral("yyyy-MM-dd")));
                    q->bindValue(QStringLiteral("todate"),
                                 To[i]->date().toString(QStringLiteral("yyyy-MM-dd")));
                }
                q->execSQL();
            }
            ProgressBar1->setValue(i + 1);
        }
        transaction.commit();
    }
    // Tree notices are raised only after the commit, so a failure, which leaves the block by an
    // exception, raises none.
    for (int i = 0; i < StepCount; ++i)
        if (Checks[i]->isChecked() && Steps[i].tree)
            TreeNotice::raise(QLatin1String(Steps[i].tree));
    ui::messageBox(QStringLiteral("数据清除成功！"), QStringLiteral("提示"), ui::Icon::Information);
    // When mainHost() returns null, no refresh is made.
    if (MainHost *main = mainHost())
        main->pop_RefreshClick();
    accept();
}

void Tfrmdataclearall::BitBtn2Click()
{
    close();
}

void Tfrmdataclearall::FormClose()
{
    DM->FDQuery9->close();
}
