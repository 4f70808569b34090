#pragma once
// The product's name, the maker's web page and the banner of the sign-in windows.

#include <QPixmap>
#include <QString>

inline const QString kProductTitle = QStringLiteral("岚舟合同管理系统 V3.0");
inline const QString kMakerWebPage = QStringLiteral("https://www.example.com/");

QPixmap ProductBanner(int width, int height);
