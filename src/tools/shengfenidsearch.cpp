/*
 * A dialog that takes an ID number, decodes it with ParseIDNum and fills six read-only boxes with
 * its kind, region code, region name, birth date, sex and check result. Construction loads the
 * region table through FormCreate, replacing the process-wide table each time the window is built.
 * The query button and Enter in the number box both run BtnokClick. A number that fails to parse
 * brings up a message and clears the results.
 */
#include "tools/shengfenidsearch.h"

#include "platform/ui/ui.h"
#include "tools/ascidnum.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace
{

// Letters are shown and kept in upper case as they are typed.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Never rejects anything; it only upper-cases, so a typed 'x' shows and is parsed as 'X'. The
    // length limit comes from setMaxLength.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

Tfrmshengfenidsearch::Tfrmshengfenidsearch(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmshengfenidsearch"));
    setWindowTitle(QStringLiteral("身份证号码查询"));
    setWindowFlags(FixedSize);

    leIDNum = new QLineEdit(this);
    leIDNum->setObjectName(QStringLiteral("leIDNum"));
    // Eighteen is the longer of the two accepted lengths, so a 15-character number still fits.
    leIDNum->setMaxLength(18);
    leIDNum->setValidator(new UpperCaseValidator(leIDNum));
    auto *numLabel = new QLabel(QStringLiteral("请输入15位或18位身份证号码"), this);
    numLabel->setBuddy(leIDNum);

    auto *box = new QGroupBox(QStringLiteral("身份证号码信息"), this);
    auto *form = new QFormLayout(box);
    // Builds one labelled, read-only result box in the group's form layout and returns it for the
    // matching member.
    auto result = [&](const char *name, const QString &label) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        edit->setMinimumWidth(200);
        form->addRow(label, edit);
        return edit;
    };
    leIDNumType = result("leIDNumType", QStringLiteral("类型"));
    leRegionCode = result("leRegionCode", QStringLiteral("地区代码"));
    leRegionStr = result("leRegionStr", QStringLiteral("地区名称"));
    leBirthday = result("leBirthday", QStringLiteral("生日"));
    leSex = result("leSex", QStringLiteral("性别"));
    leChecksum = result("leChecksum", QStringLiteral("校验"));

    Btnok = addButton(QStringLiteral("查询(&S)"), "Btnok");
    Btnclose = addButton(QStringLiteral("取消(&C)"), "Btnclose");
    connect(Btnok, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmshengfenidsearch::BtnokClick));
    connect(Btnclose, &QPushButton::clicked, this, &Tfrmshengfenidsearch::BtncloseClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btnok);
    buttons->addWidget(Btnclose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(numLabel);
    layout->addWidget(leIDNum);
    layout->addWidget(box);
    layout->addLayout(buttons);
    // The form's size at the least, grown to what the system font needs.
    setMinimumWidth(297);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize(); // its size is known before it is shown, so that it opens centred
    leIDNum->setFocus();

    // Runs at construction, so the region file is read again each time the window is built.
    FormCreate();
}

void Tfrmshengfenidsearch::FormCreate()
{
    // If loading fails, LoadRegionCodeTransFile has already emptied the table. The window still
    // opens, and every region name then shows as unknown.
    if (!LoadRegionCodeTrans(QDir(ui::applicationDir()).filePath(QStringLiteral("regioncode.dat"))))
        ui::messageBox(QStringLiteral("找不到身份证数据文件。"), ui::applicationTitle(), ui::Icon::None);
}

void Tfrmshengfenidsearch::clearResults()
{
    for (QLineEdit *edit : {leIDNumType, leRegionCode, leRegionStr, leBirthday, leSex, leChecksum})
        edit->clear();
}

void Tfrmshengfenidsearch::BtnokClick()
{
    TIDNumInfo info;
    // Today comes from ui::today, so a birth date later than that is refused.
    if (!ParseIDNum(leIDNum->text(), info, ui::today())) {
        ui::messageBox(QStringLiteral("输入的身份证号码不正确！"), QStringLiteral("提示"),
                       ui::Icon::Information);
        // Clears the boxes so the results of an earlier number are not left next to a rejected
        // one.
        clearResults();
        return;
    }
    leIDNumType->setText(info.IDNumType == idnum15 ? QStringLiteral("15位号码") : QStringLiteral("18位号码"));
    leRegionCode->setText(info.RegionCode);
    // "未知" (unknown) appears when the code's province is not in the table.
    leRegionStr->setText(GetIDNumRegionStr(info) ? info.RegionStr : QStringLiteral("未知"));
    const QDate &d = info.BirthDay;
    // The year is padded to four digits, while month and day are not: 1985-03-12 shows as
    // "1985年3月12日".
    leBirthday->setText(
        QStringLiteral("%1年%2月%3日").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month()).arg(d.day()));
    leSex->setText(info.Sex == sexMale     ? QStringLiteral("男")
                   : info.Sex == sexFemale ? QStringLiteral("女")
                                           : QStringLiteral("未知"));
    // An 18-character number that reached this line passed its check, because ParseIDNum returns
    // false on a mismatch.
    leChecksum->setText(info.IDNumType == idnum15 ? QStringLiteral("无校验") : QStringLiteral("校验正确"));
}

void Tfrmshengfenidsearch::BtncloseClick()
{
    close();
}

bool Tfrmshengfenidsearch::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter in the number box runs the query and is consumed; other keys go to the base class.
    if (control == leIDNum && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ui::guarded([this] { BtnokClick(); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}
