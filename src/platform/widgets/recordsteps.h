#pragma once
// The entry forms' 上一条 and 下一条 over their list: a step past either end says so and leaves
// the form as it is.

#include <QList>
#include <array>

class DataSet;
class DatePicker;
class QHBoxLayout;
class QStyle;
class QToolButton;
class QWidget;

// Each moves rows one record and returns true when the form should show the new current one.
bool StepToPrior(DataSet *rows);
bool StepToNext(DataSet *rows);

// The row under an entry form: 第一条, 上一条, 下一条 and 最后一条 as icon buttons at the left,
// stored into steps and named Btnfirst, Btnpre, Btnnext and Btnlast, then the form's own buttons
// at the right.
QHBoxLayout *StepButtonRow(const QStyle *style, const std::array<QToolButton **, 4> &steps,
                           const QList<QWidget *> &own);

// Add mode hides the steps through the list and turns the modification date off; modify
// mode shows and turns them on.
void ShowEntryMode(bool adding, const QList<QToolButton *> &steps, DatePicker *modified);
