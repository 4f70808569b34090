#pragma once
// The compound document that holds an .xls file's streams, and the little-endian numbers its
// readers take from bytes; used only inside this folder.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace wb::detail
{

inline quint16 le16(const uchar *at)
{
    return quint16(at[0] | at[1] << 8);
}

inline quint32 le32(const uchar *at)
{
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

// Sectors chained through the allocation table, and a directory of named streams; the bytes
// stay the caller's. Damage throws a WorkbookError naming path.
class CompoundFile
{
public:
    CompoundFile(const QString &path, const uchar *data, qint64 size);

    // The stream of that name among the root's children (names compared without case); a null
    // array when there is none.
    QByteArray stream(QStringView name) const;

private:
    void readAllocationTable();
    const uchar *sector(quint32 index) const;
    static std::vector<quint32> tableOf(const QByteArray &bytes);
    // The bytes of a chain of sectors (of the file, or of the mini stream when within is
    // given), cut to size unless size is -1; a chain that loops, leaves the table or ends
    // too soon is damage.
    QByteArray chain(quint32 start, qint64 size, const std::vector<quint32> &table, qint64 unit,
                     const QByteArray *within) const;
    const uchar *entry(int index) const;
    qint64 entryCount() const;
    qint64 entrySize(int index) const;
    int findChild(quint32 root, QStringView name) const;

    const QString &m_path;
    const uchar *m_data;
    qint64 m_size;
    qint64 m_sectorSize = 512;
    qint64 m_sectors = 0;
    bool m_v3 = true;
    qint64 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

} // namespace wb::detail
