/*
 * Resumes each search just past the previous match, so "aa" occurs once in "aaa", and an empty
 * part counts as zero.
 */
#include "core/substrcount.h"

int SubStrCount(const QString &text, const QString &part)
{
    if (part.isEmpty())
        return 0;
    int count = 0;
    // QString::count would also count overlapping occurrences.
    for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.size()))
        ++count;
    return count;
}
