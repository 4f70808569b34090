#pragma once
// Text put into an editor as the user puts it: pasted by the editor's paste() (its context menu),
// pasted with Ctrl+V or committed by an input method over what the editor holds, or dropped at
// its start.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTest>

inline const QStringList InputWays = {"paste", "Ctrl+V", "input method", "drop"};

inline void typeIn(QWidget *editor, const QString &text, const QString &way)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        editor = combo->lineEdit();
    auto *edit = qobject_cast<QLineEdit *>(editor);
    auto *memo = qobject_cast<QPlainTextEdit *>(editor);
    QVERIFY(edit || memo);
    editor->setFocus();
    if (way != QLatin1String("drop"))
        edit ? edit->selectAll() : memo->selectAll();
    QApplication::clipboard()->setText(text);
    if (way == QLatin1String("paste")) {
        edit ? edit->paste() : memo->paste();
    } else if (way == QLatin1String("Ctrl+V")) {
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else if (way == QLatin1String("input method")) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
    } else if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(text);
        QWidget *target = memo ? memo->viewport() : editor;
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    } else {
        QFAIL(qPrintable(way));
    }
    // What the user is told comes once the edit is over.
    QCoreApplication::processEvents();
}
