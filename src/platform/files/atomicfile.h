#pragma once
// Writing a file whole or not at all, the one way the program writes a file whole: every save,
// export, backup, restore and conversion.

#include <QByteArray>
#include <QString>

#include <functional>
#include <system_error>

namespace files
{

// Why an operation on a file failed, in words for the user: a system's code (an errno, or on
// Windows a Win32 code) never reaches a message as it is.
QString reason(const std::error_code &error);
QString reason(int errorNumber);

// The file a write of path replaces: path where it is no link, else the file its links name,
// through every link, whether that file exists or not.
QString fileBehind(const QString &path);

// The permission bits of the file at path, following links; -1 where there is none.
int permissionsOf(const QString &path);

// Makes the renames in folder survive a power cut.
void syncFolder(const QString &folder);

// Creates the file at path new, never through a link and never over a file that is there,
// with mode from its creation on (negative: as any new file); its handle, or -1 with errno set.
int createNew(const QString &path, int mode);

// A write that replaces its target only once the new content is wholly on disk: written under
// a temporary name, synced, closed and renamed over the file the target names (through its
// links, which stay). The temporary is created new, as open as the model, or as the target
// where there is no model, or as any new file; a target that is a folder or is marked read-only
// is refused. Until commit() succeeds the target stays as it was. The temporary is removed
// when the write fails or is given up, and after one killed midway by removeLeftovers() or the
// next write of the same target.
class AtomicFile
{
public:
    struct Options {
        // The file whose permissions the new one takes.
        QString model;
        // Where the temporary is written, a name the caller's own cleaning knows (one left
        // there is removed first); empty: a hidden name of the program's own beside the target.
        QString temporary;
    };

    explicit AtomicFile(const QString &target);
    AtomicFile(const QString &target, const Options &options);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the empty temporary file; false with error() set.
    bool open();
    QString temporaryPath() const { return m_temporary; }
    // The file that commit() replaces.
    QString target() const { return m_target; }
    int handle() const { return m_handle; }
    bool write(const QByteArray &data);
    bool write(const char *data, qint64 size);
    // Closes this handle so that another writer (a library, the database engine) may fill
    // temporaryPath().
    void release();
    // Syncs the temporary to disk, closes it and renames it over the target. A temporary on
    // another disk than the target is first copied beside it, and checkCopy, where given, is
    // called on that copy.
    bool commit(const std::function<bool(const QString &copy, QString &why)> &checkCopy = {});
    // Why the write failed, in words for the user, ending with what became of the target.
    QString error() const { return m_error; }
    // Gives the write up for a reason met by another writer: an error number, or words.
    bool giveUp(int errorNumber);
    bool giveUp(const QString &reason);

private:
    bool create(const QString &path);
    bool copyBeside(const std::function<bool(const QString &, QString &)> &checkCopy);

    QString m_target, m_model, m_temporary, m_fixed, m_error;
    int m_handle = -1;
    int m_mode = -1;
    bool m_committed = false;
};

// Saves data as path whole, or leaves path as it was; empty when saved, else why not.
QString saveWhole(const QString &path, const QByteArray &data);

// Removes from folder the temporaries of saves that were killed midway, and what the database
// engine left beside them; of target only when given ('*' in it stands for any characters);
// the program's own only, told by their names.
void removeLeftovers(const QString &folder, const QString &target = {});

} // namespace files
