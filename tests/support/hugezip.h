#pragma once
// Hostile workbooks for the reader tests: the smallest package, a zip with one part far larger
// than the file, and the memory a piece of work takes.

#include <QByteArray>
#include <QMap>
#include <QString>

// The parts of the smallest package that reads: one sheet of sheetData, by default "合同" in A1.
QMap<QString, QByteArray> minimalParts(
    const QByteArray &sheetData = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>合同</t></is></c></row>");

// A part made of prefix, count times unit and suffix, deflated without ever holding the whole:
// the deflated unit is repeated.
struct HugePart {
    QByteArray prefix, unit;
    int count = 0;
    QByteArray suffix;
};

// Writes a zip of parts, each stored as it is, and of the huge part named name; false when the
// file cannot be written.
bool writeZipWithHugePart(const QString &path, const QMap<QString, QByteArray> &parts, const QString &name,
                          const HugePart &huge);
