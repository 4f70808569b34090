// Backup, restore, compaction, initialisation, system settings and visible grid fields.

#include "testenv.h"

#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"

#include <QTest>

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void backupIsCheckedSnapshot();
};

void TestMaintenance::backupIsCheckedSnapshot()
{
    TestEnv env;
    QVERIFY(env.openDataModule());
    env.exec(QStringLiteral("insert into departset (departname) values ('甲部门')"));
    const QString target = BackupDatabase(*DM->FDCon1, env.dir(), QDate(2024, 5, 6));
    QCOMPARE(target, QDir(env.dir()).filePath(QStringLiteral("lzdeal20240506.bak")));
    CheckRestoreFile(target);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
