/*
 * Copies the open database into a folder the user picks. FormShow fills the folder from the
 * BackPath setting and the date label from LastBackDate. Both the folder button and the backup
 * button check the path length through pathRefused. BackBtnClick validates the folder, asks for
 * confirmation and runs BackupDatabase with the dialog disabled and a progress callback. Only
 * after the backup returns does it record the folder and time with NoteBackup, report the written
 * file and accept.
 */
#include "system/databackup.h"

#include "core/columns.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "core/settings.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmdatabackup::Tfrmdatabackup(QWidget *parent) : FormDialog(parent)
{
    setObjectName(QStringLiteral("frmdatabackup"));
    setWindowTitle(QStringLiteral("数据备份"));
    // Fixed-size dialog whose title bar offers only a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    BackPathEdt = new QLineEdit(this);
    BackPathEdt->setObjectName(QStringLiteral("BackPathEdt"));
    // Read-only: the folder is set only by FormShow and the picker button.
    BackPathEdt->setReadOnly(true);
    BackPathEdt->setMinimumWidth(320);
    PathSearchBtn = new QToolButton(this);
    PathSearchBtn->setObjectName(QStringLiteral("PathSearchBtn"));
    PathSearchBtn->setText(QStringLiteral("..."));
    PathSearchBtn->setToolTip(QStringLiteral("选择备份数据存放位置"));
    Lbllastback = new QLabel(this);
    Lbllastback->setObjectName(QStringLiteral("Lbllastback"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    BackBtn = new QPushButton(QStringLiteral("备份(&S)"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(PathSearchBtn, &QToolButton::clicked, this,
            ui::guardedCall(this, &Tfrmdatabackup::PathSearchBtnClick));
    connect(BackBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdatabackup::BackBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, ui::guardedCall(this, &Tfrmdatabackup::CancelBtnClick));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), this), 0, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(2);
    pathRow->addWidget(BackPathEdt);
    pathRow->addWidget(PathSearchBtn);
    grid->addLayout(pathRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("上次备份数据时间："), this), 1, 0);
    grid->addWidget(Lbllastback, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tfrmdatabackup::FormShow()
{
    const QString path = settings::text(QStringLiteral("BackPath"));
    // A stored value of "123" is replaced by the backup folder under the application directory, in
    // native separators with a trailing separator; any other value is shown as stored.
    BackPathEdt->setText(
        path != QLatin1String("123")
            ? path
            : QDir::toNativeSeparators(QDir(ui::applicationDir()).filePath(QStringLiteral("backup")) +
                                       QLatin1Char('/')));
    const QString last = settings::text(QStringLiteral("LastBackDate"));
    // An empty LastBackDate shows a notice instead of a date.
    Lbllastback->setText(last.isEmpty() ? QStringLiteral("暂时还未备份过数据") : last);
}

bool Tfrmdatabackup::pathRefused(const QString &path)
{
    // The folder is stored as the next backup's default.
    const int limit = TextLimit(QStringLiteral("baseset"), QStringLiteral("backpath"));
    // Length is counted in QString characters against the limit TextLimit reports for
    // baseset.backpath; a path exactly at the limit passes.
    if (path.size() <= limit)
        return false;
    ui::messageBox(TooLongMessage(QStringLiteral("备份路径"), limit) +
                       QStringLiteral("，请选择路径较短的文件夹！"),
                   QStringLiteral("提示"), ui::Icon::Warning);
    PathSearchBtn->setFocus();
    return true;
}

void Tfrmdatabackup::PathSearchBtnClick()
{
    // An empty result leaves the current folder unchanged.
    QString path = ui::getExistingDirectory(QStringLiteral("选择备份路径"), BackPathEdt->text());
    if (path.isEmpty())
        return;
    path = QDir::toNativeSeparators(path);
    // A drive or file-system root already ends with its separator.
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    // The check comes after the separator is added, so the shown text is exactly what was
    // measured.
    if (pathRefused(path))
        return;
    BackPathEdt->setText(path);
}

void Tfrmdatabackup::BackBtnClick()
{
    const QString path = BackPathEdt->text().trimmed();
    auto refuse = [this](const QString &text, const QString &caption, ui::Icon icon) {
        ui::messageBox(text, caption, icon);
        PathSearchBtn->setFocus();
    };
    if (path.isEmpty())
        return refuse(QStringLiteral("请选择数据备份路径！"), QStringLiteral("提示"), ui::Icon::Information);
    // Paths of two characters or fewer, such as "C:", are refused, while "C:\" with three goes on
    // to the next checks.
    if (path.size() <= 2)
        return refuse(QStringLiteral("备份路径不合法，请重新选择！"), QStringLiteral("提示"),
                      ui::Icon::Warning);
    if (pathRefused(path))
        return;
    // Existence is checked at backup time, since the folder may have gone after it was chosen.
    if (!QFileInfo(path).isDir())
        return refuse(QStringLiteral("存放备份文件的目标文件夹不存在，请重新选择！"),
                      QStringLiteral("请检查"), ui::Icon::Warning);
    if (ui::messageBox(QStringLiteral("确实要开始备份数据吗？"), QStringLiteral("提示"), ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return;

    QString target;
    const QDateTime now = ui::now();
    {
        ui::HourGlass hourGlass;
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
        // Disabling the whole dialog keeps its buttons from acting while the callback runs
        // processEvents.
        setEnabled(false);
        try {
            target = BackupDatabase(*DM->FDCon1, path, now, [this](int percent) {
                ProgressBar1->setValue(percent);
                // Lets the bar repaint during the copy while mouse and key input is held back.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        } catch (const DbError &e) {
            // Re-enabled so the user can choose another folder or try again.
            setEnabled(true);
            // The earlier backup is still in place and the last backup date stays as it was.
            QString text = QStringLiteral("数据备份失败，原来的备份文件没有改变。\n") + e.message();
            // A BackupRefused error gets an extra note appended to its message.
            if (dynamic_cast<const BackupRefused *>(&e))
                text += QStringLiteral(
                    "\n这样备份的文件将无法恢复。请先在相应的窗口中改正这项数据，再重新备份。");
            ui::showException(text);
            return;
        }
        setEnabled(true);
        // Only a backup that is whole on disk counts as the last one.
        NoteBackup(*DM->FDCon1, path, now);
    }
    // target is the file name BackupDatabase returned.
    ui::messageBox(QStringLiteral("数据已成功备份为〖") + QDir::toNativeSeparators(target) +
                       QStringLiteral("〗文件！"),
                   QStringLiteral("提示"), ui::Icon::Information);
    accept();
}

void Tfrmdatabackup::CancelBtnClick()
{
    close();
}

void Tfrmdatabackup::FormClose()
{
    DM->FDQuery9->close();
}
