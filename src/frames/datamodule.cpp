/*
 * Finds the program database beside the executable and opens it on the given connection. A missing
 * file, or a DbError thrown while opening, is reported and ends the application. A progress window
 * is created only if OpenDatabase reports conversion progress.
 */
#include "frames/datamodule.h"

#include "core/lzdata.h"
#include "platform/data/dberror.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

void OpenProgramDatabase(Connection &connection)
{
    const QString path = QDir(ui::applicationDir()).filePath(QString::fromLatin1(kDatabaseFileName));
    if (!QFileInfo(path).isFile()) {
        ui::messageBox(QStringLiteral("没有找到数据库文件“lzdeal.mdb”，重新安装软件可能会解决问题。"),
                       QStringLiteral("错误"), ui::Icon::Error);
        ui::terminateApplication();
        // The return keeps OpenDatabase from running on a path that is not a file.
        return;
    }
    // Shown only while a file with legacy cipher pages is converted.
    std::unique_ptr<QProgressDialog> conversion;
    // The dialog is created on the first percent reported, so an ordinary open shows no window at
    // all.
    const auto progress = [&conversion](int percent) {
        if (!conversion) {
            conversion = std::make_unique<QProgressDialog>(
                QStringLiteral("正在将数据库文件转换为新的存储格式，只需转换一次，请稍候……"), QString(), 0,
                100);
            conversion->setObjectName(QStringLiteral("frmconvert"));
            conversion->setWindowTitle(QStringLiteral("数据库转换"));
            conversion->setMinimumDuration(0);
            conversion->show();
        }
        conversion->setValue(percent);
        // Processing events without user input lets the dialog repaint during the conversion,
        // while clicks cannot reach other windows.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        OpenDatabase(connection, path, progress, ui::now());
    } catch (const DbError &e) {
        // The dialog is dropped before the error is shown, so it does not stay on screen behind
        // the message.
        conversion.reset();
        ui::showException(e.message());
        ui::terminateApplication();
    }
}
