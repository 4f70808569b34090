#pragma once
// A fault of the content check as a clerk knows the row: the kind of record, the record by its
// number (and its contract's), the field by the caption the windows show, and the window that
// mends it. The restore of a file keeps the check's own words, which name tables and columns.

#include "core/contentcheck.h"

#include <QString>

class Connection;

// The fault of a row of the database open on db, read as it is now; a fault of no one row as
// the check names it.
QString FaultInWords(Connection &db, const ContentFault &fault);

// The same, followed by the window in which the clerk mends it.
QString FaultToMend(Connection &db, const ContentFault &fault);
