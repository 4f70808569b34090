// The contract-category tree window on 20,000 nodes in five levels: showing the window,
// expanding a node of 500 children and a quick find by initials, each beside stepping the
// statements it runs raw through the engine on the same connection.
//
// Usage: bench_reference_trees [path/to/lzdeal.mdb]   (default: the one beside the executable)

#include "benchdata.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/script.h"
#include "refdata/getpy.h"
#include "refdata/trees.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

constexpr int kNodes = 20000;
constexpr int kRuns = 7;
constexpr int kWideChildren = 500;

struct Tree {
    QString wideNode; // the node with 500 children
    QString deepNode; // a node on the fifth level, found by its initials
    QString deepInitials;
};

// Level sizes 20, 690, 8280, 9600, 1410; the first top-level node has the 500 children.
Tree fillTree(Connection &db)
{
    bench::Generator gen(12);
    Tree tree;
    Transaction transaction(db);
    qint64 id = 0;
    QSet<QString> names;
    auto add = [&](qint64 pid) {
        QString name;
        do
            name = gen.hanzi(gen.between(3, 6));
        while (names.contains(name));
        names.insert(name);
        db.exec(QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (?,?,?,?,0)"),
                {++id, name, PinyinInitials(name), pid});
        if (pid)
            db.exec(QStringLiteral("update htfl set haschild=1 where id=?"), {pid});
        return std::pair{id, name};
    };
    QList<qint64> level;
    for (int i = 0; i < 20; ++i)
        level << add(0).first;
    const qint64 wideId = level.first();
    QList<qint64> next;
    for (qint64 parent : level)
        for (int i = 0; i < (parent == wideId ? kWideChildren : 10); ++i)
            next << add(parent).first;
    level = next;
    next.clear();
    for (qint64 parent : level)
        for (int i = 0; i < 12; ++i)
            next << add(parent).first;
    level = next;
    next.clear();
    for (int p = 0; p < 800; ++p)
        for (int i = 0; i < 12; ++i)
            next << add(level.at(p)).first;
    level = next;
    QString deep;
    for (int p = 0; id < kNodes; ++p)
        for (int i = 0; i < 10 && id < kNodes; ++i)
            deep = add(level.at(p)).second;
    transaction.commit();
    bench::check(id == kNodes, "node count");
    tree.wideNode = [&] {
        Query n(&db);
        n.addSql(QStringLiteral("select htfl_name from htfl where id=:id"));
        n.bindValue(QStringLiteral("id"), wideId);
        n.open();
        return n.field(0).asString();
    }();
    tree.deepNode = deep;
    tree.deepInitials = PinyinInitials(deep);
    return tree;
}

struct Case {
    const char *name;
    std::vector<double> raw, program;
};

void report(const Case &c)
{
    const double raw = bench::median(c.raw), program = bench::median(c.program);
    std::printf("%-28s raw %8.2f ms   window %8.2f ms   ratio %5.2f\n", c.name, raw, program, program / raw);
}

QTreeWidgetItem *find(QTreeWidget *tree, const QString &caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    try {
        Tree tree;
        {
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] { tree = fillTree(db); });
            std::printf("filled %d nodes in %.0f ms\n", kNodes, ms);
        }
        DM = new TDM;
        CurrentOperator = QStringLiteral("系统管理员");
        sqlite3 *handle = DM->FDCon1->handle();

        Case show{"show the window", {}, {}};
        Case expand{"expand 500 children", {}, {}};
        Case findCase{"quick find by initials", {}, {}};
        for (int run = 0; run <= kRuns; ++run) {
            const double rawShow = bench::msOf([&] {
                bench::check(
                    bench::stepRaw(handle, QStringLiteral("select * from htfl where pid=0 order by id"))
                            .rows == 20,
                    "top level");
            });
            const double rawExpand = bench::msOf([&] {
                // One row of one integer column: the checksum is the id.
                const QString id = QString::number(
                    bench::stepRaw(handle, QStringLiteral("select ID from htfl where htfl_name=?"),
                                   tree.wideNode)
                        .checksum);
                bench::check(
                    bench::stepRaw(handle, QStringLiteral("select * from htfl where pid=? order by id"), id)
                            .rows == kWideChildren,
                    "children");
            });
            const double rawFind = bench::msOf([&] {
                bench::check(
                    bench::stepRaw(handle,
                                   QStringLiteral("select id,htfl_name,pid,haschild from htfl order by id"))
                            .rows == kNodes,
                    "whole table");
                bench::check(bench::stepRaw(handle,
                                            QStringLiteral("select htfl_name from htfl where pyjm like ?1 or "
                                                           "htfl_name like ?1"),
                                            QLatin1Char('%') + tree.deepInitials + QLatin1Char('%'))
                                     .rows >= 1,
                             "find");
            });

            Tfrmhtfl window;
            const double programShow = bench::msOf([&] {
                window.show();
                QCoreApplication::processEvents();
            });
            QTreeWidgetItem *wide = find(window.TreeView1, tree.wideNode);
            bench::check(wide && wide->childCount() == 0, "wide node unloaded");
            const double programExpand = bench::msOf([&] {
                wide->setExpanded(true);
                QCoreApplication::processEvents();
            });
            bench::check(wide->childCount() == kWideChildren, "wide node loaded");
            const double programFind = bench::msOf([&] {
                window.Edtsearch->setText(tree.deepInitials.toLower());
                QCoreApplication::processEvents();
            });
            bench::check(window.TreeView1->currentItem() &&
                             window.TreeView1->currentItem()->text(0).size() > 0,
                         "found node selected");
            window.close();
            if (run == 0)
                continue; // warm-up
            show.raw.push_back(rawShow);
            show.program.push_back(programShow);
            expand.raw.push_back(rawExpand);
            expand.program.push_back(programExpand);
            findCase.raw.push_back(rawFind);
            findCase.program.push_back(programFind);
        }
        std::printf("medians of %d runs (target: ratio at most 2)\n", kRuns);
        report(show);
        report(expand);
        report(findCase);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    delete DM;
    return 0;
}
