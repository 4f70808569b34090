/*
 * Helpers shared by record entry forms. They step a DataSet one record at a time with a notice at
 * either end, build the row of four step buttons, and switch the steps and the modification date
 * between add and modify mode.
 */
#include "platform/widgets/recordsteps.h"

#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/dateedit.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

bool StepToPrior(DataSet *rows)
{
    // Moves first and tests bof afterwards, so false means this step ran off the start; the notice
    // is shown before returning.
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

QHBoxLayout *StepButtonRow(const QStyle *style, const std::array<QToolButton **, 4> &steps,
                           const QList<QWidget *> &own)
{
    struct Step {
        const char *name;
        const char *hint;
        QStyle::StandardPixmap icon;
    };
    static const Step Steps[4] = {
        {"Btnfirst", "第一条", QStyle::SP_MediaSkipBackward},
        {"Btnpre", "上一条", QStyle::SP_MediaSeekBackward},
        {"Btnnext", "下一条", QStyle::SP_MediaSeekForward},
        {"Btnlast", "最后一条", QStyle::SP_MediaSkipForward},
    };
    // The buttons have no parent until a widget takes this layout. Every pointer in steps must be
    // non-null, as each receives its new button.
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(Steps[i].name));
        button->setToolTip(QString::fromUtf8(Steps[i].hint));
        button->setIcon(style->standardIcon(Steps[i].icon));
        row->addWidget(button);
        *steps[i] = button;
    }
    row->addStretch();
    for (QWidget *w : own)
        row->addWidget(w);
    return row;
}

void ShowEntryMode(bool adding, const QList<QToolButton *> &steps, DatePicker *modified)
{
    for (QToolButton *button : steps)
        button->setVisible(!adding);
    modified->setEnabled(!adding);
}
