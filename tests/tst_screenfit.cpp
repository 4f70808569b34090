// Windows open inside the available screen area, whatever size and place they ask for.

#include "platform/widgets/formdialog.h"
#include "platform/ui/screenfit.h"

#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void framesMoveInside_data();
    void framesMoveInside();
    void tallDialogOpensInsideTheScreen();
};

void TestScreenFit::framesMoveInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("fitted");
    // 1024x768 less a task bar of 40 at the bottom.
    QTest::newRow("inside stays") << QRect(100, 50, 600, 400) << QRect(100, 50, 600, 400);
    QTest::newRow("title above the top") << QRect(200, -30, 600, 700) << QRect(200, 0, 600, 700);
    QTest::newRow("under the task bar") << QRect(200, 300, 600, 500) << QRect(200, 228, 600, 500);
    QTest::newRow("taller than the area") << QRect(200, -40, 600, 800) << QRect(200, 0, 600, 728);
    QTest::newRow("wider and left of it") << QRect(-50, 10, 1200, 300) << QRect(0, 10, 1024, 300);
    QTest::newRow("beyond the right") << QRect(900, 10, 300, 300) << QRect(724, 10, 300, 300);
}

void TestScreenFit::framesMoveInside()
{
    QFETCH(QRect, frame);
    QTEST(fitFrame(frame, QRect(0, 0, 1024, 728)), "fitted");
}

void TestScreenFit::tallDialogOpensInsideTheScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    FormDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *content = new QWidget;
    content->setMinimumSize(200, 100);
    layout->addWidget(content);
    dialog.resize(400, available.height() + 300);
    dialog.move(available.left() + 10, available.top() - 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(available.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(dialog.frameGeometry().x())
                                                                         .arg(dialog.frameGeometry().y())
                                                                         .arg(dialog.frameGeometry().width())
                                                                         .arg(dialog.frameGeometry().height())));
    QVERIFY(dialog.frameGeometry().top() >= available.top());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
