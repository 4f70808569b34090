#pragma once
// Saving a file whole or not at all, the one way every save of the program writes a file.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace files
{

// A save that replaces its target only once the new content is wholly on disk: written under a
// temporary name beside the target, synced, closed and renamed over it. Until commit() succeeds
// the target stays as it was. The temporary is removed when the save fails or is given up, and
// after a save killed midway by removeLeftovers() or the next save of the same target.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the empty temporary file; false with error() set.
    bool open();
    QString temporaryPath() const { return m_temporary; }
    bool write(const QByteArray &data);
    // Closes this handle so that another writer (a library) may fill temporaryPath().
    void release();
    // Syncs the temporary to disk, closes it and renames it over the target.
    bool commit();
    // Why the save failed, in words for the user, ending with what became of the target.
    QString error() const { return m_error; }
    // Gives the save up for a reason met by another writer: an error number, or words.
    bool giveUp(int errorNumber);
    bool giveUp(const QString &reason);

private:
    QString m_target, m_temporary, m_error;
    QFile m_file;
    bool m_committed = false;
};

// Saves data as path whole, or leaves path as it was; empty when saved, else why not.
QString saveWhole(const QString &path, const QByteArray &data);

// Removes from folder the temporaries of saves that were killed midway, of target only when
// given; the program's own only, told by their names.
void removeLeftovers(const QString &folder, const QString &target = {});

} // namespace files
