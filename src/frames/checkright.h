#pragma once

#include <QString>

// The click-time right check: reads the right column of the signed-in operator anew on
// every call. A right that is off, empty or missing shows the refusal and gives false.
bool CheckRight(const QString &column, const QString &refusal = QStringLiteral("对不起，您没有这个权限！"));
