/*
 * Edits the company's four values in the settings row, in one fixed-size dialog built from the
 * kBoxes table. The constructor, FormShow and SureBtnClick all walk the same rows in the same
 * order. Each row ties a member edit box to its object name, label and settings column. FormShow
 * fills the boxes from settings. SureBtnClick writes all four trimmed values in one call and then
 * refreshes the main window's title.
 */
#include "refdata/gsxx.h"

#include "core/settings.h"
#include "frames/columnlimit.h"
#include "frames/mainhost.h"
#include "platform/ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// The pointer to member lets one loop create, fill and read the named member edit boxes.
struct Box {
    QLineEdit *Tfrmgsxx::*edit;
    const char *name;
    const char *label;
    const char *column;
};

const Box kBoxes[] = {
    {&Tfrmgsxx::GsNameEdt, "GsNameEdt", "公司名称：", "gs_name"},
    {&Tfrmgsxx::FrEdt, "FrEdt", "法人代表：", "gs_fr"},
    {&Tfrmgsxx::PhoneEdt, "PhoneEdt", "联系电话：", "gs_dh"},
    {&Tfrmgsxx::AddressEdt, "AddressEdt", "公司地址：", "gs_dz"},
};

} // namespace

Tfrmgsxx::Tfrmgsxx(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmgsxx"));
    setWindowTitle(QStringLiteral("公司信息修改"));
    setWindowFlags(FixedSize);
    auto *grid = new QGridLayout;
    for (int i = 0; i < int(std::size(kBoxes)); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(kBoxes[i].name));
        edit->setMinimumWidth(280);
        // The box's input length follows the matching column of the baseset table.
        BindColumnLimit(edit, QStringLiteral("baseset"), QLatin1String(kBoxes[i].column));
        // This stores the new box in its named member, so GsNameEdt and the others are set once
        // the constructor finishes.
        this->*kBoxes[i].edit = edit;
        grid->addWidget(new QLabel(QString::fromUtf8(kBoxes[i].label), this), i, 0);
        grid->addWidget(edit, i, 1);
    }
    SureBtn = addButton(QStringLiteral("确定(&O)"), "SureBtn");
    CancelBtn = addButton(QStringLiteral("取消(&C)"), "CancelBtn");
    connect(SureBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmgsxx::SureBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmgsxx::CancelBtnClick);
    layOutAboveButtons(grid, {SureBtn, CancelBtn});
    // Pressing Enter moves through the boxes in table order and ends on the OK button.
    enterChain().add({GsNameEdt, FrEdt, PhoneEdt, AddressEdt, SureBtn});
}

void Tfrmgsxx::FormShow()
{
    for (const Box &box : kBoxes)
        (this->*box.edit)->setText(settings::text(QLatin1String(box.column)));
}

void Tfrmgsxx::SureBtnClick()
{
    // Only the company name is required. The other three may be left empty, and then they are
    // saved as empty text.
    if (GsNameEdt->text().trimmed().isEmpty()) {
        ui::messageBox(QStringLiteral("请输入公司名称！"), QStringLiteral("提醒"), ui::Icon::Warning);
        GsNameEdt->setFocus();
        return;
    }
    QList<std::pair<QString, QVariant>> values;
    for (const Box &box : kBoxes)
        values.append({QLatin1String(box.column), (this->*box.edit)->text().trimmed()});
    settings::write(values);
    ui::messageBox(QStringLiteral("公司信息修改成功！"), QStringLiteral("成功"), ui::Icon::Information);
    // The program title is read again after the write, since it comes from settings. This step is
    // skipped when there is no main host.
    if (MainHost *main = mainHost())
        main->setMainTitle(settings::programTitle());
    accept();
}
