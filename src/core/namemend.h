#pragma once
// A category or project name that two rows of one tree hold: the tree windows find a node by
// its name, so neither row could be renamed or deleted. The later row takes a distinguishing
// suffix, and what names it by its id follows.

#include "core/contentcheck.h"

#include <QString>

class Connection;

// How the repeated name of fault's row was mended, to follow the row's naming; empty where
// fault is no repeated tree name or no new name fits its field.
QString MendRepeatedTreeName(Connection &db, const ContentFault &fault);
