/*
 * Builds a test environment around a temporary folder that holds a copy of the shipped database,
 * and supplies the helpers tests use around it. These cover queries on the data module's
 * connection, a second connection that holds locks, paths made read-only, a size-limited tmpfs,
 * peak memory measurement, handlers for modal windows, Python and pdftotext tools that read
 * spreadsheets and PDFs, and lookups of widgets. TestEnv resets the program's globals both when it
 * is built and when it is destroyed. DM is created by openDataModule and deleted with the
 * environment. The modal helpers poll with a timer that is started before the action that opens
 * the dialog.
 */
#include "testenv.h"

#include "app/login.h"
#include "app/main.h"
#include "app/startup.h"
#include "core/lzdata.h"
#include "core/operatorpass.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/report/preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <sqlcipher/sqlite3.h>
#include <sys/mount.h>

// Globals are reset before any program code runs here. The application folder then points at the
// temporary one, where the database copy lies.
TestEnv::TestEnv(bool withDatabase)
{
    resetGlobals();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    script.applicationDir = m_dir.path();
    if (withDatabase) {
        QFile::copy(QStringLiteral(SHIPPED_DB_PATH), dbPath());
        // Gives the copy owner read and write, whatever permissions the shipped file carries.
        QFile(dbPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

TestEnv::~TestEnv()
{
    // DM is set to null after deletion, so a later TestEnv and SecondConnection's destructor see
    // no module.
    delete DM;
    DM = nullptr;
    resetGlobals();
}

QString TestEnv::dbPath() const
{
    return m_dir.filePath(QStringLiteral("lzdeal.mdb"));
}

bool TestEnv::openDataModule()
{
    // Any earlier module is deleted first, so a second call reopens the database. The result is
    // false when ui::terminated() reports true once the module has been built.
    delete DM;
    InstallProgramHooks();
    DM = new TDM;
    return !ui::terminated();
}

void TestEnv::asAnEarlierVersionLeftIt()
{
    exec(QStringLiteral("pragma application_id = 0"));
}

void TestEnv::exec(const QString &sql)
{
    DM->FDCon1->exec(sql);
}

void TestEnv::exec(const QString &sql, const QString &text)
{
    // The text is bound to the parameter named text, so sql must refer to it. The text is never
    // spliced into the statement.
    Query q(DM->FDCon1);
    q.addSql(sql);
    q.bindValue(QStringLiteral("text"), text);
    q.execSQL();
}

QList<QPair<const char *, QString>> foreignLineEnds()
{
    // Appends numbered clauses until there are at least 40000 characters, then cuts to exactly
    // 40000, so the last clause may stop midway. Each clause is numbered with the length reached
    // so far, and every line ends in CR LF.
    QString crlf;
    while (crlf.size() < 40000)
        crlf += QStringLiteral("第%1条 付款按月结清。\r\n").arg(crlf.size());
    crlf.truncate(40000);
    return {{"CR LF, 40000 characters", crlf},
            {"CR alone", QStringLiteral("甲方：岚舟\r乙方：建设")},
            {"U+2028", QStringLiteral("一、总则") + QChar(0x2028) + QStringLiteral("二、价款")},
            {"line end and blanks at either end", QStringLiteral("  首行缩进的条款\n")}};
}

void memoLineEndRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    for (const auto &[name, text] : foreignLineEnds())
        QTest::newRow(name) << text << QString() << text;
    // This row types "ok" before the memo and expects the saved text with both the CR LF and the
    // lone CR turned into LF.
    QTest::newRow("memo edited") << "甲\r\n乙\r丙"
                                 << "ok"
                                 << "ok甲\n乙\n丙";
}

QString hexOf(const QString &text)
{
    // Gives the upper-case hex of the UTF-8 bytes; for example, "A" gives 41.
    return QString::fromLatin1(text.toUtf8().toHex().toUpper());
}

QString TestEnv::scalar(const QString &sql)
{
    Query q(DM->FDCon1);
    q.addSql(sql);
    q.open();
    // A statement that returns no columns gives an empty string instead of reading field 0.
    return q.fieldCount() ? q.field(0).asString() : QString();
}

SecondConnection::SecondConnection() : m_connection(std::make_unique<Connection>())
{
    // Opens the same database with the data module's parameters. The module's busy timeout is then
    // cut to 50 ms, so a statement blocked by this connection's lock returns busy quickly instead
    // of waiting.
    m_connection->params = DM->FDCon1->params;
    m_connection->open();
    sqlite3_busy_timeout(DM->FDCon1->handle(), 50);
}

SecondConnection::~SecondConnection()
{
    release();
    // The 5000 ms timeout is restored only while the module's connection still exists and is open,
    // because the test may have deleted DM or closed the connection first.
    if (DM && DM->FDCon1->connected())
        sqlite3_busy_timeout(DM->FDCon1->handle(), 5000);
}

void SecondConnection::holdReadLock()
{
    // Leaves a statement stepped to its first row inside a transaction, so the read stays open
    // until release. The row must exist: a statement with no row would finish at once, and the
    // read would end with it.
    m_connection->startTransaction();
    m_reading = std::make_unique<Statement>(*m_connection, QStringLiteral("select name from sqlite_master"));
    if (!m_reading->step())
        qFatal("the read lock has no row to stop at");
}

void SecondConnection::holdExclusiveLock()
{
    m_connection->exec(QStringLiteral("begin exclusive"));
}

void SecondConnection::release()
{
    // The stepped statement is dropped before the rollback. The rollback runs only when a
    // transaction is open, so release can run again from the destructor after a test has called
    // it.
    m_reading.reset();
    if (m_connection->inTransaction())
        m_connection->rollback();
}

ReadOnlyPath::ReadOnlyPath(const QString &path) : m_path(path), m_folder(QFileInfo(path).isDir())
{
    // A folder keeps read and execute for its owner, so its entries can still be listed and
    // opened; a file becomes read-only for everyone.
    QFile::setPermissions(path, m_folder ? QFile::ReadOwner | QFile::ExeOwner
                                         : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The superuser ignores permission bits. If the path can still be written, chattr +i is
    // applied, which blocks writes for root too. m_immutable records whether that worked, so the
    // destructor removes only what was set here.
    if (writable())
        m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
}

ReadOnlyPath::~ReadOnlyPath()
{
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    // Restores owner write access, not the exact permissions the path had before.
    QFile::setPermissions(m_path, m_folder ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                           : QFile::ReadOwner | QFile::WriteOwner);
}

bool ReadOnlyPath::writable() const
{
    // A file is probed by opening it for writing. A folder is probed by creating and then removing
    // a file inside it.
    if (!m_folder)
        return QFile(m_path).open(QIODevice::ReadWrite);
    QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
    const bool ok = probe.open(QIODevice::WriteOnly);
    if (ok)
        probe.remove();
    return ok;
}

QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFileContents(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

namespace
{
qint64 memoryStatus(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Lines of /proc/self/status look like "VmRSS:   1234 kB". The first number is multiplied by
    // 1024, so that line gives 1263616 bytes. The result is -1 when the file or the field is
    // absent.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
} // namespace

qint64 peakGrowth(const std::function<void()> &work)
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing 5 to clear_refs resets the peak resident size to the current one. After
    // that reset, VmHWM reflects only the peak reached during work.
    const bool reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    refs.close();
    const qint64 held = memoryStatus("VmRSS");
    work();
    const qint64 peak = memoryStatus("VmHWM");
    // The growth is the peak minus the resident size before work. It is -1 when the reset or
    // either reading failed.
    return reset && held >= 0 && peak >= 0 ? peak - held : -1;
}

FullDisk::FullDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // Mounts a tmpfs of the given size over the folder, which takes the rights to mount. When the
    // mount fails, m_mounted stays false and the folder is left as it was.
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

FullDisk::~FullDisk()
{
    // MNT_DETACH lets the unmount go ahead while files inside are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void FullDisk::fill()
{
    QFile filler(QDir(m_folder).filePath(QLatin1String(Filler)));
    // Unbuffered, so each write reaches the file system at once and a short write shows there is
    // no more room.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(64 << 10, 'f');
    // Writes 64 KiB blocks until one comes up short, then halves the size each time down to one
    // byte. The remaining space is filled in ever smaller pieces.
    for (qint64 size = block.size(); size >= 1; size /= 2)
        while (filler.write(block.constData(), size) == size) {
        }
}

bool onModal(const std::function<void()> &act, const std::function<void(QWidget *)> &fn)
{
    // The modal already showing is remembered, so only a window opened while act runs counts.
    QWidget *opener = QApplication::activeModalWidget();
    bool reached = false;
    QTimer timer;
    timer.setInterval(10);
    // Polls every 10 ms in whatever event loop act's dialog runs. The timer stops before fn, so it
    // handles one window. The guard closes the modal after fn even when a failed QVERIFY makes fn
    // return early.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == opener)
            return;
        timer.stop();
        reached = true;
        const auto closer = qScopeGuard([modal] { modal->close(); });
        fn(modal);
    });
    timer.start();
    act();
    // True only when a new modal appeared; it is known only after act has returned.
    return reached;
}

QString DamagedPassword()
{
    // Tries every two-byte value in its base64 form and returns the first whose decryption
    // contains a replacement character and has no blanks at either end. The result is empty when
    // no value qualifies.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const QString stored = QString::fromLatin1(QByteArray{char(a), char(b)}.toBase64());
            const QString read = DecryptOperatorPassword(stored);
            if (read.contains(QChar::ReplacementCharacter) && read == read.trimmed())
                return stored;
        }
    return QString();
}

void whenModal(const std::function<void(QWidget *)> &fn)
{
    // The timer lives on the heap and deletes itself, so it outlives this call. It fires for a
    // modal that opens later, for instance under an exec() the caller starts next. fn runs for the
    // first modal only.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            fn(w);
        }
    });
    timer->start();
}

void signInWhenAsked(const QString &password)
{
    whenModal([password](QWidget *w) {
        // The test fails when the first modal to appear is not the login window.
        auto *login = qobject_cast<Tfrmlogin *>(w);
        QVERIFY(login);
        login->PasswordEdt->setText(password);
        login->SureBtn->click();
    });
}

TfrmMain *openMainWindow()
{
    // The answer to the login prompt is queued before FormShow, so it is waiting when the prompt
    // opens as a modal.
    frmMain = new TfrmMain;
    frmMain->resize(1200, 800);
    signInWhenAsked(QStringLiteral("946"));
    frmMain->FormShow();
    return frmMain;
}

void closeMainWindow()
{
    delete frmMain;
    frmMain = nullptr;
}

namespace
{

// Runs a script of tests/tools with the system's python3; its output, or nothing when it fails.
std::optional<QByteArray> runTool(const char *script, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(TESTS_SOURCE_DIR "/tools/") + QLatin1String(script)} + arguments);
    // Waits up to two minutes. A timeout, a crash or a non-zero exit gives nullopt, so callers
    // never read partial output.
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        return std::nullopt;
    return python.readAllStandardOutput();
}

} // namespace

std::optional<QJsonObject> readWithOpenpyxl(const QString &path)
{
    const auto output = runTool("dump_xlsx.py", {path});
    // Output that is not a JSON object gives an empty object, not nullopt.
    return output ? std::optional(QJsonDocument::fromJson(*output).object()) : std::nullopt;
}

bool writeXls(const QString &path, const QJsonObject &layout)
{
    // The layout goes through a JSON file beside path, which make_xls.py reads. The file is
    // removed whether the script succeeds or not.
    QFile file(path + QStringLiteral(".json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(layout).toJson()) < 0)
        return false;
    file.close();
    const bool written = runTool("make_xls.py", {file.fileName(), path}).has_value();
    file.remove();
    return written;
}

std::optional<QJsonObject> readWithXlrd(const QString &path)
{
    const auto output = runTool("dump_xls.py", {path});
    return output ? std::optional(QJsonDocument::fromJson(*output).object()) : std::nullopt;
}

QString printToPdf(TestEnv &env, const QString &path, const std::function<void()> &print)
{
    // The path and the modal handler are set up before print runs, because the preview opens
    // inside print's modal loop. The first modal is closed whatever it is, and only a preview
    // saves a PDF.
    env.script.paths.enqueue(path);
    whenModal([](QWidget *w) {
        if (auto *p = qobject_cast<report::PreviewWindow *>(w))
            p->savePdf();
        w->close();
    });
    print();
    return path;
}

QString pdfText(const QString &path, int page)
{
    // -layout keeps columns where they are printed. A page above 0 adds -f and -l to limit the
    // output to that page; 0 means every page.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
    // A failure comes back as text beginning "pdftotext failed: ", so a comparison in the test
    // shows stderr.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(tool.readAllStandardError());
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QList<QList<PdfWord>> pdfWords(const QString &path, QList<QSizeF> *sizes)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    tool.waitForFinished(60000);
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    // With -bbox, pdftotext writes one word element per word, with its box in points. Each piece
    // after splitting on "<page " starts with the page's width and height, which is why the size
    // pattern is anchored.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    static const QRegularExpression size(QStringLiteral(R"re(^width="([\d.]+)" height="([\d.]+)")re"));
    QList<QList<PdfWord>> pages;
    // mid(1) drops the header that comes before the first page.
    for (const QString &page : html.split(QStringLiteral("<page ")).mid(1)) {
        if (sizes) {
            const auto m = size.match(page);
            sizes->append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
        }
        QList<PdfWord> words;
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            words.append(
                {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

QStringList pageFaults(const QString &path)
{
    // figure matches a whole number, optionally negative, comma-grouped and with decimals, such as
    // -1,234.50.
    static const QRegularExpression figure(QStringLiteral(R"re(^-?\d[\d,]*(\.\d+)?$)re"));
    // A piece that cannot end a grouped figure ("1," or "000,000,001,2"), and one that cannot
    // start one (",990.00" or ".50").
    static const QRegularExpression unfinished(QStringLiteral(R"re(^-?\d[\d,]*,(\d{0,2}|\d{4,})$)re"));
    static const QRegularExpression continuation(QStringLiteral(R"re(^[,.]\d[\d,]*(\.\d+)?$)re"));
    QList<QSizeF> sizes;
    const QList<QList<PdfWord>> pages = pdfWords(path, &sizes);
    QStringList faults;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<PdfWord> &words = pages[p];
        const QRectF paper(QPointF(0, 0), sizes.value(p));
        auto fault = [&](const QString &what) {
            faults << QStringLiteral("page %1: %2").arg(p + 1).arg(what);
        };
        for (const PdfWord &w : words) {
            // By its edges: a mark drawn after its letter has a box of no width.
            if (w.box.left() < -0.5 || w.box.top() < -0.5 || w.box.right() > paper.right() + 0.5 ||
                w.box.bottom() > paper.bottom() + 0.5)
                fault(QStringLiteral("%1 off the paper").arg(w.text.left(20)));
            // Words shorter than 6.5 pt are reported, except words that are whole figures.
            if (w.box.height() < 6.5 && !figure.match(w.text).hasMatch())
                fault(QStringLiteral("%1 at %2 pt").arg(w.text.left(20)).arg(w.box.height()));
        }
        for (int i = 0; i < words.size(); ++i)
            for (int j = i + 1; j < words.size(); ++j) {
                const QRectF &a = words[i].box, &b = words[j].box;
                const QRectF both = a & b;
                // Two words count as drawn over each other when their overlap is wider than 1 pt
                // and taller than 30% of the shorter box. For example, 10 pt boxes sharing 4 pt
                // vertically count, while boxes sharing 2 pt do not.
                if (both.width() > 1 && both.height() > 0.3 * std::min(a.height(), b.height()))
                    fault(QStringLiteral("%1 drawn over %2")
                              .arg(words[i].text.left(20), words[j].text.left(20)));
            }
        // A figure broken over lines: a piece of one, and right under it, beside it, the rest.
        for (const PdfWord &a : words) {
            // Only a word that is an unfinished group or ends in a digit can begin a broken
            // figure.
            const bool unfinishedA = unfinished.match(a.text).hasMatch(), digitA = a.text.back().isDigit();
            if (!unfinishedA && !digitA)
                continue;
            for (const PdfWord &b : words) {
                const double gap = b.box.top() - a.box.bottom();
                // b must start less than 0.6 of a's height below a's bottom, with up to 0.5 pt of
                // overlap allowed. The two must share more than 1 pt horizontally.
                if (&a == &b || gap <= -0.5 || gap >= 0.6 * a.box.height() ||
                    std::min(a.box.right(), b.box.right()) - std::max(a.box.left(), b.box.left()) <= 1)
                    continue;
                const bool rest = continuation.match(b.text).hasMatch();
                // A pair is reported when a is unfinished and b is a figure or a continuation, or
                // when b is a continuation under a word ending in a digit. Two whole figures
                // stacked in a column are not reported.
                if ((unfinishedA || rest) && (rest || figure.match(b.text).hasMatch()))
                    fault(QStringLiteral("a figure broken over lines: %1 / %2").arg(a.text, b.text));
            }
        }
    }
    return faults;
}

QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &caption)
{
    // Walks the whole tree depth-first and returns the first item whose column 0 equals caption,
    // or nullptr when there is none.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

QStringList childCaptions(QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

QString controlText(QWidget *control)
{
    // Combo boxes report currentText and take setEditText, and dates use yyyy-MM-dd in both
    // directions. Other widget types give an empty string here, and setControlText leaves them
    // unchanged.
    if (auto *e = qobject_cast<QLineEdit *>(control))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(control))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(control))
        return m->toPlainText();
    if (auto *d = qobject_cast<QDateEdit *>(control))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    return {};
}

void setControlText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(control))
        c->setEditText(text);
    else if (auto *m = qobject_cast<QPlainTextEdit *>(control))
        m->setPlainText(text);
    else if (auto *d = qobject_cast<QDateEdit *>(control))
        d->setDate(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
}

QString focusedControlName()
{
    // A window that is not active yet (a busy machine) still knows where its focus goes.
    QWidget *focus = QApplication::focusWidget();
    if (!focus && QApplication::activeModalWidget())
        focus = QApplication::activeModalWidget()->focusWidget();
    // Climbs to the nearest widget with a name of its own, skipping Qt's internal names that start
    // with qt_.
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    return {};
}

QString nameOf(const QWidget *w)
{
    // An unnamed widget is named by its class.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool insideOf(const QWidget *w, const QWidget *window, const char *className)
{
    // Only the ancestors between w and window are checked; w and window themselves are not.
    for (const QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
        if (up->inherits(className))
            return true;
    return false;
}

void resetGlobals()
{
    // Clears the globals a test can set, so one test's operator, key phrase, lock-resume flag and
    // edited node name do not carry over to the next.
    CurrentOperator.clear();
    PassKeyPhrase.clear();
    ResumeFromLock = false;
    EditNodeName.clear();
}
