#pragma once
// The designer's undo steps.

#include "platform/report/template.h"

#include <QUndoCommand>

namespace report
{

class DesignerWindow;

// One step of the undo stack: the template before and after an edit. Steps with the same merge
// id (not -1) in a row become one, as repeated arrow keys on one object do.
class EditCommand : public QUndoCommand
{
public:
    EditCommand(DesignerWindow *w, const QString &text, Template before, Template after, int merge);
    int id() const override { return m_merge; }
    bool mergeWith(const QUndoCommand *other) override;
    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const Template &t);

    DesignerWindow *m_w;
    Template m_before, m_after;
    int m_merge;
};

} // namespace report
