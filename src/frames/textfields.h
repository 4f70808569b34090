#pragma once
// The text controls of the record forms (line edits, editable combo boxes, memos): their
// length limits, and stored texts that a control cannot show as they are (longer than its limit,
// or line ends a memo turns into its own), which a save must not write back altered.

#include <QHash>
#include <QString>

class QWidget;

// The text a control shows; empty for any other widget.
QString ControlText(QWidget *control);
// Puts text into the control as code does: a line edit shows it from its start.
void SetControlText(QWidget *control, const QString &text);

// Limits typing and pasting into control to limit characters.
void LimitLength(QWidget *control, int limit);

// What a form showed of the texts it read, for controls that could not show them as stored.
class StoredTexts
{
public:
    // Shows text in control; remembers it when the control shows anything else or a save would
    // trim it.
    void show(QWidget *control, const QString &text);
    // Forgets every remembered text, as a form does that clears itself.
    void clear() { m_altered.clear(); }
    // What a save writes for control: while it still shows what it was given, the stored text
    // as it was; otherwise its text, trimmed.
    QString toSave(QWidget *control) const;

private:
    struct Altered {
        QString stored;
        QString shown;
    };
    QHash<QWidget *, Altered> m_altered;
};
