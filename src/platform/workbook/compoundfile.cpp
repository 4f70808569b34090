// The compound document around an .xls file's streams, read with every sector, chain and
// entry checked against the bytes that are there.

#include "platform/workbook/compoundfile.h"

#include "platform/workbook/readers.h"

#include <QList>

#include <algorithm>

namespace wb::detail
{

namespace
{

// Table values at or above kEndOfChain end a chain; kNoStream marks an empty sibling link in the
// directory tree.
constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kNoStream = 0xFFFFFFFFu;

// Every check in this file ends here, and notExcel throws, so the code after a check only runs on
// bytes that passed it.
[[noreturn]] void damaged(const QString &path)
{
    notExcel(path, QStringLiteral("文件已损坏"));
}

} // namespace

// The header, the allocation table, the directory and the mini stream are read in that order, each
// step using what the one before built; data and path are held, not copied, and must outlive the
// object.
CompoundFile::CompoundFile(const QString &path, const uchar *data, qint64 size)
    : m_path(path), m_data(data), m_size(size)
{
    if (size < 512 || le16(data + 0x1C) != 0xFFFE)
        damaged(path);
    const int shift = le16(data + 0x1E);
    if (shift != 9 && shift != 12)
        damaged(path);
    m_sectorSize = qint64(1) << shift;
    // Example: a 2,560-byte file with 512-byte sectors holds 2559 / 512 = 4 sectors after the
    // header, numbered 0 to 3.
    m_sectors = (size - 1) / m_sectorSize; // the header fills the first sector
    m_v3 = le16(data + 0x1A) == 3;
    m_miniCutoff = le32(data + 0x38);
    readAllocationTable();
    // Size -1 reads the directory to the end of its chain.
    m_directory = chain(le32(data + 0x30), -1, m_fat, m_sectorSize, nullptr);
    if (m_directory.isEmpty())
        damaged(path);
    const QByteArray root = m_directory.left(128);
    // Entry 0 must be a whole 128-byte entry, and a root, before entry(0) is read below.
    if (root.size() < 128 || quint8(root.at(0x42)) != 5)
        damaged(path);
    m_miniFat = tableOf(chain(le32(data + 0x3C), -1, m_fat, m_sectorSize, nullptr));
    // The mini stream is the root's chain cut to the root's size; small streams are later read
    // from it in 64-byte units.
    m_miniStream = chain(le32(entry(0) + 0x74), entrySize(0), m_fat, m_sectorSize, nullptr);
}

QByteArray CompoundFile::stream(QStringView name) const
{
    // Only the root's direct children are searched, not the children of deeper storages.
    const int found = findChild(le32(entry(0) + 0x4C), name);
    if (found < 0)
        return {};
    const qint64 size = entrySize(found);
    const quint32 start = le32(entry(found) + 0x74);
    // With a cutoff of 4096, a 300-byte stream is read as five 64-byte mini sectors, then cut to
    // 300 bytes.
    if (size < m_miniCutoff)
        return chain(start, size, m_miniFat, 64, &m_miniStream);
    return chain(start, size, m_fat, m_sectorSize, nullptr);
}

void CompoundFile::readAllocationTable()
{
    // The sectors of the table are listed in the header and then in a chain of sectors
    // of their own; only as many entries as the file has sectors can be of use.
    const qint64 perSector = m_sectorSize / 4;
    QList<quint32> tableSectors;
    const quint32 declared = le32(m_data + 0x2C);
    // The header holds at most 109 table sector numbers. Any others follow in a chain of sectors,
    // each of which gives its last four bytes to the next link.
    for (int i = 0; i < 109 && quint32(i) < declared; ++i)
        tableSectors << le32(m_data + 0x4C + 4 * i);
    quint32 next = le32(m_data + 0x44);
    for (qint64 hops = 0; next < kEndOfChain && quint32(tableSectors.size()) < declared; ++hops) {
        // A chain with more links than the file has sectors must loop.
        if (hops >= m_sectors)
            damaged(m_path);
        const uchar *at = sector(next);
        for (qint64 i = 0; i + 1 < perSector && quint32(tableSectors.size()) < declared; ++i)
            tableSectors << le32(at + 4 * i);
        next = le32(at + m_sectorSize - 4);
    }
    for (const quint32 index : std::as_const(tableSectors)) {
        // Once the table has an entry for every sector, more table sectors would add nothing, so a
        // huge declared count costs no memory.
        if (qint64(m_fat.size()) >= m_sectors)
            break;
        const uchar *at = sector(index);
        for (qint64 i = 0; i < perSector; ++i)
            m_fat.push_back(le32(at + 4 * i));
    }
}

const uchar *CompoundFile::sector(quint32 index) const
{
    // Sector n starts at (n + 1) * size, past the header, and is bounded both by the sector count
    // and by the bytes actually there.
    if (qint64(index) >= m_sectors || (qint64(index) + 2) * m_sectorSize > m_size)
        damaged(m_path);
    return m_data + (qint64(index) + 1) * m_sectorSize;
}

std::vector<quint32> CompoundFile::tableOf(const QByteArray &bytes)
{
    // Trailing bytes short of four are dropped.
    std::vector<quint32> table(size_t(bytes.size() / 4));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = le32(reinterpret_cast<const uchar *>(bytes.constData()) + 4 * i);
    return table;
}

QByteArray CompoundFile::chain(quint32 start, qint64 size, const std::vector<quint32> &table, qint64 unit,
                               const QByteArray *within) const
{
    QByteArray bytes;
    if (size > 0)
        bytes.reserve(size);
    for (quint32 at = start; at < kEndOfChain && (size < 0 || bytes.size() < size);) {
        // Each hop adds one unit, so a chain that needs more units than the table has entries must
        // revisit one; a four-entry table whose chain cycles fails after four units, with no
        // visited set needed.
        if (at >= table.size() || qint64(bytes.size()) / unit >= qint64(table.size()))
            damaged(m_path);
        if (within) {
            // A mini sector must lie whole inside the mini stream.
            if ((qint64(at) + 1) * unit > within->size())
                damaged(m_path);
            bytes.append(within->constData() + qint64(at) * unit, unit);
        } else {
            bytes.append(reinterpret_cast<const char *>(sector(at)), unit);
        }
        at = table[at];
    }
    if (size >= 0) {
        // A chain that ends before size bytes is damage; the last unit's excess is cut off.
        if (bytes.size() < size)
            damaged(m_path);
        bytes.truncate(size);
    }
    return bytes;
}

const uchar *CompoundFile::entry(int index) const
{
    return reinterpret_cast<const uchar *>(m_directory.constData()) + qint64(index) * 128;
}

qint64 CompoundFile::entryCount() const
{
    return m_directory.size() / 128;
}

qint64 CompoundFile::entrySize(int index) const
{
    // Version 3 files keep only the low 32 bits of a size; otherwise the high word counts too. A
    // size larger than the file is refused.
    const quint64 size = le32(entry(index) + 0x78) | (m_v3 ? 0 : quint64(le32(entry(index) + 0x7C)) << 32);
    if (size > quint64(m_size))
        damaged(m_path);
    return qint64(size);
}

// The root's children form a tree through their left and right siblings; an entry met a
// second time is a loop. An empty link leads nowhere and is no entry.
int CompoundFile::findChild(quint32 root, QStringView name) const
{
    std::vector<quint32> pending{root};
    std::vector<bool> visited(static_cast<size_t>(entryCount()));
    while (!pending.empty()) {
        const quint32 index = pending.back();
        pending.pop_back();
        if (index == kNoStream)
            continue;
        // An index past the directory, or one already visited, is damage; this also ends a sibling
        // tree that loops.
        if (qint64(index) >= entryCount() || visited[index])
            damaged(m_path);
        visited[index] = true;
        const uchar *at = entry(int(index));
        // The stored length counts bytes including the NUL, so 18 bytes give 8 characters; a
        // forged length is clamped into 0 to 31.
        const int nameLength = std::clamp(le16(at + 0x40) / 2 - 1, 0, 31); // without its NUL
        QString entryName;
        for (int i = 0; i < nameLength; ++i)
            entryName += QChar(le16(at + 2 * i));
        // A match needs entry type 2 and the name compared without case; any other entry only
        // leads on to its siblings.
        if (at[0x42] == 2 && entryName.compare(name, Qt::CaseInsensitive) == 0)
            return int(index);
        // Both sibling links are pushed; a kNoStream link is dropped when it is popped.
        pending.push_back(le32(at + 0x44));
        pending.push_back(le32(at + 0x48));
    }
    return -1;
}

} // namespace wb::detail
