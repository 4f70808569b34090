#include "app/startup.h"

#include "app/brand.h"
#include "app/login.h"
#include "app/main.h"
#include "core/contentmend.h"
#include "core/lzdata.h"
#include "frames/datamodule.h"
#include "frames/pickers.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"
#include "platform/files/atomicfile.h"
#include "platform/ui/application.h"
#include "platform/ui/ui.h"
#include "queries/httx.h"
#include "refdata/codetables.h"
#include "refdata/trees.h"
#include "refdata/wldwzl.h"
#include "refdata/zdsz.h"

#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace
{

// A start names what a restore would refuse, while the windows can still mend it, and says
// what it brought into line itself; rows the check passed before are not read again.
void mendContents(Connection &connection)
{
    try {
        if (ContentsChecked(connection))
            return;
        const ContentMends mends = MendContents(connection);
        const QString text = ContentMendsMessage(mends);
        if (!text.isEmpty())
            ui::messageBox(text, QStringLiteral("提示"),
                           mends.remaining.isEmpty() ? ui::Icon::Information : ui::Icon::Warning);
    } catch (const DbError &e) {
        ui::showException(e.message());
    }
}

} // namespace

void InstallProgramHooks()
{
    OpenDataModule = [](Connection &connection) {
        OpenProgramDatabase(connection);
        if (!ui::terminated())
            mendContents(connection);
    };
    Pickers &p = pickers();
    p.codeTable = OpenCodeTablePicker;
    p.tree = OpenTreePicker;
    p.partner = OpenPartnerPicker;
    p.fieldCaptions = [] {
        Tfrmzdsz window;
        window.exec();
    };
}

void CreateStartupReminder(TfrmMain *main)
{
    frmhttx = new Tfrmhttx(main);
    QObject::connect(frmhttx, &QObject::destroyed, [] { frmhttx = nullptr; });
    QObject::connect(main, &TfrmMain::reminderDue, main, [main] {
        ui::guarded([main] {
            if (!frmhttx)
                return;
            // A reminder window the menu opened meanwhile stands for this one.
            for (const Tfrmhttx *open : main->findChildren<Tfrmhttx *>())
                if (open->isVisible())
                    return;
            frmhttx->exec();
            delete frmhttx;
        });
    });
}

int RunProgram(int argc, char *argv[])
{
    Application app(argc, argv);
    // Calendars, file dialogs, week days and month names read in Chinese whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    for (const char *family : {"宋体", "SimSun", "微软雅黑"})
        QFont::insertSubstitution(QString::fromUtf8(family), QStringLiteral("Noto Sans CJK SC"));

    if (!CheckSingleInstance()) {
        ReleaseInstanceMutex();
        return 0;
    }
    ui::setApplicationTitle(kProductTitle);
    // A save killed midway left its temporary file in one of the program's own folders.
    const QDir appDir(ui::applicationDir());
    for (const QString &folder :
         {appDir.path(), appDir.filePath(QStringLiteral("report")), appDir.filePath(QStringLiteral("Excel"))})
        files::removeLeftovers(folder);

    int rc = 0;
    InstallProgramHooks();
    DM = new TDM;
    if (!ui::terminated()) {
        frmMain = new TfrmMain;
        CreateStartupReminder(frmMain);
        // Signed in and filled before it appears: nothing half-loaded shows behind the sign-in.
        frmMain->FormShow();
        if (!ui::terminated()) {
            frmMain->showMaximized();
            rc = app.exec();
        }
        delete frmMain;
        frmMain = nullptr;
    }
    delete DM;
    DM = nullptr;
    ReleaseInstanceMutex();
    return rc;
}
