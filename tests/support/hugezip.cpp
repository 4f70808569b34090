/*
 * Writes a zip archive by hand: the given parts stored uncompressed, plus one deflated entry whose
 * content is prefix, then unit repeated count times, then suffix. That content is never built
 * whole. The unit is compressed once and its bytes are repeated, and the CRC is combined from the
 * pieces' CRCs. Local headers and data go into zip as entries are added, and the matching central
 * directory entries collect in directory. The directory and the end record are appended last.
 */
#include "hugezip.h"

#include <QFile>

#include <zlib.h>

QMap<QString, QByteArray> minimalParts(const QByteArray &sheetData)
{
    // Keys are the paths inside the archive; the three parts describe a workbook with one sheet,
    // S, holding sheetData.
    return {
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
             sheetData + "</sheetData></worksheet>"},
    };
}

namespace
{

// Raw deflate of data as one piece of a stream. After Z_FULL_FLUSH the piece ends on a byte
// and refers to nothing before it, so that it can be repeated; Z_FINISH ends the stream.
QByteArray deflated(const QByteArray &data, int flush)
{
    z_stream z{};
    // A negative window size gives raw deflate without a zlib header or trailer, as a zip entry of
    // method 8 holds it.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The deflateBound room plus slack lets one deflate call take all of data.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    // Cut to the bytes deflate wrote.
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

quint32 crcOf(const QByteArray &data)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

} // namespace

bool writeZipWithHugePart(const QString &path, const QMap<QString, QByteArray> &parts, const QString &name,
                          const HugePart &huge)
{
    QByteArray zip, directory;
    const auto le16 = [](QByteArray &to, quint32 value) {
        to.append(char(value & 0xff));
        to.append(char((value >> 8) & 0xff));
    };
    const auto le32 = [&le16](QByteArray &to, quint32 value) {
        le16(to, value & 0xffff);
        le16(to, value >> 16);
    };
    const auto add = [&](const QByteArray &entry, quint16 method, const QByteArray &stored, quint32 crc,
                         quint32 size) {
        // Where this entry's local header starts; the central directory entry records it.
        const auto offset = quint32(zip.size());
        // The local header, then the central directory's entry: version 2.0, no flags, 1980-01-01.
        for (QByteArray *header : {&zip, &directory}) {
            le32(*header, header == &zip ? 0x04034b50 : 0x02014b50);
            // Only the central entry begins with the version made by.
            if (header == &directory)
                le16(*header, 20);
            // Version needed, flags, method, modification time 0 and the date.
            for (const quint32 value : {20u, 0u, quint32(method), 0u, 0x21u})
                le16(*header, value);
            // CRC, compressed size, uncompressed size.
            for (const quint32 value : {crc, quint32(stored.size()), size})
                le32(*header, value);
            le16(*header, quint32(entry.size()));
            le16(*header, 0);
            if (header == &directory) {
                // Comment length, disk number and internal attributes, then external attributes
                // and the local header's offset.
                for (int i = 0; i < 3; ++i)
                    le16(*header, 0);
                le32(*header, 0);
                le32(*header, offset);
            }
            *header += entry;
        }
        // The data follows its local header; the central entry waits in directory.
        zip += stored;
    };
    // QMap iterates in key order, so the parts are written sorted by name.
    for (auto it = parts.begin(); it != parts.end(); ++it)
        add(it.key().toUtf8(), 0, it.value(), crcOf(it.value()), quint32(it.value().size()));
    QByteArray stored = deflated(huge.prefix, Z_FULL_FLUSH);
    const QByteArray unit = deflated(huge.unit, Z_FULL_FLUSH);
    uLong crc = crcOf(huge.prefix);
    const uLong unitCrc = crcOf(huge.unit);
    for (int i = 0; i < huge.count; ++i) {
        stored += unit;
        // crc32_combine takes the second piece's length, so each step gives the CRC of everything
        // so far.
        crc = crc32_combine(crc, unitCrc, huge.unit.size());
    }
    stored += deflated(huge.suffix, Z_FINISH);
    crc = crc32_combine(crc, crcOf(huge.suffix), huge.suffix.size());
    add(name.toUtf8(), 8, stored, quint32(crc),
        quint32(huge.prefix.size() + qint64(huge.unit.size()) * huge.count + huge.suffix.size()));
    // Where the central directory starts, for the end record.
    const auto offset = quint32(zip.size());
    zip += directory;
    le32(zip, 0x06054b50);
    // Disk numbers 0, then the entries on this disk and in total: every part plus the huge one.
    for (const quint32 value : {0u, 0u, quint32(parts.size() + 1), quint32(parts.size() + 1)})
        le16(zip, value);
    le32(zip, quint32(directory.size()));
    le32(zip, offset);
    le16(zip, 0);
    QFile file(path);
    // False when the file cannot be opened or not every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size();
}
