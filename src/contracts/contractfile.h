#pragma once
// The electronic contract a contract names in its 电子合同文件 field. The field is free text (a
// restored or imported database may hold anything), and the desktop would run a program or
// follow a web address as readily as it shows a document, so only an existing local document
// is handed to it.

#include <QString>

// Why the field's non-empty text is not opened, as the user is told; empty when it names an
// existing local document.
QString ContractFileRefusal(const QString &path);
