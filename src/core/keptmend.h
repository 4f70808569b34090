#pragma once
// The rows the program keeps for itself, which no window adds or removes: a missing one is put
// back as the program ships it, one it has no use for goes, a counter out of range is set to
// its table's last id. A value of them the check refuses, which no window shows to be mended,
// is put back as the program ships it.

#include "core/contentcheck.h"

#include <QString>

class Connection;

// Whether fault is a value of a kept row that the start puts back as shipped.
bool KeptValue(const ContentFault &fault);

// How the kept row or value fault names was mended, to follow the fault's message; empty where
// fault is no such row or value.
QString MendKeptRow(Connection &db, const ContentFault &fault);
