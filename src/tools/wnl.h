#pragma once
// The perpetual calendar: one calendar control filling the window.

#include "platform/widgets/formdialog.h"

class TNoxCalendar;

class Tfrmwnl : public FormDialog
{
    Q_OBJECT
public:
    explicit Tfrmwnl(QWidget *parent = nullptr);

    TNoxCalendar *NoxCalendar1;

protected:
    void formShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setFontSizes();
};
