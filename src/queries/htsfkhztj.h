#pragma once
// The receipt and payment summaries: per contract, per pair of parties and per salesperson and
// category; one search window serves all three.

struct QueryList;

const QueryList &Htsfkhztj();
const QueryList &Wldwsfkhztj();
const QueryList &Ywysfkhztj();
// Opens a summary modally.
void ShowSummary(const QueryList &list);
