/*
 * Edits one ybqh row, either a new one or the current row of DM->FDQuery8, as YbqhAddMode says;
 * the opener sets that flag before exec. formShow titles the window and, in edit mode, copies the
 * current row into the four boxes. SaveBtnClick requires a province and a city and refuses a
 * province and city pair already in the table, found by a count on DM->FDQuery9. It then posts
 * through store. After an add the boxes clear for another entry; after an edit the window closes.
 */
#include "tools/ybqhinfo_add.h"

#include "core/lzdata.h"
#include "frames/columnlimit.h"
#include "frames/recordform.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmybqhinfo_add::Tfrmybqhinfo_add(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmybqhinfo_add"));
    setWindowFlags(FixedSize);

    // Each box is tied to the limit of its ybqh column.
    auto edit = [this](const char *name, const char *column) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        BindColumnLimit(e, QStringLiteral("ybqh"), QLatin1String(column));
        return e;
    };
    ShengEdt = edit("ShengEdt", "province");
    CityEdt = edit("CityEdt", "city");
    QuhaoEdt = edit("QuhaoEdt", "tel_id");
    YoubianEdt = edit("YoubianEdt", "post_id");
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("省份："), this), 0, 0);
    grid->addWidget(ShengEdt, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("城市："), this), 0, 2);
    grid->addWidget(CityEdt, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("区号："), this), 1, 0);
    grid->addWidget(QuhaoEdt, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("邮编："), this), 1, 2);
    grid->addWidget(YoubianEdt, 1, 3);

    SaveBtn = addButton(QStringLiteral("保存(&S)"), "SaveBtn");
    BitBtn2 = addButton(QStringLiteral("取消(&C)"), "BitBtn2");
    connect(SaveBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmybqhinfo_add::SaveBtnClick));
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmybqhinfo_add::BitBtn2Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    // The form's size at the least, grown to what the system font needs.
    setMinimumSize(446, 144);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // its size is known before it is shown, so that it opens centred

    // Tab moves through the boxes and then the two buttons, in this order.
    const QList<QWidget *> order{ShengEdt, CityEdt, QuhaoEdt, YoubianEdt, SaveBtn, BitBtn2};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The enter chain leaves out the last item, the cancel button.
    enterChain().add(order.mid(0, order.size() - 1));
}

void Tfrmybqhinfo_add::formShow()
{
    // The mode is read on each show, and the title is set only here.
    if (YbqhAddMode) {
        setWindowTitle(QStringLiteral("新增邮编区号"));
    } else {
        setWindowTitle(QStringLiteral("修改邮编区号"));
        // Edit mode starts from the list's current row.
        Query *list = DM->FDQuery8;
        ShengEdt->setText(list->field(QStringLiteral("province")).asString());
        CityEdt->setText(list->field(QStringLiteral("city")).asString());
        QuhaoEdt->setText(list->field(QStringLiteral("tel_id")).asString());
        YoubianEdt->setText(list->field(QStringLiteral("post_id")).asString());
    }
    ShengEdt->setFocus();
}

// Warning icon for duplicates, information icon for missing fields.
void Tfrmybqhinfo_add::refuse(const QString &text, const QString &caption, bool warning)
{
    ui::messageBox(text, caption, warning ? ui::Icon::Warning : ui::Icon::Information);
}

bool Tfrmybqhinfo_add::isDuplicate(const QString &province, const QString &city) const
{
    // The count runs on FDQuery9, not on FDQuery8, which holds the list and the row being edited.
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as Yb_Count from ybqh where "));
    q->addSql(QStringLiteral("province=:province and "));
    q->addSql(QStringLiteral("city=:city"));
    // Bound values are compared exactly; the callers pass trimmed text.
    q->bindValue(QStringLiteral("province"), province);
    q->bindValue(QStringLiteral("city"), city);
    q->open();
    return q->field(QStringLiteral("Yb_Count")).asInteger() > 0;
}

void Tfrmybqhinfo_add::store(const QString &province, const QString &city, bool append)
{
    Query *list = DM->FDQuery8;
    // The append flag chooses between adding a new row (add mode) and changing the current one
    // (edit mode).
    PostRecord(list, append, [&] {
        list->field(QStringLiteral("province")).setAsString(province);
        list->field(QStringLiteral("city")).setAsString(city);
        // Area and postal codes are stored trimmed and may be empty; only province and city are
        // required.
        list->field(QStringLiteral("tel_id")).setAsString(QuhaoEdt->text().trimmed());
        list->field(QStringLiteral("post_id")).setAsString(YoubianEdt->text().trimmed());
    });
}

void Tfrmybqhinfo_add::SaveBtnClick()
{
    const QString province = ShengEdt->text().trimmed();
    const QString city = CityEdt->text().trimmed();
    if (province.isEmpty()) {
        refuse(QStringLiteral("请填写省份名称！"), QStringLiteral("提示"), false);
        ShengEdt->setFocus();
        return;
    }
    if (city.isEmpty()) {
        refuse(QStringLiteral("请填写城市名称！"), QStringLiteral("提示"), false);
        CityEdt->setFocus();
        return;
    }
    Query *list = DM->FDQuery8;
    // In add mode a pair already in the table is refused, and each successful save leaves the form
    // open, cleared, for the next entry.
    if (YbqhAddMode) {
        if (isDuplicate(province, city)) {
            refuse(QStringLiteral("要保存的省份和城市名与数据库中已有记录重复！"), QStringLiteral("记录重复"),
                   true);
            ShengEdt->setFocus();
            return;
        }
        store(province, city, true);
        ui::messageBox(QStringLiteral("保存成功！"), QStringLiteral("成功"), ui::Icon::Information);
        for (QLineEdit *e : {ShengEdt, CityEdt, QuhaoEdt, YoubianEdt})
            e->clear();
        ShengEdt->setFocus();
        return;
    }
    // An edit that keeps its province and city would find itself in the count. Editing only the
    // postal code of the row (A, B) would count 1 and be refused, so the check is skipped when the
    // pair is unchanged.
    const bool unchanged = province == list->field(QStringLiteral("province")).asString() &&
                           city == list->field(QStringLiteral("city")).asString();
    if (!unchanged && isDuplicate(province, city)) {
        refuse(QStringLiteral("修改后的省份和城市名与数据库中已有记录重复！"), QStringLiteral("记录重复"),
               true);
        ShengEdt->setFocus();
        return;
    }
    store(province, city, false);
    ui::messageBox(QStringLiteral("保存成功！"), QStringLiteral("成功"), ui::Icon::Information);
    // After an edit the window closes.
    close();
}

void Tfrmybqhinfo_add::BitBtn2Click()
{
    close();
}

void Tfrmybqhinfo_add::formClose()
{
    // Closes the query that isDuplicate leaves open, if there is one.
    if (DM->FDQuery9->active())
        DM->FDQuery9->close();
}
