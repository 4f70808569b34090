/*
 * Gates an action on a right column, showing the refusal text when the right is not held.
 */
#include "frames/checkright.h"

#include "core/rights.h"
#include "platform/ui/ui.h"

bool CheckRight(const QString &column, const QString &refusal)
{
    if (HasRight(column))
        return true;
    ui::messageBox(refusal, QStringLiteral("提示"), ui::Icon::Information);
    return false;
}
