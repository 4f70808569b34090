#pragma once

#include <QString>

// Occurrences of part in text, found left to right without overlap, case-sensitive.
// Callers use it to refuse typed text holding a single quote. part is never empty.
int SubStrCount(const QString &text, const QString &part);
