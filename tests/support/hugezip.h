#pragma once
// Hostile workbooks for the reader tests: the smallest package, a zip with one part far larger
// than the file, and the memory a piece of work takes.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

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

// How far the memory the process holds rose above what it held before while work ran, in
// bytes; -1 where the system does not tell or cannot reset its peak.
qint64 peakGrowth(const std::function<void()> &work);

// A bound on such a rise: bytes, or more under AddressSanitizer, whose redzones grow every block
// and whose quarantine holds up to 256 MB that the program has freed.
constexpr qint64 peakBound(qint64 bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return bytes * 4 + (256ll << 20);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return bytes * 4 + (256ll << 20);
#endif
#endif
    return bytes;
}
