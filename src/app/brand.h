#pragma once
// The product's name and the banner of the sign-in windows.

#include <QPixmap>
#include <QString>

inline const QString kProductTitle = QStringLiteral("岚舟合同管理系统 V3.0");

QPixmap ProductBanner(int width, int height);
