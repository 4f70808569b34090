/*
 * Marks an editor as not stored by setting its NotStoredProperty to true.
 */
#include "platform/widgets/editorcolumn.h"

#include <QWidget>

void MarkNotStored(QWidget *editor)
{
    editor->setProperty(NotStoredProperty, true);
}
