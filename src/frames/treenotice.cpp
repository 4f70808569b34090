/*
 * Holds the single TreeNotice through which raise emits; created on first use.
 */
#include "frames/treenotice.h"

TreeNotice &TreeNotice::instance()
{
    static TreeNotice notice;
    return notice;
}
