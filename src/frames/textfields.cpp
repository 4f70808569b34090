#include "frames/textfields.h"

#include "platform/widgets/memoedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

QString ControlText(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->toPlainText();
    return {};
}

void SetControlText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(text);
        // A long name shows from its start, as it is read.
        edit->setCursorPosition(0);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setEditText(text);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
        memo->setPlainText(text);
    }
}

void LimitLength(QWidget *control, int limit)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setMaxLength(limit);
    else if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->setMaxLength(limit);
    else if (auto *memo = qobject_cast<MemoEdit *>(control))
        memo->setMaxLength(limit);
}

void StoredTexts::show(QWidget *control, const QString &text)
{
    // A memo lays a text past its limit out slowly: it shows the part it may hold, as the
    // other controls do by themselves.
    const auto *memo = qobject_cast<MemoEdit *>(control);
    SetControlText(control, memo && text.size() > memo->maxLength() ? text.left(memo->maxLength()) : text);
    // A memo also turns CR LF, CR and U+2028 into its own line ends, and a save trims what was
    // typed: a text left alone goes back as it was stored.
    const QString shown = ControlText(control);
    if (shown != text || text != text.trimmed())
        m_altered.insert(control, {text, shown});
    else
        m_altered.remove(control);
}

QString StoredTexts::toSave(QWidget *control) const
{
    const QString text = ControlText(control);
    const auto altered = m_altered.constFind(control);
    if (altered != m_altered.cend() && altered->shown == text)
        return altered->stored;
    return text.trimmed();
}
