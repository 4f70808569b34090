// The reminder window over 100,000 contracts, 1,000,000 receipts and payments and 10,000
// notices: opening it (five pages) beside stepping its five statements raw on the same
// connection, and beside its fair floor: the same statements read into plain rows, shown on
// five tabs of plain table views in a window of the same size, and painted.
//
// Usage: bench_reminders [path/to/lzdeal.mdb]   (default: the shipped one of the build)

#include "app/startup.h"
#include "benchdata.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/script.h"
#include "queries/httx.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

// The first figure of each bench::sized call matches the counts given at the head of the file.
const int kContracts = bench::sized(100000, 1000);
const int kPayments = bench::sized(1000000, 10000);
const int kNotices = bench::sized(10000, 200);
const int kRuns = bench::sized(7, 1);
const QDate Today(2020, 6, 15);
constexpr int kDays = 7;

// Adds kPayments rows to sfkjl, then kNotices rows to tongzhi, in one transaction that is
// committed once at the end. Every payment carries a contract number read from pactinfo first, so
// bench::fillContracts must already have run on this connection.
void fillRecords(Connection &db)
{
    bench::Generator g(31);
    QStringList numbers;
    {
        // The query has its own block, so it is destroyed before the transaction opens.
        Query q(&db);
        q.addSql(QStringLiteral("select htbh from pactinfo"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            numbers << q.field(0).asString();
    }
    Transaction transaction(db);
    {
        // One prepared statement serves every row. Each pass binds all eight values, steps, and
        // then resets the raw handle. Without the reset, a statement that has already run to
        // completion cannot be stepped again.
        Statement st(db, QStringLiteral("insert into sfkjl (htbh,sfbh,jsfs,fpje,sjje,sfrq,lrr,lrrq) "
                                        "values (?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kPayments; ++i) {
            // The same day fills both sfrq and lrrq, so each record is entered on the day it is
            // dated. fpje and sjje are drawn separately, from about 1.00 to 9999.99; for example,
            // 123456 / 100.0 gives 1234.56.
            const QString day = bench::Generator::text(g.date());
            st.bindAll({g.pick(numbers), QStringLiteral("SF-%1").arg(i), QStringLiteral("转账"),
                        g.between(100, 999999) / 100.0, g.between(100, 999999) / 100.0, day, g.person(),
                        day});
            st.step();
            sqlite3_reset(st.handle());
        }
    }
    {
        Statement st(db, QStringLiteral("insert into tongzhi (tzbh,tzmc,tznr,tzry,zycd,tznb,kstx_date,"
                                        "jstx_date,bz,lrrq,lrr) values (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kNotices; ++i) {
            // Each notice ends 0 to 30 days after it starts. Some notices therefore start inside
            // the horizon, and others are still running on the pinned today.
            const QDate from = g.date();
            st.bindAll({QStringLiteral("TZ-%1").arg(i), g.hanzi(g.between(4, 10)), g.hanzi(g.between(20, 80)),
                        g.person(), QStringLiteral("重要"), QStringLiteral("会议通知"),
                        bench::Generator::text(from), bench::Generator::text(from.addDays(g.between(0, 30))),
                        QString(), bench::Generator::text(from), g.person()});
            st.step();
            sqlite3_reset(st.handle());
        }
    }
    // With one commit, SQLite does not commit after every single step.
    transaction.commit();
}

// The window's five statements with today and the horizon written in.
QStringList rawStatements()
{
    // The dates are written as quoted yyyy-MM-dd literals. That is the same text form the fill
    // stores, so comparing them as text orders them by date. The list order is: contracts starting
    // within kDays, contracts ending within it, notices starting within it, notices running today,
    // and the money statement. main checks the row counts in this order.
    const QString today =
        QLatin1Char('\'') + Today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    const QString limit =
        QLatin1Char('\'') + Today.addDays(kDays).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    const QString contracts =
        QStringLiteral("select htbh,htmc,start_date,end_date,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt ");
    // The subquery sums the sjje values of this contract's records. sum over no rows gives null,
    // so the case returns 0 instead. A contract with no records then shows htje minus 0 as wswfje,
    // rather than null.
    const QString paid = QStringLiteral("(select case when count(*)>0 then sum(sjje) else 0 end from sfkjl "
                                        "where htbh=pactinfo.htbh)");
    return {
        contracts +
            QStringLiteral("from pactinfo where start_date<>'' and (start_date>=%1 and start_date<=%2) "
                           "order by id")
                .arg(today, limit),
        contracts +
            QStringLiteral("from pactinfo where end_date<>'' and (end_date>=%1 and end_date<=%2) order by id")
                .arg(today, limit),
        QStringLiteral("select tzbh,tzmc,tznr,kstx_date,tzry,zycd,tznb,jstx_date,bz from tongzhi where "
                       "kstx_date>=%1 and kstx_date<=%2 order by id")
            .arg(today, limit),
        QStringLiteral("select tzbh,tzmc,tznr,kstx_date,jstx_date,tzry,zycd,tznb,bz from tongzhi where "
                       "kstx_date<=%1 and jstx_date>=%1 order by id")
            .arg(today),
        QStringLiteral("select htbh,htmc,end_date,sfklx,htje,money_type,") + paid +
            QStringLiteral(" as ysyfje,") + QStringLiteral("(pactinfo.htje-") + paid +
            QStringLiteral(") as wswfje,htfl from pactinfo where end_date<>'' and (end_date>=%1 and "
                           "end_date<=%2) order by id")
                .arg(today, limit),
    };
}

// Rows as plain texts, the least a view can be shown from.
class PlainRows : public QAbstractTableModel
{
public:
    // Only the invisible root has rows or columns, so views treat the model as flat.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    // Only the display role answers. Other roles get an empty QVariant, which leaves the views to
    // their defaults.
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[size_t(index.row())].at(index.column()))
                                       : QVariant();
    }
    // Reads every row of sql as text between the reset calls, so attached views drop their old
    // rows and fetch again. The column count comes from the prepared statement, so an empty result
    // still gets its columns. A NULL value has a null text pointer and 0 bytes, which becomes an
    // empty string.
    void load(sqlite3 *db, const QString &sql)
    {
        beginResetModel();
        m_rows.clear();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *h = nullptr;
        bench::check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &h, nullptr) == SQLITE_OK,
                     "floor: statement");
        m_columns = sqlite3_column_count(h);
        // The loop stops on SQLITE_DONE and on any error code alike.
        while (sqlite3_step(h) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < m_columns; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(h, c)),
                                         sqlite3_column_bytes(h, c));
            m_rows.push_back(row);
        }
        sqlite3_finalize(h);
        endResetModel();
    }

private:
    std::vector<QStringList> m_rows;
    int m_columns = 0;
};

// The window's pages without the program: five tabs of table views over plain rows.
class PlainWindow : public QDialog
{
public:
    // 738 by 410 is the size the floor window is given, so both sides paint an equal area.
    PlainWindow()
    {
        auto *tabs = new QTabWidget;
        for (PlainRows &model : m_models) {
            auto *view = new QTableView;
            view->setModel(&model);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setAlternatingRowColors(true);
            tabs->addTab(view, QStringLiteral("页"));
        }
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        resize(738, 410);
    }
    // Tab i gets statements[i], so the list must hold at most five statements.
    void load(sqlite3 *db, const QStringList &statements)
    {
        for (int i = 0; i < statements.size(); ++i)
            m_models[i].load(db, statements[i]);
    }

private:
    PlainRows m_models[5];
};

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench env(argc, argv);
    if (!env.ready())
        return 1;
    // The program's today is pinned to the same date rawStatements writes in, so the window and
    // the raw run select the same rows.
    env.script.pinnedToday = Today;
    try {
        {
            // The fill has its own block, so this connection is closed before the data module
            // opens the file.
            Connection db;
            bench::openDatabase(db, env.path);
            const double ms = bench::msOf([&] {
                bench::fillContracts(db, kContracts);
                fillRecords(db);
                // httx_days is set to kDays, so the window's horizon matches the limit written
                // into the raw statements.
                db.exec(QStringLiteral("update baseset set httx_days=%1").arg(kDays));
            });
            std::printf("filled %d contracts, %d payments, %d notices in %.0f ms\n", kContracts, kPayments,
                        kNotices, ms);
        }
        InstallProgramHooks();
        DM = new TDM;
        // Raw, floor and window all run on the data module's connection, so none of them pays for
        // a second open.
        sqlite3 *handle = DM->FDCon1->handle();
        const QStringList statements = rawStatements();
        std::vector<double> raw, floor, program, reload;
        int rows[5] = {};
        // The loop runs kRuns + 1 times, and pass 0 is not recorded. With kRuns at 7, there are 8
        // passes and 7 samples.
        for (int run = 0; run <= kRuns; ++run) {
            const double rawMs = bench::msOf([&] {
                for (int i = 0; i < statements.size(); ++i)
                    rows[i] = bench::stepRaw(handle, statements[i]).rows;
            });
            // A new plain window on every pass, so each floor loads and lays out from nothing.
            PlainWindow plain;
            const double floorMs = bench::msOf([&] {
                plain.load(handle, statements);
                plain.show();
                QCoreApplication::processEvents();
            });
            plain.close();
            // A new program window on every pass. Its time covers showing it and processing the
            // events that showing queues.
            Tfrmhttx window;
            const double programMs = bench::msOf([&] {
                window.show();
                QCoreApplication::processEvents();
            });
            // Loading again in the window already shown: the statements and the grids alone.
            const double reloadMs = bench::msOf([&] { window.FormShow(); });
            // Page numbers map to statements as follows: page 0 holds the first, page 1 the
            // second, page 3 the third, page 4 the fourth, and page 2 the money statement.
            const int pages[5] = {0, 1, 3, 4, 2};
            for (int i = 0; i < 5; ++i)
                bench::check(Tfrmhttx::pageData(pages[i])->recordCount() == rows[i], "rows of a page");
            window.close();
            if (run == 0)
                continue; // warm-up
            raw.push_back(rawMs);
            floor.push_back(floorMs);
            program.push_back(programMs);
            reload.push_back(reloadMs);
        }
        std::printf("rows: starting %d, ending %d, notices starting %d, running %d, money %d\n", rows[0],
                    rows[1], rows[2], rows[3], rows[4]);
        const double r = bench::median(raw), f = bench::median(floor), p = bench::median(program);
        std::printf("medians of %d runs (target: window within 1.2 x its fair floor, under 300 ms)\n", kRuns);
        const double l = bench::median(reload);
        std::printf("open the reminder window   raw %8.2f ms   window %8.2f ms   ratio %5.2f\n", r, p, p / r);
        std::printf("                           floor %6.2f ms   window %8.2f ms   ratio %5.2f%s\n", f, p,
                    p / f, p / f <= 1.2 ? "" : "  MISSED");
        std::printf("load its five pages        raw %8.2f ms   window %8.2f ms   ratio %5.2f\n", r, l, l / r);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    // DM is deleted only on the normal path; the error path returns before this line.
    delete DM;
    return 0;
}
