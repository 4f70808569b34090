#pragma once
// The text controls of the record forms (line edits, editable combo boxes, memos): their
// length limits, and stored texts that a control cannot hold whole (a database from before the
// limits), which a save must not write back shortened.

#include <QHash>
#include <QString>

class QWidget;

// The text a control shows; empty for any other widget.
QString ControlText(QWidget *control);
// Puts text into the control as code does: a line edit shows it from its start.
void SetControlText(QWidget *control, const QString &text);

// Limits typing and pasting into control to limit characters.
void LimitLength(QWidget *control, int limit);

// What a form showed of the texts it read, for controls that could hold only part of them.
class StoredTexts
{
public:
    // Shows text in control; remembers it when the control holds less.
    void show(QWidget *control, const QString &text);
    // Forgets every remembered text, as a form does that clears itself.
    void clear() { m_cut.clear(); }
    // What a save writes for control: while it still shows what it was given of a longer
    // text, that stored text whole; otherwise its text, trimmed.
    QString toSave(QWidget *control) const;

private:
    struct Cut {
        QString stored;
        QString shown;
    };
    QHash<QWidget *, Cut> m_cut;
};
