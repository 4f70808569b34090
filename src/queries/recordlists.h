#pragma once
// The lists of execution, change, breach and claim records of all contracts.

struct QueryList;

const QueryList &Htzxqkinfo();
const QueryList &Htbgqkinfo();
const QueryList &Htwyqkinfo();
const QueryList &Htspqkinfo();
// Opens a list modally.
void ShowRecordList(const QueryList &list);
