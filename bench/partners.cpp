// The partner register on 50,000 partners in 20 categories: opening the window, a fuzzy
// search on the name and a change of category node, each beside stepping the statements it
// runs raw through the engine on the same connection.
//
// Usage: bench_partners [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/startup.h"
#include "benchdata.h"
#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/script.h"
#include "refdata/wldwzl.h"
#include "refdata/wldwzl_search.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

const int kPartners = bench::sized(50000, 1000);
constexpr int kCategories = 20;
const int kRuns = bench::sized(7, 1);
// The opening of the partner select: the raw statements below append their where and order clauses
// to it.
const QString Columns = QString::fromLatin1(PartnerColumns);

// All rows go in inside one transaction. Category i gets id i and the name 分类i, and each partner
// stores both the name (flmc) and the id (lbid) of one random category. Partner numbers are
// zero-padded to six digits, so partner 42 gets "000042", and pyjm holds the name's initials.
void fill(Connection &db)
{
    bench::Generator gen(15);
    Transaction transaction(db);
    for (int i = 1; i <= kCategories; ++i)
        db.exec(QStringLiteral("insert into dwfl (id,fl_name,pyjm,pid,haschild) values (?,?,?,0,0)"),
                {i, QStringLiteral("分类%1").arg(i), QStringLiteral("FL%1").arg(i)});
    for (int i = 1; i <= kPartners; ++i) {
        const QString name = gen.company();
        const int category = gen.between(1, kCategories);
        db.exec(QStringLiteral("insert into wldwzl (dwbh,dwmc,pyjm,flmc,lbid,lxr,lxdh,mobile,lxdz,khyh,yhzh) "
                               "values (?,?,?,?,?,?,?,?,?,?,?)"),
                {QString::number(i).rightJustified(6, QLatin1Char('0')), name, PinyinInitials(name),
                 QStringLiteral("分类%1").arg(category), category, gen.person(),
                 QStringLiteral("0571-%1").arg(gen.between(1000000, 9999999)),
                 QStringLiteral("139%1").arg(gen.between(10000000, 99999999)), gen.hanzi(8), gen.hanzi(4),
                 QString::number(gen.between(100000000, 999999999))});
    }
    transaction.commit();
}

// One timed operation, with its raw and window times collected only from runs after the warm-up.
struct Case {
    const char *name;
    std::vector<double> raw, program;
};

void printCase(const Case &c)
{
    const double raw = bench::median(c.raw), program = bench::median(c.program);
    // The ratio is window time over raw time, e.g. raw 4 ms and window 7 ms give 1.75, within the
    // printed target of 2.
    std::printf("%-28s raw %8.2f ms   window %8.2f ms   ratio %5.2f\n", c.name, raw, program, program / raw);
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    {
        // This connection lives only in the enclosing block, so the filled data is committed and
        // the connection closed before the data module is created below.
        Connection db;
        bench::openDatabase(db, env.path);
        const double ms = bench::msOf([&] { fill(db); });
        std::printf("filled %d partners in %.0f ms\n", kPartners, ms);
    }
    InstallProgramHooks();
    DM = new TDM;
    CurrentOperator = QStringLiteral("系统管理员");
    // The raw statements step on the data module's own connection, the one the windows use.
    sqlite3 *handle = DM->FDCon1->handle();
    const QString word = QStringLiteral("公司");

    Case open{"open the register", {}, {}};
    Case search{"fuzzy search on the name", {}, {}};
    Case node{"category node change", {}, {}};
    // The loop makes kRuns + 1 passes, and pass 0 is dropped below, so each case keeps kRuns
    // samples.
    for (int run = 0; run <= kRuns; ++run) {
        const double rawOpen = bench::msOf([&] {
            bench::stepRaw(handle, QStringLiteral("select * from dwfl where pid=0 order by id"));
            bench::check(bench::stepRaw(handle, Columns + QStringLiteral(" order by id")).rows == kPartners,
                         "all");
        });
        int found = 0;
        const double rawSearch = bench::msOf([&] {
            // The raw match count is kept so the window's search result can be checked against it.
            found =
                bench::stepRaw(handle, Columns + QStringLiteral(" where dwmc like ? escape '\\' order by id"),
                               likeContaining(word))
                    .rows;
        });
        int inCategory = 0;
        const double rawNode = bench::msOf([&] {
            bench::stepRaw(handle, QStringLiteral("select id from dwfl where fl_name=?"),
                           QStringLiteral("分类7"));
            // The category id is bound as the text "7", the id that fill gave to 分类7.
            inCategory = bench::stepRaw(handle, Columns + QStringLiteral(" where lbid=? order by id"),
                                        QStringLiteral("7"))
                             .rows;
        });

        // A new window is built for each run, but only showing it and handling the pending events
        // are timed.
        Tfrmwldwzl window;
        const double programOpen = bench::msOf([&] {
            window.show();
            QCoreApplication::processEvents();
        });
        // The register's rows are read through DM->FDQuery8. After opening, it must hold every
        // partner.
        bench::check(DM->FDQuery8->recordCount() == kPartners, "register lists all");
        const double programSearch = bench::msOf([&] {
            // The search window is built inside the timing, so its construction counts toward the
            // search.
            Tfrmwldwzl_search s;
            s.show();
            s.Edtdwmc->setText(word);
            s.BtnSearch->click();
        });
        bench::check(DM->FDQuery8->recordCount() == found, "search result");
        // The seventh child of the root is taken as the node for category 7. The check after the
        // node change compares its rows with the raw count for lbid 7.
        QTreeWidgetItem *seventh = window.root()->child(6);
        const double programNode = bench::msOf([&] {
            window.TreeView1->setCurrentItem(seventh);
            QCoreApplication::processEvents();
        });
        bench::check(DM->FDQuery8->recordCount() == inCategory, "category rows");
        window.close();
        if (run == 0)
            continue; // warm-up
        open.raw.push_back(rawOpen);
        open.program.push_back(programOpen);
        search.raw.push_back(rawSearch);
        search.program.push_back(programSearch);
        node.raw.push_back(rawNode);
        node.program.push_back(programNode);
    }
    std::printf("%d partners, median of %d runs (target: ratio at most 2)\n", kPartners, kRuns);
    printCase(open);
    printCase(search);
    printCase(node);
    delete DM;
    // The global is reset after deletion, so it holds no dangling pointer.
    DM = nullptr;
    return 0;
}
