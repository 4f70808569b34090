#include "platform/widgets/recordsteps.h"

#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

bool StepToPrior(DataSet *rows)
{
    rows->prior();
    if (!rows->bof())
        return true;
    ui::messageBox(QStringLiteral("已经到第一条数据记录！"), QStringLiteral("提示"), ui::Icon::Information);
    return false;
}

bool StepToNext(DataSet *rows)
{
    rows->next();
    if (!rows->eof())
        return true;
    ui::messageBox(QStringLiteral("已经到最后一条数据记录！"), QStringLiteral("提示"), ui::Icon::Information);
    return false;
}
