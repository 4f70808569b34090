/*
 * Edits three stored settings: the software name, the digit count for automatically generated
 * partner numbers, and whether contract and notice reminders show at start-up. FormShow loads them
 * from settings. BitBtn1Click checks the name and the width against the baseset column rules,
 * writes all three in one call, refreshes the main window title and accepts. The width box takes
 * only digits, through a validator and the form's key handling, and refills itself with 1 when it
 * is left blank.
 */
#include "system/systemset.h"

#include "core/columns.h"
#include "core/settings.h"
#include "frames/columnlimit.h"
#include "frames/mainhost.h"
#include "platform/ui/ui.h"
#include "platform/widgets/editorcolumn.h"
#include "platform/widgets/keys.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

Tfrmsystemset::Tfrmsystemset(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmsystemset"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    // A fixed-size dialog whose title bar offers only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    Edtsoftname = new QLineEdit(this);
    // Ties the box to the baseset.softname column rule, the same rule BitBtn1Click checks the name
    // against before saving.
    BindColumnLimit(Edtsoftname, QStringLiteral("baseset"), QStringLiteral("softname"));
    Edtsoftname->setObjectName(QStringLiteral("Edtsoftname"));
    Edtsoftname->setMinimumWidth(240);
    // Starts at 1, the same value wldwid_len_EdtExit puts back when the box is left blank.
    wldwid_len_Edt = new QLineEdit(QStringLiteral("1"), this);
    wldwid_len_Edt->setObjectName(QStringLiteral("wldwid_len_Edt"));
    MarkNotStored(wldwid_len_Edt);
    // Keys other than digits are dropped as they are pressed; pasted text is held to digits too.
    wldwid_len_Edt->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), wldwid_len_Edt));
    // The filter lets eventFilter see the box lose focus, which is when a blank entry is refilled.
    wldwid_len_Edt->installEventFilter(this);
    Chkhttx_alert = new QCheckBox(QStringLiteral("软件启动时显示合同及通知提醒"), this);
    Chkhttx_alert->setObjectName(QStringLiteral("Chkhttx_alert"));
    BitBtn1 = addButton(QStringLiteral("保存(&S)"), "BitBtn1");
    BitBtn2 = addButton(QStringLiteral("退出(&X)"), "BitBtn2");
    connect(BitBtn1, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmsystemset::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmsystemset::BitBtn2Click));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("软件名称设置："), this), 0, 0);
    grid->addWidget(Edtsoftname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("自动生成的往来单位编号位数："), this), 1, 0);
    grid->addWidget(wldwid_len_Edt, 1, 1);
    grid->addWidget(Chkhttx_alert, 2, 0, 1, 2);
    layOutAboveButtons(grid, {BitBtn1, BitBtn2});

    enterChain().add({Edtsoftname, wldwid_len_Edt, Chkhttx_alert, BitBtn1});
}

void Tfrmsystemset::FormShow()
{
    Edtsoftname->setText(settings::text(QStringLiteral("softname")));
    wldwid_len_Edt->setText(QString::number(settings::integer(QStringLiteral("wldwid_length"))));
    Chkhttx_alert->setChecked(settings::flag(QStringLiteral("httx_alert")));
}

bool Tfrmsystemset::wldwid_len_EdtKeyPress(QKeyEvent *event)
{
    return !typesOnly(*event, u"0123456789");
}

void Tfrmsystemset::wldwid_len_EdtExit()
{
    // Text of spaces counts as blank, so clearing the box and tabbing away leaves "1" in it rather
    // than nothing.
    if (wldwid_len_Edt->text().trimmed().isEmpty())
        wldwid_len_Edt->setText(QStringLiteral("1"));
}

bool Tfrmsystemset::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Characters other than digits never reach the box.
    if (control == wldwid_len_Edt && wldwid_len_EdtKeyPress(event))
        return true;
    return FormDialog::formKeyDown(control, event);
}

bool Tfrmsystemset::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wldwid_len_Edt && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost because the window was deactivated or a popup opened does not count as
        // leaving the box, so switching to another program does not refill it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            wldwid_len_EdtExit();
    }
    // The event is passed on in every case, so the base class still sees the focus change.
    return FormDialog::eventFilter(watched, event);
}

void Tfrmsystemset::BitBtn1Click()
{
    const QString name = Edtsoftname->text().trimmed();
    // Shows the message and puts focus back on the offending box; it returns void, so "return
    // refuse(...)" both reports and ends the handler.
    auto refuse = [](const QString &text, QLineEdit *box) {
        ui::messageBox(text, QStringLiteral("提醒"), ui::Icon::Information);
        box->setFocus();
    };
    // The name is checked after trimming, so the value tested is the same one that is later
    // written.
    if (!KeepsText(ColumnRuleOf(QStringLiteral("baseset"), QStringLiteral("softname")),
                   ColumnProperty::Required, name))
        return refuse(QStringLiteral("软件名称不能为空！"), Edtsoftname);
    // Digits only reach the box, but a long run of them must not wrap round to a small width.
    const ColumnRule &widthRule = ColumnRuleOf(QStringLiteral("baseset"), QStringLiteral("wldwid_length"));
    const QString widthText = wldwid_len_Edt->text().trimmed();
    // Blank text parses as width 0 and meets the minimum check. For "5", fits is true and width is
    // 5. For a run of 20 nines, toULongLong overflows and sets fits to false, so the second
    // refusal fires.
    bool fits = widthText.isEmpty();
    const qulonglong width = fits ? 0 : widthText.toULongLong(&fits);
    // Below the rule's minimum, the message ("the width cannot be zero") also quotes the allowed
    // range from the rule.
    if (fits && qint64(width) < widthRule.minimum)
        return refuse(QStringLiteral("往来单位编号位数不能为零，应为%1到%2位！")
                          .arg(widthRule.minimum)
                          .arg(widthRule.maximum),
                      wldwid_len_Edt);
    // Text that failed to parse, or any width above the rule's maximum, is refused with the
    // maximum quoted.
    if (!fits || width > qulonglong(widthRule.maximum))
        return refuse(QStringLiteral("往来单位编号位数最多只能为%1位！").arg(widthRule.maximum),
                      wldwid_len_Edt);

    // Writes the trimmed name and the parsed width, not the raw box text.
    settings::write({{QStringLiteral("softname"), name},
                     {QStringLiteral("wldwid_length"), qint64(width)},
                     {QStringLiteral("httx_alert"), Chkhttx_alert->isChecked()}});
    ui::messageBox(QStringLiteral("系统参数保存成功！"), QStringLiteral("提示"), ui::Icon::Information);
    // The main window title is rebuilt from settings only when a main host exists.
    if (MainHost *main = mainHost())
        main->setMainTitle(settings::programTitle());
    accept();
}

void Tfrmsystemset::BitBtn2Click()
{
    // Leaves without writing anything.
    close();
}
