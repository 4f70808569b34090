#include "app/main.h"
#include "app/brand.h"
#include "app/login.h"
#include "core/lzdata.h"
#include "platform/ui/application.h"
#include "queries/httx.h"
#include "platform/ui/ui.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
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

    int rc = 0;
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
