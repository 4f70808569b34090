// The contract-category tree window on 20,000 nodes in five levels: showing the window,
// expanding a node of 500 children and a quick find by initials, each beside stepping the
// statements it runs raw through the engine on the same connection. The quick find must also
// create and lay out every node, so it is held against a fair floor too: the same rows read
// plainly into a tree widget of the same size, expanded whole and the found node selected.
//
// Usage: bench_reference_trees [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/startup.h"
#include "benchdata.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/ui/script.h"
#include "refdata/trees.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

constexpr int kNodes = 20000;
const int kRuns = bench::sized(7, 1);
constexpr int kWideChildren = 500;

// The names and initials that later lookups need, taken while the tree is filled.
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
    // Random names are drawn until an unused one turns up, so each caption is unique. The expand
    // lookup by htfl_name and the caption search in find depend on that. Ids are given in
    // insertion order, and add returns each node's id and name.
    auto add = [&](qint64 pid) {
        QString name;
        do
            name = gen.hanzi(gen.between(3, 6));
        while (names.contains(name));
        names.insert(name);
        db.exec(QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (?,?,?,?,0)"),
                {++id, name, PinyinInitials(name), pid});
        // Top-level nodes have pid 0, and no parent row is marked for them. Any other parent gets
        // haschild=1 once its first child is added.
        if (pid)
            db.exec(QStringLiteral("update htfl set haschild=1 where id=?"), {pid});
        return std::pair{id, name};
    };
    QList<qint64> level;
    for (int i = 0; i < 20; ++i)
        level << add(0).first;
    const qint64 wideId = level.first();
    QList<qint64> next;
    // The wide node gets 500 children and the other 19 get 10 each: 500 + 190 = 690.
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
    // Only the first 800 of the 8280 third-level nodes get children, 12 each, giving 9600.
    for (int p = 0; p < 800; ++p)
        for (int i = 0; i < 12; ++i)
            next << add(level.at(p)).first;
    level = next;
    QString deep;
    // Parents on the fourth level take 10 children each until the id reaches kNodes. 20000 − 18590
    // leaves 1410 nodes on 141 parents. deep keeps the name of the last one added.
    for (int p = 0; id < kNodes; ++p)
        for (int i = 0; i < 10 && id < kNodes; ++i)
            deep = add(level.at(p)).second;
    transaction.commit();
    bench::check(id == kNodes, "node count");
    // The wide node's name is read back from the table by its id.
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
    // floor is filled only for the quick find, so report prints a floor line only for that case.
    std::vector<double> raw, program, floor;
};

void report(const Case &c)
{
    const double raw = bench::median(c.raw), program = bench::median(c.program);
    std::printf("%-28s raw %8.2f ms   window %8.2f ms   ratio %5.2f\n", c.name, raw, program, program / raw);
    if (c.floor.empty())
        return;
    const double floor = bench::median(c.floor);
    // The window is marked as missing when its time exceeds 1.3 times the floor, e.g. floor 40 ms
    // and window 56 ms give 1.40.
    std::printf("%-28s floor %6.2f ms   window %8.2f ms   ratio %5.2f%s\n", "", floor, program,
                program / floor, program / floor <= 1.3 ? "" : "  MISSED (target 1.3)");
}

// The floor of the quick find: every row stepped into plain items, joined to their parents in
// one insert, the whole tree expanded and laid out once, the found node selected.
void plainFind(sqlite3 *db, QTreeWidget *view, const QString &initials)
{
    const QByteArray sql = QByteArrayLiteral("select id,htfl_name,pid from htfl order by id");
    sqlite3_stmt *h = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &h, nullptr) == SQLITE_OK,
                 "floor: statement");
    std::vector<qint64> ids;
    std::vector<QTreeWidgetItem *> items;
    QList<QTreeWidgetItem *> top;
    // Rows come in ascending id order, so ids stays sorted and lower_bound can find a parent. A
    // parent is found only if it was read before its child, which holds here because add gives
    // parents smaller ids. A pid of 0 matches no id, so that item becomes top-level.
    while (sqlite3_step(h) == SQLITE_ROW) {
        auto *item = new QTreeWidgetItem({QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(h, 1)), sqlite3_column_bytes(h, 1))});
        const qint64 pid = sqlite3_column_int64(h, 2);
        const auto parent = std::lower_bound(ids.begin(), ids.end(), pid);
        if (parent != ids.end() && *parent == pid)
            items[size_t(parent - ids.begin())]->addChild(item);
        else
            top << item;
        ids.push_back(sqlite3_column_int64(h, 0));
        items.push_back(item);
    }
    sqlite3_finalize(h);
    // The match is taken from the checksum as an id, as with the one-row, one-integer-column
    // lookup in main.
    const QString found = QString::number(
        bench::stepRaw(db, QStringLiteral("select id from htfl where pyjm like ?1 or htfl_name like ?1"),
                       QLatin1Char('%') + initials + QLatin1Char('%'))
            .checksum);
    // All items are inserted in one call and then expanded once, so the tree is laid out a single
    // time.
    view->addTopLevelItems(top);
    view->expandAll();
    // Only the presence of the found id is checked here. The caller then checks that the selected
    // caption is the deep node.
    const auto at = std::lower_bound(ids.begin(), ids.end(), found.toLongLong());
    bench::check(at != ids.end(), "floor: found");
    view->setCurrentItem(items[size_t(at - ids.begin())]);
    QCoreApplication::processEvents();
}

// Walks every item the tree has created, in iterator order, and returns the first whose
// first-column text equals caption, or null. Children not yet loaded are not visited.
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
        InstallProgramHooks();
        DM = new TDM;
        CurrentOperator = QStringLiteral("系统管理员");
        sqlite3 *handle = DM->FDCon1->handle();

        // Only findCase gets floor samples. The other two keep their floor vectors empty.
        Case show{"show the window", {}, {}, {}};
        Case expand{"expand 500 children", {}, {}, {}};
        Case findCase{"quick find by initials", {}, {}, {}};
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
            // The plain tree takes the window tree's size and is shown before timing, so only
            // filling, expanding and selecting are measured.
            QTreeWidget plain;
            plain.setHeaderHidden(true);
            plain.resize(window.TreeView1->size());
            plain.show();
            QCoreApplication::processEvents();
            const double floorFind = bench::msOf([&] { plainFind(handle, &plain, tree.deepInitials); });
            bench::check(plain.currentItem() && plain.currentItem()->text(0) == tree.deepNode,
                         "floor: found node selected");
            plain.close();
            QTreeWidgetItem *wide = find(window.TreeView1, tree.wideNode);
            // Before the expand, the wide node exists but has no child items. After it, the node
            // must hold all 500.
            bench::check(wide && wide->childCount() == 0, "wide node unloaded");
            const double programExpand = bench::msOf([&] {
                wide->setExpanded(true);
                QCoreApplication::processEvents();
            });
            bench::check(wide->childCount() == kWideChildren, "wide node loaded");
            const double programFind = bench::msOf([&] {
                // The initials are typed in lower case. The check below asks only that some node
                // with a non-empty caption is selected.
                window.Edtsearch->setText(tree.deepInitials.toLower());
                QCoreApplication::processEvents();
            });
            bench::check(window.TreeView1->currentItem() &&
                             window.TreeView1->currentItem()->text(0).size() > 0,
                         "found node selected");
            window.close();
            // The warm-up pass is measured but none of its times are kept.
            if (run == 0)
                continue; // warm-up
            show.raw.push_back(rawShow);
            show.program.push_back(programShow);
            expand.raw.push_back(rawExpand);
            expand.program.push_back(programExpand);
            findCase.raw.push_back(rawFind);
            findCase.program.push_back(programFind);
            findCase.floor.push_back(floorFind);
        }
        std::printf("medians of %d runs (target: ratio at most 2; quick find within 1.3 x its floor)\n",
                    kRuns);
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
