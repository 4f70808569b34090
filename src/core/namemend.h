#pragma once
// What the start mends in the category and project trees without a choice of the clerk's.

#include "core/contentcheck.h"

#include <QString>

class Connection;

// A name that two rows of one tree hold: the tree windows find a node by its name, so neither
// row could be renamed or deleted. The later row takes a distinguishing suffix, and what names
// it by its id follows.
// How the repeated name of fault's row was mended, to follow the row's naming; empty where
// fault is no repeated tree name or no new name fits its field.
QString MendRepeatedTreeName(Connection &db, const ContentFault &fault);

// Whether fault is a tree row's parent or has-children flag of a kind the program never writes:
// no tree window shows either, so the start mends them.
bool TreeLinkValue(const ContentFault &fault);

// A parent that is a whole number in other form, naming another row, is stored as that number;
// any other moves the row to the top level. The has-children flag is set from the rows below.
// How it was mended; empty where fault is no such value.
QString MendTreeLink(Connection &db, const ContentFault &fault);
