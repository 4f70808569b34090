#pragma once
// The notice that a name tree's table (htfl, xmgl, dwfl) has changed: whoever writes one
// raises it after the commit, and the trees kept on show in other windows read it again.

#include <QObject>
#include <QString>

class TreeNotice : public QObject
{
    Q_OBJECT
public:
    static TreeNotice &instance();
    static void raise(const QString &table) { emit instance().changed(table); }

signals:
    void changed(const QString &table);
};
