#pragma once
// Lays a template out against its data links into page descriptions: bands placed down the
// pages, growing with their texts and broken over pages where they must, totals counted.

#include "platform/report/engine.h"

namespace report
{

// Fills out with the pages of t and returns how many, or -1 when progress cancels. fillTotal:
// the total of pages is filled in once every page is laid out; else it reads 0. progressTotal:
// the rows in all, for progress.
int layOut(const Template &t, const QHash<QString, const DataSource *> &links, QDate today, bool fillTotal,
           PreparedReport *out, const Progress &progress, int progressTotal);

} // namespace report
