/*
 * Replaces the program's database file with a chosen backup. The user picks a .bak file.
 * BackBtnClick checks its name, asks RestoreObstacle whether the present data holds anything a
 * restore would refuse, and puts that into the confirmation. It then calls RestoreDatabase with
 * the live connection, the chosen file, the database path and a copy name in the backup folder.
 * Success tells where that copy went and ends the application; a failure re-enables the dialog and
 * reports.
 */
#include "system/datarestore.h"

#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The same backup folder that the backup dialog offers by default under the application directory.
QString backupFolder()
{
    return QDir(ui::applicationDir()).filePath(QStringLiteral("backup"));
}

} // namespace

Tfrmdatarestore::Tfrmdatarestore(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmdatarestore"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    RestorePathEdt = new QLineEdit(this);
    RestorePathEdt->setObjectName(QStringLiteral("RestorePathEdt"));
    // Read-only: only the file picker fills it.
    RestorePathEdt->setReadOnly(true);
    RestorePathEdt->setMinimumWidth(360);
    PathSearchBtn = new QToolButton(this);
    PathSearchBtn->setObjectName(QStringLiteral("PathSearchBtn"));
    PathSearchBtn->setText(QStringLiteral("..."));
    PathSearchBtn->setToolTip(QStringLiteral("选择备份数据存放位置"));
    auto *warning =
        new QLabel(QStringLiteral("数据恢复是不可逆的，请谨慎操作！恢复前，软件将自动备份一次数据。"), this);
    warning->setObjectName(QStringLiteral("Label2"));
    warning->setStyleSheet(QStringLiteral("color: red"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    BackBtn = new QPushButton(QStringLiteral("恢复(&R)"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(PathSearchBtn, &QToolButton::clicked, this,
            ui::guardedCall(this, &Tfrmdatarestore::PathSearchBtnClick));
    connect(BackBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdatarestore::BackBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(RestorePathEdt);
    pathRow->addWidget(PathSearchBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择一个要恢复的数据库文件："), this));
    layout->addLayout(pathRow);
    layout->addWidget(warning);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmdatarestore::PathSearchBtnClick()
{
    // The picker starts in the backup folder; an empty result leaves the field as it was.
    const QString file = ui::getOpenFileName(QString(), backupFolder() + QLatin1Char('/'),
                                             QStringLiteral("备份数据库文件(*.bak)"));
    if (!file.isEmpty())
        RestorePathEdt->setText(QDir::toNativeSeparators(file));
}

void Tfrmdatarestore::BackBtnClick()
{
    const QString file = RestorePathEdt->text().trimmed();
    auto refuse = [this](const QString &text, ui::Icon icon) {
        ui::messageBox(text, QStringLiteral("提示"), icon);
        RestorePathEdt->setFocus();
    };
    if (file.isEmpty())
        return refuse(QStringLiteral("选择要恢复的备份数据文件！"), ui::Icon::Warning);
    // The test ignores case and looks at the whole path, so "LzDeal" anywhere in a folder or file
    // name passes.
    if (SubStrCount(file.toUpper(), QStringLiteral("LZDEAL")) == 0)
        return refuse(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！"), ui::Icon::Error);
    // The safety copy keeps the present rows as they are; the user is told before, where a
    // restore would refuse them, for the restore itself may be how they are mended.
    QString obstacle;
    {
        // The hourglass is scoped to the check, so the cursor is normal again for the question
        // that follows.
        ui::HourGlass hourGlass;
        obstacle = RestoreObstacle(*DM->FDCon1);
    }
    const QString question = QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？");
    // With no obstacle, the plain question is asked; otherwise the listed problems and a note
    // about the automatic copy come first.
    if (ui::messageBox(obstacle.isEmpty()
                           ? question
                           : QStringLiteral("现在的数据中有本系统恢复时不接受的内容：\n") + obstacle +
                                 QStringLiteral("\n恢复前软件自动备份的数据会完整保存现在的数据，但不能"
                                                "再用本窗口恢复。\n\n") +
                                 question,
                       QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;

    const QString dbPath = QDir(ui::applicationDir()).filePath(QString::fromLatin1(kDatabaseFileName));
    // The name is fixed before the restore so that the success message names the same file.
    const QString safetyCopy = SafetyCopyName(backupFolder(), ui::now());
    {
        ui::HourGlass hourGlass;
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        setEnabled(false);
        // On failure the dialog becomes usable again and the bar is hidden; on success it stays
        // disabled until the application ends.
        const auto failed = [this] {
            setEnabled(true);
            ProgressBar1->setVisible(false);
        };
        try {
            RestoreDatabase(*DM->FDCon1, file, dbPath, safetyCopy, [this](int percent) {
                ProgressBar1->setValue(percent);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const RestoreRefused &e) {
            // Anything but a whole database of this program is refused before anything is touched.
            failed();
            // refuse shows the message and moves focus back to the path field.
            return refuse(QStringLiteral("准备恢复的备份数据文件可能不合法，不能恢复！\n") + e.message(),
                          ui::Icon::Error);
        } catch (const DbError &e) {
            failed();
            ui::showException(QStringLiteral("数据恢复失败，现在的数据没有改变。\n") + e.message());
            return;
        }
    }
    ui::messageBox(QStringLiteral("数据恢复成功！请重新登陆软件。。。为保证您的数据安全，软件在恢复数据前") +
                       QStringLiteral("\n\n已备份了一次数据，存放在：") +
                       QDir::toNativeSeparators(safetyCopy),
                   QStringLiteral("提示"), ui::Icon::Information);
    accept();
    // After accept, the application is ended, matching the message that asks the user to log in
    // again.
    ui::terminateApplication();
}
