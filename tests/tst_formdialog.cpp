// The dialog base every window derives from: Esc, the Enter chain, Enter on buttons, the
// focus mark, the show and close hooks, and the title bar of fixed-size windows.

#include "testenv.h"

#include "app/about.h"
#include "app/likai.h"
#include "platform/widgets/formdialog.h"
#include "system/setquanxian.h"
#include "system/setquanxian_add.h"
#include "system/setquanxian_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace
{

// A form of four boxes and a button, the second box read-only and the third disabled.
class Form : public FormDialog
{
public:
    Form()
    {
        auto *layout = new QVBoxLayout(this);
        for (const char *name : {"a", "b", "c", "d"}) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(name));
            layout->addWidget(edit);
            edits << edit;
        }
        edits[1]->setReadOnly(true);
        edits[2]->setEnabled(false);
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QStringLiteral("ok"));
        layout->addWidget(ok);
        enterChain().add({edits[0], edits[1], edits[2], edits[3], ok});
    }
    QList<QLineEdit *> edits;
    QPushButton *ok;
    int shows = 0;
    int closes = 0;
    QStringList keys;
    using FormDialog::focusFirstEditable;

protected:
    void formShow() override { ++shows; }
    void formClose() override { ++closes; }
    bool formKeyDown(QWidget *control, QKeyEvent *event) override
    {
        keys << control->objectName() + QLatin1Char(':') + event->text();
        return FormDialog::formKeyDown(control, event);
    }
};

QImage looks(QWidget *w)
{
    return w->grab().toImage();
}

} // namespace

class TestFormDialog : public QObject
{
    Q_OBJECT
private slots:
    void enterPassesOverReadOnlyAndDisabled();
    void enterOnTheButtonClicksIt();
    void buttonReachedByEnterShowsTheFocusMark();
    void firstEditableSkipsReadOnly();
    void keysReachThePreviewFirst();
    void escapeClosesAndHooksRunOnce();
    void fixedSizeWindowHasNoMaximiseButton();
    void enterOnAFocusedButtonClicksIt_data();
    void enterOnAFocusedButtonClicksIt();
};

// Return on box a passes over b, which is read-only, and c, which is disabled, and lands on d.
// Keypad Enter then moves on from d to the button in the same way.
void TestFormDialog::enterPassesOverReadOnlyAndDisabled()
{
    Form form;
    form.show();
    form.edits[0]->setFocus();
    QTest::keyClick(form.edits[0], Qt::Key_Return);
    QCOMPARE(form.focusWidget(), form.edits[3]);
    QTest::keyClick(form.edits[3], Qt::Key_Enter);
    QCOMPARE(form.focusWidget(), form.ok);
    // What was passed over takes part again once it can be typed into.
    form.edits[1]->setReadOnly(false);
    form.edits[0]->setFocus();
    QTest::keyClick(form.edits[0], Qt::Key_Return);
    // Once b is writable, it is the next stop after a again, while c stays disabled and is still
    // skipped.
    QCOMPARE(form.focusWidget(), form.edits[1]);
}

void TestFormDialog::enterOnTheButtonClicksIt()
{
    Form form;
    form.show();
    QSignalSpy clicked(form.ok, &QPushButton::clicked);
    form.edits[3]->setFocus();
    QTest::keyClick(form.edits[3], Qt::Key_Return);
    QCOMPARE(clicked.count(), 0); // moving onto the button does not press it
    // A second Return, sent to the widget that now holds focus (the button), presses it exactly
    // once.
    QTest::keyClick(form.focusWidget(), Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    // The button must not be an auto-default button, and a click with no slot attached leaves the
    // dialog open.
    QVERIFY(!form.ok->autoDefault());
    QVERIFY(form.isVisible());
}

void TestFormDialog::buttonReachedByEnterShowsTheFocusMark()
{
    Form form;
    form.show();
    form.activateWindow();
    // The look of the button is compared inside an active window, so the test waits for activation
    // before the first grab.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(form.ok->focusPolicy() & Qt::TabFocus);
    form.edits[0]->setFocus();
    // This is a snapshot of the button while focus is on a box, so it has no focus mark.
    const QImage plain = looks(form.ok);
    form.edits[3]->setFocus();
    QTest::keyClick(form.edits[3], Qt::Key_Return);
    QCOMPARE(form.focusWidget(), form.ok);
    // Reaching the button through the Enter chain must change how it is painted.
    QVERIFY(looks(form.ok) != plain);
}

void TestFormDialog::firstEditableSkipsReadOnly()
{
    Form form;
    form.show();
    form.edits[0]->setReadOnly(true);
    form.ok->setFocus();
    // With a and b read-only and c disabled, the first editable box is d, although focus started
    // on the button.
    form.focusFirstEditable();
    QCOMPARE(form.focusWidget(), form.edits[3]);
}

void TestFormDialog::keysReachThePreviewFirst()
{
    Form form;
    // Controls added after construction are watched too.
    auto *late = new QLineEdit(&form);
    late->setObjectName(QStringLiteral("late"));
    form.layout()->addWidget(late);
    form.show();
    late->setFocus();
    QTest::keyClicks(late, QStringLiteral("x"));
    form.edits[0]->setFocus();
    QTest::keyClicks(form.edits[0], QStringLiteral("y"));
    // Each key reaches formKeyDown first, tagged with the name of the control it was sent to, in
    // the order typed. This holds for the box added after construction as well.
    QCOMPARE(form.keys, (QStringList{"late:x", "a:y"}));
    // The preview only records the key and passes it on, so the box still receives the x.
    QCOMPARE(late->text(), QStringLiteral("x"));
}

void TestFormDialog::escapeClosesAndHooksRunOnce()
{
    Form form;
    form.show();
    form.hide();
    // A second show after a hide must not run formShow again, so the counter stays at one.
    form.show();
    QCOMPARE(form.shows, 1);
    form.edits[3]->setFocus();
    QTest::keyClick(form.edits[3], Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // Esc rejects the dialog rather than accepting it, and formClose runs once for that close.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(form.closes, 1);
}

void TestFormDialog::fixedSizeWindowHasNoMaximiseButton()
{
    // The real windows below need an open data module before they can be built.
    TestEnv env;
    QVERIFY(env.openDataModule());
    Tfrmabout about;
    Tfrmsetquanxian_edit password;
    Tfrmlikai lock;
    for (QWidget *w : QList<QWidget *>{&about, &password, &lock}) {
        // Without the customise hint the window manager decorates the window fully.
        QVERIFY(w->windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(w->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
    }
    // The about box keeps its close button, while the lock window has neither a close button nor a
    // system menu.
    QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(lock.windowFlags() & Qt::WindowCloseButtonHint)); // only its buttons end the lock
    QVERIFY(!(lock.windowFlags() & Qt::WindowSystemMenuHint));
}

void TestFormDialog::enterOnAFocusedButtonClicksIt_data()
{
    // Each row names a window and the object name of a button that is meant to close it.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::newRow("rights, 退出") << "rights"
                                  << "BitBtn2";
    QTest::newRow("operators, 取消") << "operators"
                                     << "CancelBtn";
    QTest::newRow("password, 取消") << "password"
                                    << "BitBtn2";
    QTest::newRow("about, 关闭") << "about"
                                 << "BitBtn2";
}

void TestFormDialog::enterOnAFocusedButtonClicksIt()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    TestEnv env;
    QVERIFY(env.openDataModule());
    // This maps the row's window name to a concrete dialog. Any name not listed falls through to
    // the about box.
    std::unique_ptr<QDialog> w;
    if (window == QLatin1String("rights"))
        w = std::make_unique<Tfrmsetquanxian>();
    else if (window == QLatin1String("operators"))
        w = std::make_unique<Tfrmsetquanxian_add>();
    else if (window == QLatin1String("password"))
        w = std::make_unique<Tfrmsetquanxian_edit>();
    else
        w = std::make_unique<Tfrmabout>();
    w->show();
    auto *b = w->findChild<QPushButton *>(button);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
    // Return on the focused button has to close its window.
    QVERIFY(!w->isVisible());
    // The test environment recorded no message boxes, so the window closed without asking
    // anything.
    QVERIFY(env.script.boxes.isEmpty());
}

QTEST_MAIN(TestFormDialog)
#include "tst_formdialog.moc"
