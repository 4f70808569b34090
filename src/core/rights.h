#pragma once

#include <QString>
#include <array>

// Reads the right column of the signed-in operator anew on every call; a right that is off,
// empty or missing gives false.
bool HasRight(const QString &column);

// One item of the rights window's check tree, in display order. A group heading has no
// column and is stored nowhere; every other item is one Boolean column of table operator.
struct RightItem {
    const char *caption; // UTF-8
    const char *column;  // nullptr for a group heading
};

inline constexpr int RightItemCount = 79;
extern const std::array<RightItem, RightItemCount> RightItems;
