// The real message box, as the program shows it when no test script answers it.

#include "platform/ui/ui.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject {
    Q_OBJECT
private slots:
    void longTextsWrapInsideTheScreen_data();
    void longTextsWrapInsideTheScreen();
};

void TestMessageBox::longTextsWrapInsideTheScreen_data()
{
    QTest::addColumn<QString>("text");
    const QString name = QString(QStringLiteral("城东污水处理厂二期扩建工程土建施工及设备安装调试总承包合同")).repeated(7).left(183);
    QTest::newRow("long contract name") << QStringLiteral("确实要删除合同〖") + name + QStringLiteral("〗吗？");
    QTest::newRow("long number") << QStringLiteral("合同编号：") + QString(QLatin1Char('7')).repeated(200);
    QTest::newRow("long latin words") << QStringLiteral("file ").repeated(80);
}

void TestMessageBox::longTextsWrapInsideTheScreen()
{
    QFETCH(QString, text);
    QScreen *screen = QGuiApplication::primaryScreen();
    const int available = qMin(1024, screen->availableGeometry().width());
    int width = -1;
    bool cut = true;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        width = box->width();
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().size() > shown.size()) {
                shown = label->text();
                // An unbreakable run would need more room than the label is given.
                cut = label->minimumSizeHint().width() > label->width();
            }
        box->done(QMessageBox::Yes);
    });
    ui::messageBox(text, QStringLiteral("提示"), ui::Icon::Question, ui::Buttons::YesNo);
    QVERIFY(width > 0);
    QVERIFY2(width <= available, qPrintable(QString::number(width)));
    QVERIFY(!cut);
    // Nothing of the text is lost by the break points.
    QCOMPARE(shown.remove(QChar(0x200B)), text);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
