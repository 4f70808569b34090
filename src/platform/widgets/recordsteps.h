#pragma once
// The entry forms' 上一条 and 下一条 over their list: a step past either end says so and leaves
// the form as it is.

class DataSet;

// Each moves rows one record and returns true when the form should show the new current one.
bool StepToPrior(DataSet *rows);
bool StepToNext(DataSet *rows);
