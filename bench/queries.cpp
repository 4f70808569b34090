// The receipt and payment queries over 100,000 contracts and 1,000,000 records: opening the
// detail window, each of the three summaries, and a search of the detail with four criteria,
// each beside stepping the same statements raw on the same connection.
//
// Usage: bench_queries [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/startup.h"
#include "benchdata.h"
#include "core/lzdata.h"
#include "frames/querylist.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/script.h"
#include "platform/widgets/dateedit.h"
#include "queries/htsfkhztj.h"
#include "queries/htsfkmxtj.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

const int kContracts = bench::sized(100000, 1000);
const int kRecords = bench::sized(1000000, 10000);
const int kRuns = bench::sized(5, 1);

// Every contract number is read first, so each record points at an existing contract. Then
// kRecords rows go in through one prepared statement inside one transaction.
void fillRecords(Connection &db)
{
    bench::Generator g(47);
    QStringList numbers;
    {
        Query q(&db);
        q.addSql(QStringLiteral("select htbh from pactinfo"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            numbers << q.field(0).asString();
    }
    const QStringList settlements = {QStringLiteral("银行转账"), QStringLiteral("现金"),
                                     QStringLiteral("承兑汇票"), QStringLiteral("支票")};
    Transaction transaction(db);
    Statement st(db, QStringLiteral("insert into sfkjl (htbh,sfbh,jsfs,fpje,sjje,sfrq,bz,lrr,lrrq) "
                                    "values (?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < kRecords; ++i) {
        const QString day = bench::Generator::text(g.date());
        const int amount = g.between(100, 9999999);
        // Receipt numbers are "SF-" plus seven zero-padded digits, e.g. i = 0 gives SF-0000001.
        // Amounts run from 100 to 9999999 hundredths, i.e. 1.00 to 99999.99. When chance(80)
        // holds, the invoice amount equals the paid amount; otherwise it is drawn apart. A remark
        // is written only when chance(10) holds, and the entry date equals the record date.
        st.bindAll({g.pick(numbers), QStringLiteral("SF-%1").arg(i + 1, 7, 10, QLatin1Char('0')),
                    g.pick(settlements), (g.chance(80) ? amount : g.between(100, 9999999)) / 100.0,
                    amount / 100.0, day, g.chance(10) ? g.hanzi(g.between(4, 20)) : QString(""), g.person(),
                    day});
        st.step();
        // Resetting returns the statement to its start, so the next bindAll and step insert a new
        // row with the same prepared statement.
        sqlite3_reset(st.handle());
    }
    transaction.commit();
}

struct Case {
    const char *name;
    std::vector<double> raw, program;
    // The row count of the last kept run, printed beside the timings.
    int rows = 0;
};

void printCase(const Case &c)
{
    const double raw = bench::median(c.raw), program = bench::median(c.program);
    std::printf("%-34s %8d rows   raw %8.1f ms   window %8.1f ms   ratio %5.2f\n", c.name, c.rows, raw,
                program, program / raw);
}

// The list gives its statement as separate lines, which are joined with newlines into one SQL
// text. An empty where adds no criteria.
QString statement(const QueryList &list, const QString &where = {})
{
    return list.statement(where).join(QLatin1Char('\n'));
}

// Opens the list's window as its menu command does, and times that against its first statement.
void timeOpen(Case &c, const QueryList &list, sqlite3 *handle, bool warmUp)
{
    const QString sql = statement(list);
    int rows = 0;
    const double raw = bench::msOf([&] { rows = bench::stepRaw(handle, sql).rows; });
    QueryListWindow window(list);
    const double program = bench::msOf([&] {
        window.show();
        QCoreApplication::processEvents();
    });
    // The window must show exactly as many rows as the raw statement stepped.
    bench::check(DM->FDQuery8->recordCount() == rows, "rows of the window");
    window.close();
    // On the warm-up pass the timings are measured but not kept.
    if (warmUp)
        return;
    c.rows = rows;
    c.raw.push_back(raw);
    c.program.push_back(program);
}

// The four criteria of the search, in the order of the window's fields.
const QString Name = QStringLiteral("采购");
const QString Money = QStringLiteral("人民币");
const QString Type = QStringLiteral("收款");
const QDate From(2018, 1, 1), To(2019, 12, 31);

// Opens the detail's search window, fills the four criteria and searches; against it the
// window's combo box statements and the search statement with the same values bound.
void timeSearch(Case &c, sqlite3 *handle, bool warmUp)
{
    const QueryList &list = Htsfkmxtj();
    QStringList items;
    // Fields with an items text that does not begin with '|' are taken as statements and stepped
    // raw, beside the window's combo box statements.
    for (const SearchField &f : list.search.fields)
        if (f.items && f.items[0] != '|')
            items << QString::fromUtf8(f.items);
    const QString sql =
        statement(list, QStringLiteral("pactinfo.htmc like ? escape '\\' and "
                                       "pactinfo.money_type like ? escape '\\' and "
                                       "pactinfo.sfklx=? and sfkjl.sfrq between ? and ? and "));
    // The five values are bound in the order of the placeholders. The name and money type are
    // contains-patterns from likeContaining, the type is matched exactly, and the dates are ISO
    // text such as 2018-01-01.
    const QStringList values = {likeContaining(Name), likeContaining(Money), Type, From.toString(Qt::ISODate),
                                To.toString(Qt::ISODate)};
    int rows = 0;
    const double raw = bench::msOf([&] {
        for (const QString &s : items)
            bench::stepRaw(handle, s);
        rows = bench::stepRaw(handle, sql, values).rows;
    });

    QueryListWindow window(list);
    window.show();
    QCoreApplication::processEvents();
    // A copy of the list's search form is used, with run pointed at this window, so the search
    // result loads into the window that was just opened.
    SearchForm form = list.search;
    form.run = [&window](const SearchCondition &condition) { window.loadSearch(condition); };
    // Building the search window, filling its fields, clicking search and handling the events are
    // all inside the timing.
    const double program = bench::msOf([&] {
        SearchWindow search(form);
        search.show();
        search.findChild<QLineEdit *>(QStringLiteral("Edthtmc"))->setText(Name);
        search.findChild<QComboBox *>(QStringLiteral("Cmbmoney_type"))->setEditText(Money);
        search.findChild<QComboBox *>(QStringLiteral("Cmbsflx"))->setCurrentText(Type);
        search.findChild<QCheckBox *>(QStringLiteral("Check1"))->setChecked(true);
        search.findChild<DatePicker *>(QStringLiteral("DTP1"))->setDate(From);
        search.findChild<DatePicker *>(QStringLiteral("DTP2"))->setDate(To);
        search.SearchBtn->click();
        QCoreApplication::processEvents();
    });
    bench::check(DM->FDQuery8->recordCount() == rows, "rows of the search");
    window.close();
    if (warmUp)
        return;
    c.rows = rows;
    c.raw.push_back(raw);
    c.program.push_back(program);
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    env.script.pinnedToday = QDate(2024, 6, 15);
    try {
        {
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] {
                bench::fillContracts(db, kContracts);
                fillRecords(db);
            });
            std::printf("filled %d contracts, %d receipts and payments in %.0f ms\n", kContracts, kRecords,
                        ms);
        }
        InstallProgramHooks();
        DM = new TDM;
        CurrentOperator = QStringLiteral("系统管理员");
        sqlite3 *handle = DM->FDCon1->handle();

        Case detail{"open the detail", {}, {}};
        Case contracts{"open the summary by contract", {}, {}};
        Case partners{"open the summary by partners", {}, {}};
        Case salespeople{"open the summary by salesperson", {}, {}};
        Case search{"search the detail, four criteria", {}, {}};
        // Pass 0 is the warm-up. Every case runs on it, but the case records keep times only from
        // passes 1 to kRuns.
        for (int run = 0; run <= kRuns; ++run) {
            const bool warmUp = run == 0;
            timeOpen(detail, Htsfkmxtj(), handle, warmUp);
            timeOpen(contracts, Htsfkhztj(), handle, warmUp);
            timeOpen(partners, Wldwsfkhztj(), handle, warmUp);
            timeOpen(salespeople, Ywysfkhztj(), handle, warmUp);
            timeSearch(search, handle, warmUp);
        }
        std::printf("median of %d runs (target: ratio at most 2, each summary under 1500 ms)\n", kRuns);
        // The cases print in the order they are timed in each pass.
        for (const Case *c : {&detail, &contracts, &partners, &salespeople, &search})
            printCase(*c);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    delete DM;
    DM = nullptr;
    return 0;
}
