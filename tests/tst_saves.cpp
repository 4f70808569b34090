// Saves: the designer's template, the preview's PDF and the exported workbook are written whole
// or refused with the earlier file left as it was; a save killed midway leaves nothing behind
// after the next start; what an export writes reads back as it was; an oversized template is
// refused before it is read.

#include "maintfixture.h"
#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/dbmaintenance.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/files/atomicfile.h"
#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{

const QDir ShippedReports(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The program's folder with its templates, the data module and the main window on one contract.
struct ProgramFixture {
    TestEnv env;
    TfrmMain *main = nullptr;
    QString reports = env.dir() + QStringLiteral("/report");

    ProgramFixture() { QDir().mkpath(reports); }
    void open(const QString &bz = QStringLiteral("备注"))
    {
        for (const QString &f : ShippedReports.entryList({QStringLiteral("*.rmf")}))
            QFile::copy(ShippedReports.filePath(f), QDir(reports).filePath(f));
        env.openDataModule();
        env.script.pinnedToday = QDate(2024, 3, 15);
        main = openMainWindow();
        env.exec(QStringLiteral(
                     "insert into pactinfo (htbh, htmc, htje, bz) values ('HT-1', '监理合同', 88, :text)"),
                 bz);
        main->Contracts->pop_RefreshClick();
    }
    ~ProgramFixture()
    {
        if (main)
            closeMainWindow();
    }
    // 导出到Excel of the contract list into path, its question answered yes and its offer to open
    // the file no.
    void exportContracts(const QString &path)
    {
        env.script.answers.clear();
        env.script.answers << ui::Answer::Yes << ui::Answer::No;
        env.script.paths.enqueue(path);
        ui::guarded([this] { main->Menu_Print_HtInfoExportClick(); });
    }
};

using Prepare = std::function<void(const QString &folder)>;

// A save of the file at path (which holds the earlier one) through a window of the program.
using Save = std::function<void(ProgramFixture &, const QString &path)>;

// The real program, started on a copy of itself in a folder of its own, until it is killed.
class ProgramCopy
{
public:
    explicit ProgramCopy(const QString &folder) : m_folder(folder)
    {
        QVERIFY(QFile::copy(QStringLiteral(HTGL_EXE_PATH), QDir(folder).filePath(QStringLiteral("htgl"))));
        const QString db = QDir(folder).filePath(QStringLiteral("lzdeal.mdb"));
        QVERIFY(QFile::copy(QStringLiteral(SHIPPED_DB_PATH), db));
        QFile(db).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ~ProgramCopy()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    void start()
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_process.setProcessEnvironment(env);
        m_process.start(QDir(m_folder).filePath(QStringLiteral("htgl")), {});
        QVERIFY(m_process.waitForStarted());
    }
    bool running() const { return m_process.state() == QProcess::Running; }

private:
    QString m_folder;
    QTemporaryDir m_runtime;
    QProcess m_process;
};

// A writer of whole files: the file it writes in a folder, and a write of it that gives why it
// failed, or nothing.
struct Writer {
    std::function<QString(const QString &folder, const QString &name)> file;
    std::function<QString(const QString &path)> write;
    // The situations that do not arise for it: a name it does not take, a file it cannot start from.
    QStringList skips;
    // A copy of a database: its temporaries take the partial names.
    bool database = false;
    // The file it replaces, made in a scratch folder; empty: a few bytes.
    std::function<QByteArray(const QString &scratch)> earlier = {};
};

QString templateWrite(const QString &path)
{
    report::Report r;
    try {
        r.loadFromFile(ShippedReports.filePath(QStringLiteral("AllHtInfo.rmf")));
        r.saveToFile(path);
    } catch (const report::TemplateError &e) {
        return e.message();
    }
    return {};
}

QString pdfWrite(const QString &path)
{
    report::Report r;
    try {
        r.loadFromFile(ShippedReports.filePath(QStringLiteral("AllHtInfo.rmf")));
        if (!r.prepare())
            return QStringLiteral("not prepared");
        r.prepared().writePdf(path);
    } catch (const report::TemplateError &e) {
        return e.message();
    }
    return {};
}

QString workbookWrite(const QString &path)
{
    wb::XlsxWriter w;
    w.setText(0, 0, QStringLiteral("新"));
    try {
        w.save(path);
    } catch (const wb::WorkbookError &e) {
        return e.message();
    }
    return {};
}

const QDateTime BackupTime(QDate(2024, 5, 6), QTime(9, 30));

QString backupWrite(const QString &path)
{
    try {
        BackupDatabase(*DM->FDCon1, QFileInfo(path).absolutePath(), BackupTime);
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// A restore, into path, of a backup of the open database made in a folder beside path's.
QString restoreWrite(const QString &path)
{
    const QString backups = QDir::cleanPath(QFileInfo(path).absolutePath() + QStringLiteral("/../backups"));
    QDir().mkpath(backups);
    try {
        const QString backup = BackupDatabase(*DM->FDCon1, backups, BackupTime);
        RestoreDatabase(*DM->FDCon1, backup, path, SafetyCopyName(backups, BackupTime));
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

QString conversionWrite(const QString &path)
{
    try {
        ConvertLegacyDatabase(path, LegacyCopyName(path, BackupTime));
    } catch (const DbError &e) {
        return e.message();
    }
    return {};
}

// The bytes of a database of the program with legacy 1 KB pages.
QByteArray legacyDatabase(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("legacy.mdb"));
    QFile::copy(QStringLiteral(SHIPPED_DB_PATH), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    rewriteWithLegacyPages(path);
    const QByteArray bytes = fileContents(path);
    QFile::remove(path);
    return bytes;
}

QString namedDatabase(const QString &folder, const QString &)
{
    return QDir(folder).filePath(QStringLiteral("lzdeal.mdb"));
}

Writer namedBy(const std::function<QString(const QString &)> &write, const QString &suffix)
{
    return {
        [suffix](const QString &folder, const QString &name) { return QDir(folder).filePath(name + suffix); },
        write,
        {}};
}

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Writer)

class TestSaves : public QObject
{
    Q_OBJECT

private slots:
    // The one way every save writes: the outcome, what stands at the target afterwards, and what
    // else is left in its folder.
    void saveWhole_data()
    {
        QTest::addColumn<QString>("target"); // in the test's folder
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QString>("error");    // empty: saved
        QTest::addColumn<QStringList>("left"); // the folder's files afterwards

        QTest::newRow("new file") << "a.rmf" << Prepare([](const QString &) {}) << "" << QStringList{"a.rmf"};
        QTest::newRow("replaced file keeps its permissions") << "a.rmf" << Prepare([](const QString &dir) {
            writeFileContents(dir + "/a.rmf", "earlier");
            QFile::setPermissions(dir + "/a.rmf", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        }) << "" << QStringList{"a.rmf"};
        QTest::newRow("a killed save of the same file") << "a.rmf" << Prepare([](const QString &dir) {
            writeFileContents(dir + "/.a.rmf.htgl-save-Ab12Cd", "half");
            writeFileContents(dir + "/.b.rmf.htgl-save-Ab12Cd", "another file's");
        }) << "" << QStringList{".b.rmf.htgl-save-Ab12Cd", "a.rmf"};
        QTest::newRow("folder of that name")
            << "a.rmf" << Prepare([](const QString &dir) { QDir(dir).mkdir("a.rmf"); })
            << "已有同名的文件夹。原来的文件保持不变。" << QStringList();
        QTest::newRow("missing folder")
            << "无此文件夹/a.rmf" << Prepare([](const QString &) {}) << "文件夹不存在。" << QStringList();
    }

    void saveWhole()
    {
        QFETCH(QString, target);
        QFETCH(Prepare, prepare);
        QFETCH(QString, error);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        prepare(dir.path());
        const QString path = dir.filePath(target);
        const auto permissions = QFile::exists(path) ? QFile::permissions(path) : QFileDevice::Permissions();

        QCOMPARE(files::saveWhole(path, "new"), error);
        QCOMPARE(filesIn(dir.path()), left);
        if (!error.isEmpty())
            return;
        QCOMPARE(fileContents(path), QByteArray("new"));
        if (permissions)
            QCOMPARE(QFile::permissions(path), permissions);
    }

    // Every writer of whole files writes through a link to the file it names, refuses a
    // read-only file and a folder, keeps the earlier file on a full disk, never writes through a
    // link planted at its temporary's name, and takes a name as long as the folder takes.
    void everyWriterWritesWhole_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error"); // what the failure says; empty: written
        const QList<std::pair<const char *, Writer>> writers = {
            {"template", namedBy(templateWrite, ".rmf")},
            {"存为PDF", namedBy(pdfWrite, ".pdf")},
            {"export", namedBy(workbookWrite, ".xlsx")},
            {"backup", Writer{[](const QString &folder, const QString &) {
                                  return BackupFileName(folder, BackupTime.date());
                              },
                              backupWrite, QStringList{"249-byte name"}, true}},
            {"restore",
             Writer{namedDatabase, restoreWrite, QStringList{"249-byte name", "dangling link"}, true}},
            {"conversion",
             Writer{namedDatabase, conversionWrite, QStringList{"249-byte name", "dangling link", "folder"},
                    true, legacyDatabase}},
        };
        const QList<std::pair<const char *, QString>> situations = {
            {"link", ""},
            {"link to a link", ""},
            {"dangling link", ""},
            {"read-only file", "文件是只读的"},
            {"folder", "已有同名的文件夹"},
            {"full disk", "磁盘空间不足"},
            {"link at the temporary's name", ""},
            {"249-byte name", ""},
        };
        for (const auto &[name, writer] : writers)
            for (const auto &[situation, error] : situations) {
                if (writer.skips.contains(QString::fromUtf8(situation)))
                    continue;
                QTest::addRow("%s, %s", name, situation) << writer << QString::fromUtf8(situation) << error;
            }
    }

    void everyWriterWritesWhole()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, situation);
        QFETCH(QString, error);
        TestEnv env;
        QVERIFY(env.openDataModule());
        const QString folder = env.dir() + QStringLiteral("/out"),
                      elsewhere = env.dir() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        FullDisk disk(folder);
        if (situation == QLatin1String("full disk") && !disk.mounted())
            QSKIP("this machine lets no test mount a small file system (mount needs root)");
        // 83 ideographs of three bytes each and the longest suffix: 249 bytes or more.
        const QString name =
            situation == QLatin1String("249-byte name") ? QString(82, QChar(u'长')) : QStringLiteral("合同");
        const QString path = writer.file(folder, name);
        const QString real = QDir(elsewhere).filePath(QStringLiteral("real"));
        const QString victim = QDir(elsewhere).filePath(QStringLiteral("victim"));
        writeFileContents(victim, "another user's");
        QStringList planted;
        const QByteArray earlier = writer.earlier ? writer.earlier(env.dir()) : QByteArray("earlier");
        if (situation == QLatin1String("link")) {
            writeFileContents(real, earlier);
            QVERIFY(QFile::link(real, path));
        } else if (situation == QLatin1String("link to a link")) {
            writeFileContents(real, earlier);
            QVERIFY(QFile::link(real, QDir(elsewhere).filePath(QStringLiteral("middle"))));
            QVERIFY(QFile::link(QDir(elsewhere).filePath(QStringLiteral("middle")), path));
        } else if (situation == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(real, path));
        } else if (situation == QLatin1String("read-only file")) {
            writeFileContents(path, earlier);
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (situation == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (situation == QLatin1String("full disk")) {
            writeFileContents(path, earlier);
            disk.fill();
        } else if (situation == QLatin1String("link at the temporary's name")) {
            writeFileContents(path, earlier);
            // The names a temporary of the file takes: the program's hidden one, and for a copy
            // of the database its partial names beside the file and beside the database.
            planted << QDir(folder).filePath("." + QFileInfo(path).fileName() + ".htgl-save-Ab12Cd");
            if (writer.database)
                planted << path + QStringLiteral(".part") << env.dbPath() + QStringLiteral(".part");
            for (const QString &name : planted)
                QVERIFY(QFile::link(victim, name));
        } else {
            writeFileContents(path, earlier);
            QVERIFY2(QFile::encodeName(QFileInfo(path).fileName()).size() >= 249, qPrintable(path));
        }
        const QString written = QFileInfo(path).isSymLink() ? real : path;

        const QString why = writer.write(path);

        QVERIFY2(why.contains(error), qPrintable(why));
        QCOMPARE(fileContents(victim), QByteArray("another user's"));
        if (situation.contains(QLatin1String("link")) &&
            situation != QLatin1String("link at the temporary's name"))
            QVERIFY(QFileInfo(path).isSymLink());
        if (error.isEmpty()) {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            const QByteArray now = fileContents(written);
            QVERIFY(!now.isEmpty() && now != earlier);
        } else {
            QVERIFY(!why.contains(QStringLiteral("Is a directory")) &&
                    !why.contains(QStringLiteral("denied")));
            if (!QFileInfo(path).isDir())
                QCOMPARE(fileContents(written), earlier);
        }
        // Nothing is left of a temporary, beside the file or beside the database.
        for (const QString &dir : {folder, elsewhere, env.dir()})
            for (const QString &left : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
                QVERIFY2(planted.contains(QDir(dir).filePath(left)) ||
                             !(left.contains(QLatin1String(".htgl-save-")) ||
                               left.endsWith(QLatin1String(".part"))),
                         qPrintable(left));
    }

    void fullDiskKeepsEarlierFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("earlier"); // empty: the shipped template of that name
        QTest::addColumn<Save>("save");
        QTest::addColumn<QString>("caption"); // empty: the standard exception box

        QTest::newRow("designer save")
            << "AllHtInfo.rmf" << QByteArray() << Save([](ProgramFixture &, const QString &path) {
                   report::Report r;
                   r.loadFromFile(path);
                   report::DesignerWindow d(r, {});
                   QVERIFY(!d.save());
               })
            << "保存报表";
        QTest::newRow("存为PDF") << "合同.pdf" << QByteArray("%PDF-1.4 an earlier PDF")
                                 << Save([](ProgramFixture &f, const QString &path) {
                                        printToPdf(f.env, path,
                                                   [&f] { f.main->Menu_Print_CurrentHtinfoClick(); });
                                    })
                                 << "存为PDF";
        QTest::newRow("导出到Excel") << "合同资料.xlsx" << QByteArray("PK an earlier workbook")
                                     << Save([](ProgramFixture &f, const QString &path) {
                                            f.exportContracts(path);
                                        })
                                     << "";
    }

    void fullDiskKeepsEarlierFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, earlier);
        QFETCH(Save, save);
        QFETCH(QString, caption);

        ProgramFixture f;
        FullDisk disk(f.reports);
        if (!disk.mounted())
            QSKIP("this machine lets no test mount a small file system (mount needs root)");
        f.open();
        const QString path = QDir(f.reports).filePath(file);
        if (!earlier.isEmpty())
            writeFileContents(path, earlier);
        earlier = fileContents(path);
        QVERIFY(!earlier.isEmpty());
        disk.fill();
        const QStringList before = filesIn(f.reports);
        f.env.script.boxes.clear();

        save(f, path);

        QCOMPARE(fileContents(path), earlier);
        QCOMPARE(filesIn(f.reports), before);
        const ui::BoxRecord box = f.env.script.lastBox();
        QCOMPARE(box.icon, ui::Icon::Error);
        QCOMPARE(box.caption, caption.isEmpty() ? ui::applicationTitle() : caption);
        QVERIFY2(box.text.contains(file) && box.text.contains(QStringLiteral("磁盘空间不足")) &&
                     box.text.endsWith(QStringLiteral("原来的文件保持不变。")),
                 qPrintable(box.text));
        QVERIFY2(!box.text.contains(QStringLiteral("成功")), qPrintable(box.text));
    }

    // A save killed midway leaves its temporary file; the next start of the program removes it
    // from each of the program's folders, and leaves every other file there alone.
    void killedSaveLeavesNothingAfterNextStart_data()
    {
        QTest::addColumn<QString>("folder"); // under the program's folder
        QTest::addColumn<QString>("file");
        QTest::newRow("template") << "report"
                                  << "AllHtInfo.rmf";
        QTest::newRow("export") << "Excel"
                                << "合同资料.xlsx";
        QTest::newRow("PDF beside the program") << ""
                                                << "合同.pdf";
    }

    void killedSaveLeavesNothingAfterNextStart()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QTemporaryDir program;
        QVERIFY(program.isValid());
        const QString dir = QDir(program.path()).filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(file);
        writeFileContents(path, "earlier");
        // Names that only look like the program's temporaries are not its own.
        const QStringList others = {QStringLiteral(".") + file + QStringLiteral(".tmp"),
                                    file + QStringLiteral(".htgl-save-ABC123"),
                                    QStringLiteral(".") + file + QStringLiteral(".htgl-save-AB")};
        for (const QString &other : others)
            writeFileContents(QDir(dir).filePath(other), "not ours");

        QProcess saving;
        saving.start(QStringLiteral(SAVE_HELPER_PATH), {path});
        QVERIFY(saving.waitForReadyRead(10000));
        const QString temporary = QString::fromLocal8Bit(saving.readLine()).trimmed();
        saving.kill();
        QVERIFY(saving.waitForFinished());
        QVERIFY2(QFile::exists(temporary), qPrintable(temporary));
        QCOMPARE(QFileInfo(temporary).absolutePath(), QFileInfo(path).absolutePath());
        QCOMPARE(fileContents(path), QByteArray("earlier"));

        ProgramCopy copy(program.path());
        copy.start();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(temporary), 20000);
        QVERIFY(copy.running());
        QCOMPARE(fileContents(path), QByteArray("earlier"));
        for (const QString &other : others)
            QVERIFY2(QFile::exists(QDir(dir).filePath(other)), qPrintable(other));
    }

    // A text longer than a cell holds goes out cut, and the export says which cell; a text that
    // reads like the workbook's own escape reads back as typed.
    void exportReadsBackAsTyped_data()
    {
        QTest::addColumn<QString>("bz");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("notice"); // empty: none before the success box
        // openpyxl drops every "x005F_" of a shared text, its own escape's included.
        QTest::addColumn<bool>("openpyxlDecodes");
        const QString cutNotice = QStringLiteral(
            "以下单元格的文字超过了Excel单元格能容纳的32767个字符，只导出了能容纳的部分：\n第2行“备注”列");
        const QString full(32767, QChar(u'满'));
        QTest::newRow("40,000 characters")
            << QString(40000, QChar(u'长')) << QString(32767, QChar(u'长')) << cutNotice << true;
        QTest::newRow("32,767 characters") << full << full << "" << true;
        QTest::newRow("an escape") << "_x0041_"
                                   << "_x0041_"
                                   << "" << true;
        QTest::newRow("escapes among text") << "甲_x000D__x000a_乙_x41_"
                                            << "甲_x000D__x000a_乙_x41_"
                                            << "" << true;
        QTest::newRow("escapes sharing an underscore") << "a_x0041_x0042_b"
                                                       << "a_x0041_x0042_b"
                                                       << "" << true;
        QTest::newRow("an escaped escape") << "_x005F_x0041_"
                                           << "_x005F_x0041_"
                                           << "" << false;
        // 32,767 characters, which its escape makes longer than a cell holds.
        QTest::newRow("an escape at the end of a full cell")
            << full.left(32760) + "_x0041_" << full.left(32760) + "_" << cutNotice << true;
    }

    void exportReadsBackAsTyped()
    {
        QFETCH(QString, bz);
        QFETCH(QString, readBack);
        QFETCH(QString, notice);
        QFETCH(bool, openpyxlDecodes);
        ProgramFixture f;
        f.open(bz);
        const QString path = f.env.dir() + QStringLiteral("/合同资料.xlsx");
        f.exportContracts(path);

        QStringList shown;
        for (const ui::BoxRecord &box : f.env.script.boxes)
            shown << box.text;
        QStringList expected = {QStringLiteral("确实要导出合同信息数据到EXCEL文件吗？")};
        if (!notice.isEmpty())
            expected << notice;
        expected << QStringLiteral("数据导出成功！现在要打开查看吗？");
        QCOMPARE(shown, expected);

        const wb::Sheet own = wb::Sheet::read(path);
        int bzColumn = -1;
        for (int c = own.firstColumn(); c <= own.lastColumn(); ++c)
            if (own.text(0, c) == QStringLiteral("备注"))
                bzColumn = c;
        QVERIFY(bzColumn >= 0);
        QCOMPARE(own.text(1, bzColumn), readBack);

        const auto python = readWithOpenpyxl(path);
        if (!python)
            QSKIP("/usr/bin/python3 has no openpyxl");
        if (!openpyxlDecodes)
            return;
        QString value;
        for (const QJsonValue &cell : (*python)[QStringLiteral("cells")].toArray())
            if (cell[QStringLiteral("row")].toInt() == 1 &&
                cell[QStringLiteral("column")].toInt() == bzColumn)
                value = cell[QStringLiteral("value")].toString();
        QCOMPARE(value.size(), readBack.size());
        QCOMPARE(value, readBack);
    }

    // A template larger than any real one is refused before it is read: the process's memory
    // does not grow by its size.
    void oversizedTemplateRefusedUnread_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte over") << report::Template::MaxFileBytes + 1;
        QTest::newRow("2 GB") << (qint64(2) << 30);
    }

    void oversizedTemplateRefusedUnread()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AllHtInfo.rmf"));
        QVERIFY(QFile::copy(ShippedReports.filePath(QStringLiteral("AllHtInfo.rmf")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::resize(path, size)); // sparse: the disk holds little of it

        report::Report r;
        QString refusal;
        const qint64 peak = peakGrowth([&] {
            try {
                r.loadFromFile(path);
            } catch (const report::TemplateError &e) {
                refusal = e.message();
            }
        });
        QCOMPARE(refusal,
                 QStringLiteral("报表文件“%1”无法读取：文件超过了报表文件的上限 256 MB。").arg(path));
        QVERIFY(r.templ().bands.empty());
        if (peak < 0)
            QSKIP("this system tells no peak of a process's memory");
        QVERIFY2(peak < peakBound(16 << 20), qPrintable(QString::number(peak)));
    }
};

QTEST_MAIN(TestSaves)
#include "tst_saves.moc"
