#pragma once
// A fresh copy of the shipped database in a temporary folder that stands for the
// executable's folder, a scripted ui, and the data module opened on it.

#include "platform/ui/script.h"

#include <QJsonObject>
#include <QRectF>
#include <QTemporaryDir>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
#include <memory>
#include <optional>

class Connection;
class QWidget;
class Statement;
class TfrmMain;

class TestEnv
{
public:
    // withDatabase false leaves the folder without lzdeal.mdb.
    explicit TestEnv(bool withDatabase = true);
    ~TestEnv();

    QString dir() const { return m_dir.path(); }
    QString dbPath() const;
    ui::Script script;

    // Creates DM on the folder; false when the data module ended the application.
    bool openDataModule();
    // Runs one statement on the open connection.
    void exec(const QString &sql);
    // Runs one statement with :text bound to text, for texts whose bytes must be exact.
    void exec(const QString &sql, const QString &text);
    // First column of the first row of a query, as text.
    QString scalar(const QString &sql);
    // The open file as an earlier version of the program leaves it: its rows not known to have
    // passed this version's check, which the next start runs.
    void asAnEarlierVersionLeftIt();

private:
    QTemporaryDir m_dir;
};

// Another connection to the data module's file, under its key, as a second program would
// open it. While it holds a lock, the data module's connection waits only briefly.
class SecondConnection
{
public:
    SecondConnection();
    ~SecondConnection();
    // An open transaction with a read stopped half-way: commits elsewhere are refused.
    void holdReadLock();
    // The file to itself: reads elsewhere are refused too.
    void holdExclusiveLock();
    void release();

private:
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Statement> m_reading;
};

// A file or folder nobody may write into for the object's life, root included (root needs the
// immutable flag).
class ReadOnlyPath
{
public:
    explicit ReadOnlyPath(const QString &path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath &) = delete;
    ReadOnlyPath &operator=(const ReadOnlyPath &) = delete;
    // Whether this machine lets the process write into it all the same.
    bool writable() const;

private:
    QString m_path;
    bool m_folder;
    bool m_immutable = false;
};

// A small file system of its own mounted on an existing folder for the object's life, to fill
// to the last byte. Where this machine lets no test mount one, mounted() is false.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder, qint64 bytes = 4 << 20);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    bool mounted() const { return m_mounted; }
    // Takes every byte left with one file of this name; the folder's other files stay.
    static constexpr const char *Filler = "filler";
    void fill();

private:
    QString m_folder;
    bool m_mounted = false;
};

// A file's bytes (empty when it cannot be read), and a file written with bytes.
QByteArray fileContents(const QString &path);
void writeFileContents(const QString &path, const QByteArray &bytes);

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

// Runs fn on the next modal widget that opens (the window a handler is about to exec()).
void whenModal(const std::function<void(QWidget *)> &fn);
// Runs act, and fn on the modal window act opens; false when it opens none. Nothing is left
// waiting for a later window.
bool onModal(const std::function<void()> &act, const std::function<void(QWidget *)> &fn);

// A stored password whose bytes decipher, under the current key phrase, to no code page 936
// text: it reads back with a replacement character and no blank at either end.
QString DamagedPassword();

// Signs in with the password at the sign-in window that is about to open.
void signInWhenAsked(const QString &password);

// Creates the main window as frmMain and runs its start-up with the administrator signing
// in; closeMainWindow deletes it.
TfrmMain *openMainWindow();
void closeMainWindow();

// What Debian's openpyxl reads in a workbook (cells with value, bold, borders, alignment and
// format; column widths), from tests/tools/dump_xlsx.py; nothing when the system's python3
// has no openpyxl.
std::optional<QJsonObject> readWithOpenpyxl(const QString &path);

// Writes the .xls file path from layout through tests/tools/make_xls.py (see there for what layout
// holds); false when the system's python3 has no xlwt.
bool writeXls(const QString &path, const QJsonObject &layout);
// What Debian's xlrd reads in the first sheet of an .xls file ({"cells": [{"row", "column",
// "value"}]}), from tests/tools/dump_xls.py; nothing when the system's python3 has no xlrd.
std::optional<QJsonObject> readWithXlrd(const QString &path);

// Runs print, which opens a report's preview, and saves the preview as the PDF path; path.
QString printToPdf(TestEnv &env, const QString &path, const std::function<void()> &print);

// The text pdftotext reads on one page of a PDF (1-based; 0 for every page), in its layout.
QString pdfText(const QString &path, int page = 0);

// A word of a PDF page and its box in points, as pdftotext -bbox reads it; the box's height is
// about the size of its type.
struct PdfWord {
    QString text;
    QRectF box;
};
// The words of each page of a PDF, and each page's size in points when sizes is given.
QList<QList<PdfWord>> pdfWords(const QString &path, QList<QSizeF> *sizes = nullptr);
// What a print must never show, read back from each page of a PDF as its reader reads it: words
// drawn over one another, words off the paper, words under 6.5 pt (figures aside: they shrink to
// stay whole on their line) and a figure broken over lines. A line for each; none when clean.
QStringList pageFaults(const QString &path);

// The first node of a tree captioned caption (null when none), and the captions of a node's
// children in order.
QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &caption);
QStringList childCaptions(QTreeWidgetItem *item);

// The text a form control shows (line and date edits, combo boxes, memos, date pickers),
// typing a text into one, and the name of the focused control or its nearest named parent.
QString controlText(QWidget *control);
void setControlText(QWidget *control, const QString &text);
QString focusedControlName();

// A widget's object name for a message, its class where it has none.
QString nameOf(const QWidget *w);
// Whether w lies inside a widget of className below window (the line edit of a spin box).
bool insideOf(const QWidget *w, const QWidget *window, const char *className);

// Memo texts with the line ends other programs type, each with a name for a test row: CR LF
// (longer than any memo holds), CR alone, U+2028, and blanks and a line end a save would trim.
QList<QPair<const char *, QString>> foreignLineEnds();
// The columns stored, typed (at a memo's start; none leaves it alone) and saved, with a row for
// each of foreignLineEnds() left alone and one for a memo edited.
void memoLineEndRows();
// The UTF-8 bytes of text as SQLite's hex() gives them.
QString hexOf(const QString &text);

// Resets the process-wide state of the data-module unit between tests.
void resetGlobals();
