// The ui layer as the program meets the desktop when no test script answers: the real message
// box, and whether a file has a program to open it.

#include "platform/ui/desktopopeners.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

namespace
{

// Writes text to the file name below folder, making the folders on the way.
void writeFile(const QString &folder, const QString &name, const QByteArray &text)
{
    // The name may hold slashes, as in office/calc.desktop, so the full path is built first and
    // its own folder made before the file is opened.
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed open records the failure and returns from this helper alone; the calling test keeps
    // running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void longTextsWrapInsideTheScreen_data();
    void longTextsWrapInsideTheScreen();
    void longerTextsAreQuotedInPart_data();
    void longerTextsAreQuotedInPart();
    void quotingKeepsCharactersWhole_data();
    void quotingKeepsCharactersWhole();
    void openerFollowsTheDesktopsAssociations_data();
    void openerFollowsTheDesktopsAssociations();
    void shellOpenFailsWhereNoProgramOpensTheFile();
};

// Three texts with no natural place to break a line: a contract name of 183 CJK characters between
// brackets, 200 digits in a row, and 80 copies of a short Latin word with a trailing space.
void TestMessageBox::longTextsWrapInsideTheScreen_data()
{
    QTest::addColumn<QString>("text");
    // The name is 29 characters, so seven copies give 203, and left(183) cuts the last copy short
    // to a fixed length of 183.
    const QString name = QString(QStringLiteral("城东污水处理厂二期扩建工程土建施工及设备安装调试总承包合同"))
                             .repeated(7)
                             .left(183);
    QTest::newRow("long contract name")
        << QStringLiteral("确实要删除合同〖") + name + QStringLiteral("〗吗？");
    QTest::newRow("long number") << QStringLiteral("合同编号：") + QString(QLatin1Char('7')).repeated(200);
    QTest::newRow("long latin words") << QStringLiteral("file ").repeated(80);
}

void TestMessageBox::longTextsWrapInsideTheScreen()
{
    QFETCH(QString, text);
    QScreen *screen = QGuiApplication::primaryScreen();
    // The box must fit the screen's available width, and be no wider than 1024 pixels even on a
    // larger screen.
    const int available = qMin(1024, screen->availableGeometry().width());
    // These start values fail the checks below if the timer never finds the box: no width, and a
    // label counted as cut.
    int width = -1;
    bool cut = true;
    QString shown;
    // messageBox blocks in the box's own event loop, so a zero-delay timer queued before the call
    // runs once the box is up and can inspect and close it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        // The label with the longest text is taken as the one holding the message.
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().size() > shown.size()) {
                shown = label->text();
                // An unbreakable run would need more room than the label is given.
                cut = label->minimumSizeHint().width() > label->width();
            }
        // Closing with Yes ends the modal loop, so messageBox returns and the checks can run.
        box->done(QMessageBox::Yes);
    });
    ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo);
    QVERIFY(width > 0);
    // On failure the message shows the measured width.
    QVERIFY2(width <= available, qPrintable(QString::number(width)));
    // A cut label would mean the box fit only by hiding part of the text.
    QVERIFY(!cut);
    // Nothing of the text is lost by the break points.
    QCOMPARE(shown.remove(QChar(0x200B)), text);
}

// These texts are far too long for any screen: 2,000 digits, a path of 300 repeated folders, 200
// numbered clause lines and 1,500 short words. Each must be shown shortened.
void TestMessageBox::longerTextsAreQuotedInPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("number of 2,000 digits") << QStringLiteral("收付编号〖") +
                                                   QString(2000, QLatin1Char('7')) +
                                                   QStringLiteral("〗已存在，请重新输入！");
    QTest::newRow("path") << QStringLiteral("无法打开文件") +
                                 QStringLiteral("/数据/合同扫描件").repeated(300) + QStringLiteral("/甲.pdf");
    QStringList clauses;
    // Clause lines are numbered 1 to 200 and joined by newlines, so the text is too tall as well
    // as too wide.
    for (int i = 1; i <= 200; ++i)
        clauses << QStringLiteral("第%1条 甲乙双方按本条约定履行。").arg(i);
    QTest::newRow("contract text of 200 lines") << QStringLiteral("合同主要内容：\n") +
                                                       clauses.join(QLatin1Char('\n')) +
                                                       QStringLiteral("\n（以下无正文）");
    QTest::newRow("name of many words") << QStringLiteral("确实要删除〖") +
                                               QStringLiteral("城东 项目 ").repeated(1500) +
                                               QStringLiteral("〗吗？");
}

// The real box on the screen: it lies inside the available area, its buttons with it, and tells
// the text by its start and its end.
void TestMessageBox::longerTextsAreQuotedInPart()
{
    QFETCH(QString, text);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Both rectangles start null, and each button's rectangle is united into buttons.
    QRect frame, buttons;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        frame = box->frameGeometry();
        for (QAbstractButton *button : box->buttons())
            buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().size() > shown.size())
                shown = label->text();
        box->done(QMessageBox::Ok);
    });
    ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Warning, ui::Buttons::OkCancel);
    // frameGeometry includes the window frame, so the whole window, title bar included, must lie
    // in the available area. The failure message prints position and size.
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    // A null union would mean no buttons were found, and contains would then prove nothing.
    QVERIFY(!buttons.isEmpty());
    QVERIFY(available.contains(buttons));
    // Zero-width spaces inserted as break points are removed, so lengths and prefixes compare with
    // the original.
    shown.remove(QChar(0x200B));
    QVERIFY(shown.size() < text.size());
    // The shortened text marks its cut with U+2026, the ellipsis. The part before the first
    // ellipsis must be the text's own start, and the part after the last must be its own end.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY2(text.startsWith(shown.section(QChar(0x2026), 0, 0)), qPrintable(shown.left(40)));
    QVERIFY2(text.endsWith(shown.section(QChar(0x2026), -1)), qPrintable(shown.right(40)));
    // Each side keeps at least six characters, so the message can be recognised from both ends.
    QVERIFY(shown.section(QChar(0x2026), 0, 0).size() >= 6);
    QVERIFY(shown.section(QChar(0x2026), -1).size() >= 6);
}

// elidedMiddle(text, length) keeps the start and end of text in at most length UTF-16 units. The
// ellipsis counts as one unit, and a surrogate pair is never split.
void TestMessageBox::quotingKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("quoted");
    const QString face = QStringLiteral("\U0001F600"); // two UTF-16 units
    QTest::newRow("short enough") << "12345" << 5 << "12345";
    // Ten characters become five: two from the start, the ellipsis, and two from the end, so
    // 2+1+2=5.
    QTest::newRow("middle left out") << "1234567890" << 5 << "12…90";
    // The text is a, a surrogate pair, then bcdefgh, which is 10 units. Keeping two start units
    // would end in the middle of the pair, so only a is kept, and the result has four units, one
    // short of the limit.
    QTest::newRow("a wide character at the start's end") << "a" + face + "bcdefgh" << 5 << "a…gh";
    // Here the last two units are the pair's second half and h, so only h is kept at the end:
    // ab…h.
    QTest::newRow("a wide character at the end's start") << "abcdefg" + face + "h" << 5 << "ab…h";
    // Six faces are 12 units. At a length of 9, four units on each side plus the ellipsis fit
    // exactly, which is two whole faces on each side.
    QTest::newRow("wide characters kept whole")
        << face.repeated(6) << 9 << face.repeated(2) + "…" + face.repeated(2);
}

void TestMessageBox::quotingKeepsCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, quoted);
    QCOMPARE(ui::elidedMiddle(text, length), quoted);
}

// entry holds a desktop file name and its text joined by the first = sign; the text may itself
// contain = signs.
void TestMessageBox::openerFollowsTheDesktopsAssociations_data()
{
    QTest::addColumn<QString>("entry");    // applications/<name> = text, or empty
    QTest::addColumn<QString>("mimeapps"); // the user's mimeapps.list, or empty
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opens");
    const QString xlsx = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    // The text ends at MimeType=, so each row appends the types the program declares.
    const QString calc =
        QStringLiteral("calc.desktop=[Desktop Entry]\nType=Application\nExec=calc %U\nMimeType=");
    QTest::newRow("no program at all") << ""
                                       << ""
                                       << "导出.xlsx" << false;
    QTest::newRow("a spreadsheet program") << calc + xlsx + ";"
                                           << ""
                                           << "导出.xlsx" << true;
    // This entry sits in a subfolder and has only a group header and MimeType, yet it still counts
    // as an opener.
    QTest::newRow("in a folder below") << "office/calc.desktop=[Desktop Entry]\nMimeType=" + xlsx << ""
                                       << "导出.xlsx" << true;
    QTest::newRow("an editor for text only") << calc + "text/plain;"
                                             << ""
                                             << "导出.xlsx" << false;
    // With text/plain declared, a .csv name counts as openable while a .xlsx name does not.
    QTest::newRow("text covers a csv file") << calc + "text/plain;"
                                            << ""
                                            << "导出.csv" << true;
    // A program for application/zip counts for the workbook, but one for application/octet-stream
    // does not, even though any file can be read as bytes.
    QTest::newRow("an archive program opens the zip a workbook is") << calc + "application/zip;"
                                                                    << ""
                                                                    << "导出.xlsx" << true;
    QTest::newRow("a program for any bytes") << calc + "application/octet-stream;"
                                             << ""
                                             << "导出.xlsx" << false;
    // Hidden=true, and a TryExec path that does not exist, each take an otherwise matching entry
    // out of the count.
    QTest::newRow("a deleted entry") << calc + xlsx + ";\nHidden=true"
                                     << ""
                                     << "导出.xlsx" << false;
    QTest::newRow("a program no longer installed") << calc + xlsx + ";\nTryExec=/nonexistent/calc"
                                                   << ""
                                                   << "导出.xlsx" << false;
    // MimeType counts only under the [Desktop Entry] group, not under an action group.
    QTest::newRow("a type in another group") << "calc.desktop=[Desktop Action New]\nMimeType=" + xlsx << ""
                                             << "导出.xlsx" << false;
    // An Added Associations line in the user's mimeapps.list, linking the type to an entry that
    // declares none, is enough. A Default Applications line naming an entry that is not installed
    // is not.
    QTest::newRow("associated by the user") << "viewer.desktop=[Desktop Entry]\nExec=viewer"
                                            << "[Added Associations]\n" + xlsx + "=viewer.desktop;"
                                            << "导出.xlsx" << true;
    QTest::newRow("a default that is not installed") << ""
                                                     << "[Default Applications]\n" + xlsx + "=gone.desktop"
                                                     << "导出.xlsx" << false;
}

void TestMessageBox::openerFollowsTheDesktopsAssociations()
{
    QFETCH(QString, entry);
    QFETCH(QString, mimeapps);
    QFETCH(QString, file);
    QFETCH(bool, opens);
    // The temporary folder and everything in it are removed when the test ends.
    QTemporaryDir home;
    // Only these two folders are passed to desktopHasOpener, so programs installed on the machine
    // running the test play no part.
    const QString applications = home.filePath(QStringLiteral("applications"));
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(applications);
    QDir().mkpath(config);
    // section(0,0) is the file name before the first = sign, and section(1) keeps everything after
    // it, so lines such as Type=Application stay in the text.
    if (!entry.isEmpty())
        writeFile(applications, entry.section(QLatin1Char('='), 0, 0),
                  entry.section(QLatin1Char('='), 1).toUtf8());
    if (!mimeapps.isEmpty())
        writeFile(config, QStringLiteral("mimeapps.list"), mimeapps.toUtf8());
    // The file itself is never written, so the answer rests on its name alone.
    QCOMPARE(ui::desktopHasOpener(home.filePath(file), {applications}, {config}), opens);
}

// The real call, on a desktop that knows no program: it fails instead of starting an opener
// that would find nothing.
void TestMessageBox::shellOpenFailsWhereNoProgramOpensTheFile()
{
    QTemporaryDir home;
    // All four XDG search variables are pointed into the empty temporary folder, so no desktop
    // entry or association can be found.
    const QByteArray names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    // Each old value is kept, or nullopt where the variable was not set, so it can be put back
    // exactly: unset rather than set to empty.
    QList<std::optional<QByteArray>> kept;
    for (const QByteArray &name : names) {
        kept << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, QFile::encodeName(home.filePath(QString::fromLatin1(name))));
    }
    // The guard restores the environment on any exit, including a failed check that returns early.
    const auto restore = qScopeGuard([&] {
        for (int i = 0; i < kept.size(); ++i)
            kept[i] ? qputenv(names[i], *kept[i]) : qunsetenv(names[i]);
    });
    // The file exists and has content, so a false result comes from there being no program, not
    // from a missing file.
    writeFile(home.path(), QStringLiteral("导出.xlsx"), "PK");
    QVERIFY(!ui::shellOpen(home.filePath(QStringLiteral("导出.xlsx"))));
}

// QTEST_MAIN creates the application object the message boxes need and runs the private slots in
// order.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
