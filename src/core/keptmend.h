#pragma once
// The rows the program keeps for itself, which no window adds or removes: a missing one is put
// back as the program ships it, one it has no use for goes, a counter out of range is set to
// its table's last id.

#include "core/contentcheck.h"

#include <QString>

class Connection;

// How the kept row fault names was mended, to follow the fault's message; empty where fault is
// no such row.
QString MendKeptRow(Connection &db, const ContentFault &fault);
