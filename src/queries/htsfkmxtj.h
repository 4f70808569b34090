#pragma once
// The receipt and payment detail: every record of sfkjl beside its contract.

struct QueryList;

const QueryList &Htsfkmxtj();
// Opens the detail window modally.
void ShowHtsfkmxtj();
