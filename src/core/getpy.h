#pragma once
// Pinyin initials of names (the pyjm columns), and the quick-locate that finds a row by
// initials or by part of its name. GUI thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One character of output per UTF-16 code unit of text: the initial of a Chinese character
// code page 936 can write, otherwise the code unit itself. Rare characters give small letters.
QString GetPY(const QString &text);
// The initial of one character given as its code page 936 bytes; 0 when it has none.
char GetPYChar(const QByteArray &gbkBytes);
// The rare-character table's initial of the first code unit of text; 0 when it has none.
char GetPYRare(const QString &text);

// What an editor's initials box shows for its name box: empty for a blank name, otherwise
// GetPY of the untrimmed name with a to z upper-cased.
QString PinyinInitials(const QString &name);

// Where a lookup control searches: rows whose pyjm or nameColumn contains the typed text.
struct QuickLocateSource {
    QuickLocateSource(QString table, QString nameColumn, QStringList extraColumns = {},
                      QString nameCondition = {}, QString rowCondition = {})
        : table(std::move(table)), nameColumn(std::move(nameColumn)), extraColumns(std::move(extraColumns)),
          nameCondition(std::move(nameCondition)), rowCondition(std::move(rowCondition))
    {
    }

    QString table;
    QString nameColumn;
    QStringList extraColumns; // selected after the name and returned with it
    QString nameCondition;    // ANDed to the name test alone, e.g. "pid>=0"
    QString rowCondition;     // ANDed to both tests together
};

// The first row DM->FDQuery9 delivers for the trimmed text: the name, then the extra
// columns. Nothing, and no query run, when the trimmed text is empty or holds a single
// quote; nothing when no row matches.
std::optional<QStringList> QuickLocate(const QuickLocateSource &source, const QString &text);
