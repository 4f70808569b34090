/*
 * Shows one calendar control filling the window with no margins. Each showing marks today and
 * moves the calendar to it. On every show and resize, the week and lunar text fonts are set back
 * to fixed point sizes and the control repaints.
 */
#include "wnl.h"

#include "platform/ui/ui.h"
#include "platform/widgets/noxcalendar.h"

#include <QVBoxLayout>

Tfrmwnl::Tfrmwnl(QWidget *parent) : FormDialog(parent), NoxCalendar1(new TNoxCalendar(this))
{
    setObjectName(QStringLiteral("frmwnl"));
    setWindowTitle(QStringLiteral("万年历查询"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NoxCalendar1);
    NoxCalendar1->FtvList = TFestivalList::forWindow();
    NoxCalendar1->setToolTipDuration(0);
}

void Tfrmwnl::setFontSizes()
{
    NoxCalendar1->CalColors.WeekTextFont.setPointSize(18);
    NoxCalendar1->CalColors.LunarTextFont.setPointSize(12);
    NoxCalendar1->update();
}

void Tfrmwnl::formShow()
{
    NoxCalendar1->setToday(ui::today());
    NoxCalendar1->setDate(ui::today());
    setFontSizes();
}

void Tfrmwnl::resizeEvent(QResizeEvent *event)
{
    FormDialog::resizeEvent(event);
    setFontSizes();
}
