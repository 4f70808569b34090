/*
 * Lets the user choose which columns of the pactinfo grid are shown, by moving entries between a
 * shown list (ListBox1) and a hidden list (CheckList) and then saving the split into the fieldshow
 * table's is_show flag. FormShow fills both lists from fieldshow. The arrow buttons, the
 * double-click and the context menu only move entries in memory, so nothing reaches the database
 * until Btnok. Btnok rewrites every entry's flag inside one transaction and then asks the main
 * host to reload its grid. Reading and saving both use the scratch query DM->FDQuery9, which
 * FormClose closes again.
 */
#include "system/fieldviewset.h"

#include "core/lzdata.h"
#include "frames/mainhost.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The field name rides in Qt::UserRole, so moving and saving an entry never depend on its caption
// text.
QListWidgetItem *entry(const QString &caption, const QString &field)
{
    auto *item = new QListWidgetItem(caption);
    item->setData(Qt::UserRole, field);
    return item;
}

// Hidden-side entries get a checkbox, starting unchecked, because BitBtn1 moves checked entries
// rather than selected ones.
QListWidgetItem *checkEntry(const QString &caption, const QString &field)
{
    QListWidgetItem *item = entry(caption, field);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void noHiddenFields()
{
    ui::messageBox(QStringLiteral("没有待选的不显示字段！"), QStringLiteral("提示"), ui::Icon::Information);
}

} // namespace

Tfrmfieldviewset::Tfrmfieldviewset(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmfieldviewset"));
    setWindowTitle(QStringLiteral("表格显示字段设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Extended selection matters because BitBtn2 moves every selected row at once, not just the
    // current one.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setToolTip(QStringLiteral("双击移除已显示的字段\n可按Shift或Ctrl键配合鼠标进行连续选取"));
    CheckList = new QListWidget(this);
    CheckList->setObjectName(QStringLiteral("CheckList"));
    CheckList->setToolTip(QStringLiteral("鼠标右键，可弹出高级菜单"));
    for (QListWidget *list : {ListBox1, CheckList})
        list->setFixedSize(180, 320);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *selectAll = PopupMenu1->addAction(QStringLiteral("全部选中"));
    selectAll->setObjectName(QStringLiteral("SubMenu_Select_all"));
    QAction *unselectAll = PopupMenu1->addAction(QStringLiteral("全部取消"));
    unselectAll->setObjectName(QStringLiteral("SubMenu_UnSelect_all"));
    CheckList->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a list widget the requested point is relative to the viewport, so it is mapped from the
    // viewport to global coordinates before popup, which expects screen coordinates.
    connect(CheckList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(CheckList->viewport()->mapToGlobal(at)); });
    connect(selectAll, &QAction::triggered, this,
            ui::guardedCall(this, &Tfrmfieldviewset::SubMenu_Select_allClick));
    connect(unselectAll, &QAction::triggered, this,
            ui::guardedCall(this, &Tfrmfieldviewset::SubMenu_UnSelect_allClick));
    // A double-click goes through BitBtn2Click, which moves every selected entry; the
    // double-clicked entry is among them once the click has selected it.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this] { ui::guarded([this] { ListBox1DblClick(); }); });

    BitBtn2 = addButton(QStringLiteral(">>"), "BitBtn2");
    BitBtn2->setToolTip(QStringLiteral("移除已显示的字段，移除后该字段将在表格中不显示"));
    BitBtn1 = addButton(QStringLiteral("<<"), "BitBtn1");
    BitBtn1->setToolTip(QStringLiteral("移除不显示的字段，移除后该字段将在表格中显示"));
    Btnok = addButton(QStringLiteral("确定(&O)"), "Btnok");
    Btnclose = addButton(QStringLiteral("取消(&C)"), "Btnclose");
    connect(BitBtn1, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmfieldviewset::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmfieldviewset::BitBtn2Click));
    connect(Btnok, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmfieldviewset::BtnokClick));
    connect(Btnclose, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmfieldviewset::BtncloseClick));

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(BitBtn2);
    moves->addWidget(BitBtn1);
    moves->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("已显示的字段："), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("不显示的字段："), this), 0, 2);
    grid->addWidget(ListBox1, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(CheckList, 1, 2);
    layOutAboveButtons(grid, {Btnok, Btnclose});
}

void Tfrmfieldviewset::FormShow()
{
    Query *q = DM->FDQuery9;
    // The loop runs twice: shown=1 fills ListBox1, then shown=0 fills CheckList. Each pass reopens
    // the same query with the flag spliced into the SQL, and ordering by id keeps the stored
    // column order.
    for (int shown = 1; shown >= 0; --shown) {
        QListWidget *list = shown ? ListBox1 : CheckList;
        list->clear();
        q->close();
        q->clearSql();
        q->addSql(
            QStringLiteral("select f_name, field_name from fieldshow where is_show=%1 and ").arg(shown));
        q->addSql(QStringLiteral("table_name='pactinfo' order by id"));
        q->open();
        for (q->first(); !q->eof(); q->next()) {
            const QString caption = q->field(QStringLiteral("f_name")).asString();
            const QString field = q->field(QStringLiteral("field_name")).asString();
            list->addItem(shown ? entry(caption, field) : checkEntry(caption, field));
        }
    }
    // The query is closed after the second pass, so the scratch query is not left open while the
    // window is in use.
    q->close();
}

void Tfrmfieldviewset::BitBtn2Click()
{
    // Only an empty list gets a message; with entries present but none selected, the loop below
    // moves nothing and says nothing.
    if (ListBox1->count() == 0) {
        ui::messageBox(QStringLiteral("没有选择已显示的字段！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        return;
    }
    // The index advances only past kept entries, because takeItem shifts the next entry into slot
    // i. Example: A, B(selected), C gives i=0, A is kept, i=1; B is taken, C is now at 1 and is
    // checked next.
    for (int i = 0; i < ListBox1->count();) {
        QListWidgetItem *item = ListBox1->item(i);
        if (!item->isSelected()) {
            ++i;
            continue;
        }
        CheckList->addItem(checkEntry(item->text(), item->data(Qt::UserRole).toString()));
        // takeItem hands the item back to the caller, so it is deleted here once its caption and
        // field have been copied into CheckList.
        delete ListBox1->takeItem(i);
    }
}

void Tfrmfieldviewset::ListBox1DblClick()
{
    BitBtn2Click();
}

void Tfrmfieldviewset::BitBtn1Click()
{
    if (CheckList->count() == 0)
        return noHiddenFields();
    // Walking from the end means takeItem never shifts an entry that is still to be visited.
    // Checked entries therefore land in ListBox1 in reverse order: with X at 1 and Y at 3 checked,
    // Y is appended first, then X.
    for (int i = CheckList->count() - 1; i >= 0; --i) {
        QListWidgetItem *item = CheckList->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        ListBox1->addItem(entry(item->text(), item->data(Qt::UserRole).toString()));
        delete CheckList->takeItem(i);
    }
}

void Tfrmfieldviewset::SubMenu_Select_allClick()
{
    if (CheckList->count() == 0)
        return noHiddenFields();
    // These menu actions only set check marks; entries move only when BitBtn1 is pressed
    // afterwards.
    for (int i = 0; i < CheckList->count(); ++i)
        CheckList->item(i)->setCheckState(Qt::Checked);
}

void Tfrmfieldviewset::SubMenu_UnSelect_allClick()
{
    if (CheckList->count() == 0)
        return noHiddenFields();
    for (int i = 0; i < CheckList->count(); ++i)
        CheckList->item(i)->setCheckState(Qt::Unchecked);
}

void Tfrmfieldviewset::BtnokClick()
{
    {
        // The inner block limits the hourglass and the transaction to the writes, so both have
        // ended before the success message is shown.
        ui::HourGlass hourGlass;
        Transaction transaction(*DM->FDCon1);
        Query *q = DM->FDQuery9;
        // By field name, not caption: two columns may carry the same caption.
        auto store = [q](QListWidget *list, int shown) {
            for (int i = 0; i < list->count(); ++i) {
                q->close();
                q->clearSql();
                // One update runs per entry. The flag is spliced into the text, while the field
                // name is bound as a parameter.
                q->addSql(QStringLiteral("update fieldshow set is_show=%1 where ").arg(shown));
                q->addSql(QStringLiteral("field_name=:field and "));
                q->addSql(QStringLiteral("table_name='pactinfo'"));
                q->bindValue(QStringLiteral("field"), list->item(i)->data(Qt::UserRole).toString());
                q->execSQL();
            }
        };
        // Every entry in both lists is written, including the ones that never moved, so the table
        // ends up matching the two lists exactly.
        store(ListBox1, 1);
        store(CheckList, 0);
        transaction.commit();
    }
    ui::messageBox(QStringLiteral("表格显示字段显示设置成功！"), QStringLiteral("提示"),
                   ui::Icon::Information);
    // The grid is reloaded only when mainHost returns a host; a null result skips the reload but
    // the dialog still closes.
    if (MainHost *main = mainHost())
        main->LoadGirdView();
    accept();
}

void Tfrmfieldviewset::BtncloseClick()
{
    close();
}

void Tfrmfieldviewset::FormClose()
{
    // Closing the scratch query here covers the case where the window is closed after FormShow
    // without saving.
    DM->FDQuery9->close();
}
