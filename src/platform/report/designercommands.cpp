/*
 * Undo steps that swap the stored before or after copy of the whole template into the designer and
 * rebuild its scene from it.
 */
#include "platform/report/designercommands.h"

#include "platform/report/designer.h"

namespace report
{

EditCommand::EditCommand(DesignerWindow *w, const QString &text, Template before, Template after, int merge)
    : QUndoCommand(text), m_w(w), m_before(std::move(before)), m_after(std::move(after)), m_merge(merge)
{
}

bool EditCommand::mergeWith(const QUndoCommand *other)
{
    // Merging keeps this step's own before copy, so one undo returns past every merged step at
    // once.
    m_after = static_cast<const EditCommand *>(other)->m_after;
    return true;
}

void EditCommand::apply(const Template &t)
{
    m_w->templ() = t;
    m_w->rebuild();
}

} // namespace report
