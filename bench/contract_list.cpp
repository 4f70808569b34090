// The main window's contract list on 100,000 contracts: opening all of them, a search-bar
// search, title-click sorts and a change of category node, each beside stepping the same
// statement raw through the engine on the same connection.
//
// Usage: bench_contract_list [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/contractlist.h"
#include "app/main.h"
#include "benchdata.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberror.h"
#include "platform/ui/script.h"
#include "platform/widgets/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

// The contract count and the number of counted runs per case. Every case loop below runs one extra
// first pass as a warm-up, so each case does kRuns + 1 passes and keeps kRuns of them.
const int kContracts = bench::sized(100000, 2000);
const int kRuns = bench::sized(7, 1);

// The main window's list statement, with the tail each action puts after its columns.
const QStringList kListHead = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo")};
// The text typed into the search bar. The raw statement wraps it in % on both sides, so it matches
// contract names that contain it anywhere, as the program's search is checked to do by row count.
const QString kSearchText = QStringLiteral("采购");

// The category tree: top-level names, each followed by its children.
const QList<QStringList> kCategoryTree = {
    {QStringLiteral("采购合同"), QStringLiteral("原材料采购"), QStringLiteral("设备采购"),
     QStringLiteral("办公用品采购"), QStringLiteral("软件采购"), QStringLiteral("备品备件采购")},
    {QStringLiteral("销售合同"), QStringLiteral("产品销售"), QStringLiteral("配件销售"),
     QStringLiteral("出口销售"), QStringLiteral("代理销售"), QStringLiteral("零售供货")},
    {QStringLiteral("工程合同"), QStringLiteral("土建工程"), QStringLiteral("安装工程"),
     QStringLiteral("装修工程"), QStringLiteral("市政工程"), QStringLiteral("工程监理")},
    {QStringLiteral("技术合同"), QStringLiteral("技术开发"), QStringLiteral("技术转让"),
     QStringLiteral("技术咨询"), QStringLiteral("技术服务"), QStringLiteral("软件开发")},
    {QStringLiteral("租赁合同"), QStringLiteral("房屋租赁"), QStringLiteral("设备租赁"),
     QStringLiteral("车辆租赁"), QStringLiteral("场地租赁"), QStringLiteral("融资租赁")},
    {QStringLiteral("服务合同"), QStringLiteral("物业服务"), QStringLiteral("运输服务"),
     QStringLiteral("维修服务"), QStringLiteral("培训服务"), QStringLiteral("咨询服务")},
    {QStringLiteral("劳务合同"), QStringLiteral("劳务派遣"), QStringLiteral("劳务外包"),
     QStringLiteral("临时用工"), QStringLiteral("保洁劳务"), QStringLiteral("安保劳务")},
    {QStringLiteral("借款合同"), QStringLiteral("银行借款"), QStringLiteral("企业借款"),
     QStringLiteral("委托贷款"), QStringLiteral("担保借款"), QStringLiteral("票据贴现")},
    {QStringLiteral("委托合同"), QStringLiteral("委托代理"), QStringLiteral("委托加工"),
     QStringLiteral("委托设计"), QStringLiteral("委托检测"), QStringLiteral("委托运营")},
    {QStringLiteral("其他合同"), QStringLiteral("合作协议"), QStringLiteral("保密协议"),
     QStringLiteral("框架协议"), QStringLiteral("捐赠合同"), QStringLiteral("保险合同")},
};
// Contracts are mostly filed under a subcategory, some directly under a top-level one.
QString category(bench::Generator &g)
{
    // First a top-level branch is chosen at random. Index 0 of each branch is the top-level name
    // and the rest are its subcategories.
    const QStringList &branch = kCategoryTree.at(g.between(0, int(kCategoryTree.size()) - 1));
    // With chance(90) a subcategory is drawn from index 1 onwards. Otherwise the branch's own
    // top-level name is used, so a few contracts sit directly under a top-level node. The tree
    // cases below rely on this, because a top-level node's filter must find rows.
    return g.chance(90) ? branch.at(g.between(1, int(branch.size()) - 1)) : branch.first();
}

// Appends the whole category tree to htfl in one transaction: 10 top-level rows and 50 children,
// 60 inserts in all. Top-level rows get pid 0 and haschild 1 when they have children. Each child
// gets its parent's new id as pid.
void fillTree(Connection &db)
{
    // New ids continue after whatever htfl already holds. On an empty table coalesce gives 0, so
    // the first inserted id is 1.
    Statement maxId(db, QStringLiteral("select coalesce(max(id),0) from htfl"));
    maxId.step();
    qint64 id = sqlite3_column_int64(maxId.handle(), 0);
    Statement st(db, QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (?,?,?,?,?)"));
    auto insert = [&](const QString &name, qint64 pid, bool children) {
        // Pre-increment: the id bound here is the one returned. For example, with max(id) 12 the
        // first top-level row gets 13 and its five children get 14 to 18 with pid 13.
        st.bindAll({++id, name, PinyinInitials(name), pid, qint64(children ? 1 : 0)});
        st.step();
        // The single prepared statement is reset after each step so it can run again. bindAll
        // rebinds all five parameters before the next step.
        sqlite3_reset(st.handle());
        return id;
    };
    db.startTransaction();
    for (const QStringList &branch : kCategoryTree) {
        const qint64 parent = insert(branch.first(), 0, branch.size() > 1);
        for (int i = 1; i < branch.size(); ++i)
            insert(branch.at(i), parent, false);
    }
    db.commit();
}

// Collects the raw runs' checksums and prints them at the end, so the values read in the raw
// stepping are actually used.
qint64 g_sink = 0;

// The list statement with tail after its columns, stepped raw; returns the row count.
int stepList(sqlite3 *db, const QString &tail, const QString &bound = {})
{
    // The statement is the head joined by newlines, a space, then the tail. For example, "order by
    // id" follows "from pactinfo". bound is forwarded for statements with one parameter and stays
    // empty for those without.
    const bench::RawRun run =
        bench::stepRaw(db, kListHead.join(QLatin1Char('\n')) + QLatin1Char(' ') + tail, bound);
    g_sink += run.checksum;
    return run.rows;
}

// One program action: the call alone, and the call plus the events that let the window
// show its outcome.
struct Sample {
    // Milliseconds per run. shown is taken from the same timer after call, so it always includes
    // the call's time.
    std::vector<double> call, shown;
};

// Times one action twice on one timer. The first reading is taken as soon as the handler returns.
// The second is taken after processEvents has run the queued events that let the window show the
// outcome.
void measure(Sample &s, const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    s.call.push_back(timer.nsecsElapsed() / 1e6);
    QCoreApplication::processEvents();
    s.shown.push_back(timer.nsecsElapsed() / 1e6);
}

// One reported case: raw step times, program samples and the row count of its last kept pass.
struct Case {
    const char *name;
    std::vector<double> raw;
    Sample program;
    int rows = 0;
};

// Prints the medians of one case. Cases with raw times compare shown against raw as a ratio. Cases
// without raw times are judged only against a millisecond target.
void report(const Case &c, double targetRatio, double targetMs)
{
    const double call = bench::median(c.program.call), shown = bench::median(c.program.shown);
    // The sort cases never record raw times, so they take this branch and are judged by targetMs.
    // For example, a median shown time of 320 against 300 prints MISSED.
    if (c.raw.empty()) {
        std::printf("%-22s %7d rows  raw ms      -   call ms %7.1f  shown ms %7.1f  ratio    -   target <= "
                    "%.0f ms%s\n",
                    c.name, c.rows, call, shown, targetMs, shown <= targetMs ? "" : "  MISSED");
        return;
    }
    const double raw = bench::median(c.raw);
    std::printf("%-22s %7d rows  raw ms %7.1f  call ms %7.1f  shown ms %7.1f  ratio %5.2f", c.name, c.rows,
                raw, call, shown, shown / raw);
    // A targetRatio of 0 means no ratio target: the ratio is printed without a verdict, as for the
    // two tree cases.
    if (targetRatio > 0)
        std::printf("  target <= %.1f%s", targetRatio, shown / raw <= targetRatio ? "" : "  MISSED");
    std::printf("\n");
}

// Checks that the grid's model shows exactly the dataset's records, then returns that count for
// comparison with the raw row count.
int listRows()
{
    bench::check(frmMain->Contracts->DBGridEh1->model()->rowCount() == DM->FDQuery1->recordCount(),
                 "grid shows the dataset");
    return DM->FDQuery1->recordCount();
}

} // namespace

int main(int argc, char **argv)
{
    // Returns 1 when the bench environment could not be set up, before anything is filled or
    // opened.
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;

    int status = 0;
    try {
        {
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] {
                fillTree(db);
                // category is called per contract to choose its htfl value, so contracts fall
                // under the tree filled just before.
                bench::fillContracts(db, kContracts, category);
            });
            std::printf("filled %d contracts in %.0f ms (%.1f MB file)\n", kContracts, ms,
                        QFileInfo(env.path).size() / 1048576.0);
        }

        bench::openMainWindow();
        // The raw statements step on the window's own connection, so both sides read the same
        // database through the same engine handle.
        sqlite3 *handle = DM->FDCon1->handle();

        // a. all contracts
        Case open{"open all", {}, {}, 0};
        // Each pass steps the raw statement first and then the program's refresh. Pass 0 is
        // checked but not kept.
        for (int i = 0; i <= kRuns; ++i) {
            int rawRows = 0;
            const double raw =
                bench::msOf([&] { rawRows = stepList(handle, QStringLiteral("order by id")); });
            Sample s;
            measure(s, [] { frmMain->Contracts->pop_RefreshClick(); });
            // Every pass, warm-up included, must show all kContracts rows on both sides.
            bench::check(listRows() == rawRows && rawRows == kContracts, "open: row counts");
            if (i == 0)
                continue; // warm-up
            open.raw.push_back(raw);
            open.program.call.push_back(s.call[0]);
            open.program.shown.push_back(s.shown[0]);
            open.rows = rawRows;
        }
        // Read after the last open pass, while the dataset still holds every contract, and printed
        // at the end.
        const qint64 allMemory = DM->FDQuery1->memoryUsed();

        // b. search bar, field 合同名称
        frmMain->Contracts->Cmbfield->setCurrentText(QStringLiteral("合同名称"));
        // After the field is chosen, its change handler is called directly. The text then stays
        // set for every search pass below.
        frmMain->Contracts->CmbfieldChange();
        frmMain->Contracts->Edtsearch->setText(kSearchText);
        Case search{"search htmc like", {}, {}, 0};
        // For example, this gives "%" + search text + "%", bound as the single parameter of the
        // raw like.
        const QString pattern = QLatin1Char('%') + kSearchText + QLatin1Char('%');
        for (int i = 0; i <= kRuns; ++i) {
            int rawRows = 0;
            const double raw = bench::msOf([&] {
                rawRows = stepList(handle, QStringLiteral("where htmc like ? order by id"), pattern);
            });
            Sample s;
            measure(s, [] { frmMain->Contracts->BtnSearchClick(); });
            // Requiring rawRows > 0 makes sure the generated names actually contain the search
            // text.
            bench::check(listRows() == rawRows && rawRows > 0, "search: row counts");
            if (i == 0)
                continue;
            search.raw.push_back(raw);
            search.program.call.push_back(s.call[0]);
            search.program.shown.push_back(s.shown[0]);
            search.rows = rawRows;
        }

        // c. title-click sorts on all contracts
        frmMain->Contracts->pop_RefreshClick();
        QCoreApplication::processEvents();
        // rows is preset because the sort loop records no raw run and no row count.
        Case sortName{"sort htmc", {}, {}, kContracts}, sortAmount{"sort htje:D", {}, {}, kContracts};
        for (int i = 0; i <= kRuns; ++i) {
            // Clearing the index each pass makes the name sort start from the unsorted order every
            // time. The amount sort then always starts from the name order.
            DM->FDQuery1->setIndexFieldNames(QString());
            QCoreApplication::processEvents();
            Sample a, b;
            measure(a, [] { DM->FDQuery1->setIndexFieldNames(QStringLiteral("htmc")); });
            measure(b, [] { DM->FDQuery1->setIndexFieldNames(QStringLiteral("htje:D")); });
            // Only the first two rows are checked, as a sign that the descending amount sort took
            // effect.
            const int amount = DM->FDQuery1->fieldIndex(QStringLiteral("htje"));
            bench::check(DM->FDQuery1->cell(0, amount).toDouble() >= DM->FDQuery1->cell(1, amount).toDouble(),
                         "sort: descending amounts");
            if (i == 0)
                continue;
            // Each Sample holds a single measurement, copied into its case.
            for (auto [from, to] : {std::pair{&a, &sortName}, std::pair{&b, &sortAmount}}) {
                to->program.call.push_back(from->call[0]);
                to->program.shown.push_back(from->shown[0]);
            }
        }
        // Clears the amount order so the tree cases list their rows without it.
        DM->FDQuery1->setIndexFieldNames(QString());

        // d. change of tree node: a subcategory and a top-level category in turn
        QTreeWidget *tree = frmMain->Contracts->TreeView1;
        // The categories hang under the tree's first top-level item, and its first child is used
        // as the top-level category.
        QTreeWidgetItem *top = tree->topLevelItem(0)->child(0);
        bench::check(top != nullptr, "tree: a top-level category");
        // The subcategories are checked for only after expanding and processing events.
        top->setExpanded(true);
        QCoreApplication::processEvents();
        bench::check(top->childCount() > 0, "tree: subcategories loaded");
        QTreeWidgetItem *leaf = top->child(1);
        Case toLeaf{"tree subcategory", {}, {}, 0}, toTop{"tree category", {}, {}, 0};
        for (int i = 0; i <= kRuns; ++i) {
            // Within a pass the subcategory and the category alternate, so every setCurrentItem
            // changes the node.
            for (auto [node, into] : {std::pair{leaf, &toLeaf}, std::pair{top, &toTop}}) {
                int rawRows = 0;
                const double raw = bench::msOf([&] {
                    // The raw filter is exact equality on the node's text. For the top-level node
                    // it counts only contracts filed directly under that name, which the program's
                    // list must match.
                    rawRows = stepList(handle, QStringLiteral("where htfl=? order by id"), node->text(0));
                });
                Sample s;
                measure(s, [tree, node] { tree->setCurrentItem(node); });
                bench::check(listRows() == rawRows && rawRows > 0, "tree: row counts");
                if (i == 0)
                    continue;
                into->raw.push_back(raw);
                into->program.call.push_back(s.call[0]);
                into->program.shown.push_back(s.shown[0]);
                into->rows = rawRows;
            }
        }

        std::printf(
            "medians of %d runs; call = the handler alone, shown = handler plus processEvents (ratio uses "
            "shown); checksum %lld\n",
            kRuns, static_cast<long long>(g_sink));
        report(open, 2.0, 0);
        report(search, 2.0, 0);
        report(sortName, 0, 300);
        report(sortAmount, 0, 300);
        report(toLeaf, 0, 0);
        report(toTop, 0, 0);
        std::printf("search text: %s; nodes: %s, %s; all contracts held in %.1f MB\n",
                    qPrintable(kSearchText), qPrintable(leaf->text(0)), qPrintable(top->text(0)),
                    allMemory / 1048576.0);
        // Message boxes recorded by the script during the run are printed. Any box at all makes
        // the exit status 1.
        for (const ui::BoxRecord &box : env.script.boxes)
            std::printf("message box: %s: %s\n", qPrintable(box.caption), qPrintable(box.text));
        if (!env.script.boxes.isEmpty())
            status = 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    }
    // The window is deleted before DM, and both globals are set to null. This runs after a caught
    // DbError as well.
    delete frmMain;
    frmMain = nullptr;
    delete DM;
    DM = nullptr;
    return status;
}
