#pragma once
// What every window of the program repeats, once: Esc closes, Enter moves along the form's
// chain or clicks the focused button, the form sees its controls' keys first (key preview),
// formShow runs when the window is shown by the program and formClose whenever it closes.
// No button is a default button.

#include "platform/widgets/enterchain.h"

#include <QDialog>

class QKeyEvent;
class QLayout;
class QPushButton;

class FormDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormDialog(QWidget *parent = nullptr);

    void done(int result) override;
    void setVisible(bool visible) override;

    // A window of fixed size: title bar with the close box (unless closeBox is false), no
    // maximise or minimise button. Spelled out, or a window manager decorates it fully.
    static constexpr Qt::WindowFlags FixedSize = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                 Qt::MSWindowsFixedSizeDialogHint;
    static constexpr Qt::WindowFlags FixedSizeNoClose =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

protected:
    // The order in which Enter moves through the form's controls.
    EnterChain &enterChain() { return m_enterChain; }
    // A form opened on a stored row starts on its first field the user can change.
    void focusFirstEditable();
    // A push button of the window, under its object name.
    QPushButton *addButton(const QString &caption, const char *name);
    // The body above a row of buttons at the right; the window keeps the size its content needs.
    void layOutAboveButtons(QLayout *body, const QList<QPushButton *> &buttons);

    // Hooks of the window; each runs under ui::guarded, so a failure is shown, not thrown.
    // formShow runs once, the first time the program shows the window.
    virtual void formShow() {}
    virtual void formClose() {}
    // Sees every key pressed in the window before its control does; true when consumed.
    virtual bool formKeyDown(QWidget *control, QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *widget);
    void watchTree(QObject *object);
    EnterChain m_enterChain;
    bool m_closing = false;
    bool m_shown = false;
};
