/*
 * Supplies the benchmarks with made-up contracts, raw query runs and measurements. A seeded
 * Generator draws text, names and dates from fixed lists. fillContracts drives one Generator per
 * call through a prepared insert, so each call with the same count and category writes the same
 * rows. stepRaw runs SQL straight on a sqlite3 handle and folds every value it reads into a
 * checksum, while msOf, median and the /proc readers turn runs into figures. The window helpers
 * copy the shipped database into a temporary folder and open it with the data module's password;
 * openMainWindow builds the data module and main window over it, and closeMainWindow deletes them.
 */
#include "benchdata.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "app/startup.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include <QVariantList>

#include <algorithm>
#include <sqlcipher/sqlite3.h>

namespace bench
{

namespace
{

// Changing the seed changes every printed checksum.
constexpr unsigned kSeed = 20240312;

// Common characters, so text has the byte length real Chinese text has in UTF-8.
const QString kHanzi = QStringLiteral("的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会"
                                      "可主发年动同工也能下过子说产种面而方后"
                                      "多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量"
                                      "都两体制机当使点从业本去把性好应开它合"
                                      "还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你"
                                      "明看原又么利比或但质气第向道命此变条只"
                                      "没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入"
                                      "常文总次品式活设及管特件长求老头基资边"
                                      "流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必"
                                      "战先回则任取据处队南给色光门即保治北造"
                                      "百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己"
                                      "美再采转更单风切打白教速花带安场身车例"
                                      "真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今"
                                      "集温传土许步群广石记需段研界拉林律叫且"
                                      "究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办"
                                      "青省列习响约支般史感劳便团往酸历市克何");

// Splitting on an empty separator yields one part per character plus empty parts at both ends,
// which SkipEmptyParts drops, so each surname is one character.
const QStringList kSurnames =
    QString::fromUtf8("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘")
        .split(QString(), Qt::SkipEmptyParts);
const QStringList kCities = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("杭州"), QStringLiteral("南京"),
                             QStringLiteral("成都"), QStringLiteral("武汉"), QStringLiteral("西安"),
                             QStringLiteral("天津"), QStringLiteral("苏州"), QStringLiteral("重庆")};
const QStringList kCompanySuffixes = {QStringLiteral("有限公司"), QStringLiteral("科技有限公司"),
                                      QStringLiteral("股份有限公司"), QStringLiteral("贸易有限公司"),
                                      QStringLiteral("建设集团有限公司")};
const QStringList kContractSuffixes = {QStringLiteral("采购合同"),     QStringLiteral("销售合同"),
                                       QStringLiteral("技术服务合同"), QStringLiteral("租赁合同"),
                                       QStringLiteral("施工合同"),     QStringLiteral("委托合同")};
const QStringList kCategories = {QStringLiteral("采购合同"), QStringLiteral("销售合同"),
                                 QStringLiteral("服务合同"), QStringLiteral("租赁合同"),
                                 QStringLiteral("工程合同"), QStringLiteral("技术合同")};
// Listed three times out of five, so pick returns 人民币 for about 60% of contracts.
const QStringList kMoneyTypes = {QStringLiteral("人民币"), QStringLiteral("人民币"), QStringLiteral("人民币"),
                                 QStringLiteral("美元"), QStringLiteral("欧元")};
const QStringList kSettlements = {QStringLiteral("银行转账"), QStringLiteral("现金"),
                                  QStringLiteral("承兑汇票"), QStringLiteral("支票")};
const QStringList kStates = {QStringLiteral("执行中"), QStringLiteral("已完成"), QStringLiteral("已终止"),
                             QStringLiteral("未执行")};
const QStringList kForms = {QStringLiteral("书面合同"), QStringLiteral("电子合同"),
                            QStringLiteral("口头合同")};
const QStringList kExecModes = {QStringLiteral("一次性履行"), QStringLiteral("分期履行"),
                                QStringLiteral("长期履行")};
const QStringList kDepartments = {QStringLiteral("财务部"), QStringLiteral("销售部"),
                                  QStringLiteral("采购部"), QStringLiteral("工程部"),
                                  QStringLiteral("行政部"), QStringLiteral("技术部")};

} // namespace

// Each character is an independent uniform draw, so the generator advances count times.
QString Generator::hanzi(int count)
{
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += kHanzi.at(between(0, int(kHanzi.size()) - 1));
    return s;
}

QString Generator::person()
{
    // One surname plus one or two characters gives names of two or three characters.
    return pick(kSurnames) + hanzi(between(1, 2));
}

QString Generator::company()
{
    const QString &suffix = pick(kCompanySuffixes);
    // The whole name aims at 10 to 16 characters: 2 for the city and the suffix's length are taken
    // off, and max keeps at least one. Example: a draw of 10 with 建设集团有限公司 (8) gives 0, raised to
    // 1, so 11 characters in all.
    const int core = std::max(1, between(10, 16) - 2 - int(suffix.size()));
    return pick(kCities) + hanzi(core) + suffix;
}

QString Generator::contractName()
{
    const QString &suffix = pick(kContractSuffixes);
    // Suffixes are 4 to 6 characters, so the drawn part is 4 to 16 characters and never negative,
    // e.g. 10 - 6 = 4.
    return hanzi(between(10, 20) - int(suffix.size())) + suffix;
}

void fillContracts(Connection &db, int count, const CategoryFn &category)
{
    // Seeded afresh on each call, so repeated calls draw the same sequence.
    Generator g(kSeed);
    Statement st(db,
                 QStringLiteral(
                     "insert into pactinfo (htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"
                     "htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,htzynr,htycqk,"
                     "dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,zdy1,zdy2,zdy3,zdy4,zdy5,zdy6) "
                     "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The own party: on a receipt contract it is party A with the counterparty as B, and on a
    // payment contract the other way round.
    const QString company = QStringLiteral("本公司");
    // All rows go in under one transaction, committed after the last insert.
    db.startTransaction();
    for (int i = 0; i < count; ++i) {
        const QDate signedOn = g.date();
        const QDate start = signedOn.addDays(g.between(0, 30));
        // Starts 0 to 30 days after signing and runs 30 to 1095 days.
        const QDate end = start.addDays(g.between(30, 1095));
        const bool receipt = g.chance(50);
        // About 30% of contracts get an edit date 1 to 200 days after signing; when it is empty,
        // the editor column is left empty too.
        const QString edited =
            g.chance(30) ? Generator::text(signedOn.addDays(g.between(1, 200))) : QString();
        // One contract per number, as the program keeps them.
        const QString htbh = QStringLiteral("HT-%1-%2")
                                 .arg(signedOn.toString(QStringLiteral("yyyyMMdd")))
                                 .arg(i + 1, 6, 10, QLatin1Char('0'));
        // A braced list evaluates in order, which keeps the draws, and so the data, fixed.
        const QVariantList values = {
            htbh,
            g.contractName(),
            category ? category(g) : g.pick(kCategories),
            receipt ? QStringLiteral("收款") : QStringLiteral("付款"),
            g.between(1000, 99999999) / 100.0,
            g.pick(kMoneyTypes),
            g.pick(kSettlements),
            Generator::text(signedOn),
            g.pick(kStates),
            g.hanzi(g.between(6, 12)) + QStringLiteral("项目"),
            g.pick(kForms),
            g.pick(kExecModes),
            g.pick(kDepartments),
            g.person(),
            g.hanzi(g.between(4, 12)),
            Generator::text(start),
            Generator::text(end),
            receipt ? company : g.company(),
            g.person(),
            receipt ? g.company() : company,
            g.person(),
            g.hanzi(g.between(50, 150)),
            g.chance(10) ? g.hanzi(g.between(10, 60)) : QString(""),
            g.chance(40) ? QStringLiteral("D:/合同扫描件/%1.pdf").arg(htbh) : QString(""),
            g.chance(60)
                ? QStringLiteral("档案柜%1-%2").arg(QChar('A' + g.between(0, 5))).arg(g.between(1, 30))
                : QString(""),
            qint64(g.chance(30) ? 1 : 0),
            g.person(),
            Generator::text(signedOn),
            g.person(),
            edited.isEmpty() ? QString("") : g.person(),
            edited.isEmpty() ? QString("") : edited,
            g.chance(15) ? g.hanzi(g.between(5, 40)) : QString(""),
            g.chance(5) ? g.hanzi(g.between(2, 10)) : QString(""),
            g.chance(5) ? g.hanzi(g.between(2, 10)) : QString(""),
            g.chance(3) ? g.hanzi(g.between(2, 10)) : QString(""),
            QString(""),
            QString(""),
            QString(""),
        };
        // Binds the values to the placeholders in column order. htje is between(1000, 99999999) /
        // 100.0, so 10.00 to 999999.99.
        st.bindAll(values);
        st.step();
        // Resets the prepared insert so the next row can run it again; bindAll replaces every
        // value on each row.
        sqlite3_reset(st.handle());
    }
    db.commit();
}

RawRun stepRaw(sqlite3 *db, const QString &sql, const QString &bound)
{
    // A null text means no parameter, while an empty but non-null text is bound as an empty
    // string.
    return stepRaw(db, sql, bound.isNull() ? QStringList() : QStringList{bound});
}

RawRun stepRaw(sqlite3 *db, const QString &sql, const QStringList &bound)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *h = nullptr;
    // A failed prepare leaves no statement and throws with SQLite's message.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &h, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    for (int i = 0; i < bound.size(); ++i) {
        const QByteArray value = bound[i].toUtf8();
        // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, since
        // value is destroyed at the end of each iteration.
        sqlite3_bind_text(h, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(h);
    RawRun run;
    // Ends at the first result that is not a row.
    while (sqlite3_step(h) == SQLITE_ROW) {
        ++run.rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_INTEGER:
                run.checksum += sqlite3_column_int64(h, c);
                break;
            case SQLITE_FLOAT:
                // Truncated toward zero: 12.9 adds 12.
                run.checksum += qint64(sqlite3_column_double(h, c));
                break;
            case SQLITE_TEXT:
                // Adds the first byte plus the byte length, so both the pointer and the size are
                // read. Example: "abc" adds 97 + 3 = 100.
                run.checksum += sqlite3_column_text(h, c)[0] + sqlite3_column_bytes(h, c);
                break;
            case SQLITE_BLOB:
                // The blob is fetched before its size is read.
                sqlite3_column_blob(h, c);
                run.checksum += sqlite3_column_bytes(h, c);
                break;
            // NULL values add nothing.
            default:
                break;
            }
        }
    }
    sqlite3_finalize(h);
    return run;
}

bool smokeRun()
{
    // Read once, on the first call; later changes to the environment are not seen.
    static const bool small = [] {
        const QByteArray value = qgetenv("BENCH_SMALL");
        // Unset, empty or "0" means a full run; any other value, such as "1", means a smoke run.
        return !value.isEmpty() && value != "0";
    }();
    return small;
}

int sized(int full, int small)
{
    return smokeRun() ? small : full;
}

// Takes a copy, so sorting leaves the caller's vector as it was; expects at least one element.
// Example: {4,1,3,2} sorts to 1,2,3,4 and gives (2+3)/2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double msOf(const std::function<void()> &fn)
{
    QElapsedTimer timer;
    timer.start();
    fn();
    // Nanoseconds to fractional milliseconds: 2,500,000 ns gives 2.5.
    return timer.nsecsElapsed() / 1e6;
}

namespace
{
// Returns -1 when the status file cannot be opened or has no such line.
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
} // namespace

qint64 residentBytes()
{
    return statusBytes("VmRSS:");
}

qint64 peakResidentBytes()
{
    return statusBytes("VmHWM:");
}

void resetPeakResident()
{
    // Writing 5 to clear_refs makes the kernel reset the VmHWM peak to the current resident size;
    // if the file cannot be opened, nothing happens.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void check(bool ok, const char *what)
{
    // Example: check(rows == 10, "rows") throws "check failed: rows".
    if (!ok)
        throw DbError(QStringLiteral("check failed: %1").arg(QLatin1String(what)));
}

QString copyShippedDatabase(const QTemporaryDir &dir, int argc, char **argv)
{
    // argv[1], when given, overrides the build-time path.
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SHIPPED_DB_PATH);
    const QString path = dir.filePath(kDatabaseFileName);
    // An invalid folder or a failed copy, for instance because the target already exists, returns
    // an empty path.
    if (!dir.isValid() || !QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s to a temporary folder\n", qPrintable(source));
        return {};
    }
    // Makes the copy readable and writable by its owner, whatever permissions it was copied with.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void openDatabase(Connection &db, const QString &path)
{
    db.params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + path,
                 QStringLiteral("Password=") + QLatin1String(kDatabasePassword)};
    db.open();
}

void openMainWindow(const std::function<void(Connection &)> &openData)
{
    InstallProgramHooks();
    // Set before TDM is constructed, so the data module opens its database through openData.
    if (openData)
        OpenDataModule = openData;
    DM = new TDM;
    // A benchmark never goes on to time a window that has no data behind it.
    if (!DM->FDCon1->connected())
        throw DbError(QStringLiteral("database not open"));
    CurrentOperator = QStringLiteral("系统管理员");
    PassKeyPhrase = QStringLiteral("46153917");
    frmMain = new TfrmMain;
    frmMain->resize(1400, 900);
    // Showing the window queues its start-up sequence (the sign-in); this flag makes
    // that sequence return at once, as when coming back from the lock screen.
    ResumeFromLock = true;
    frmMain->show();
    // Runs the queued start-up while the flag is set. The flag is then cleared so that later
    // start-ups behave normally.
    QCoreApplication::processEvents();
    ResumeFromLock = false;
    frmMain->Contracts->LoadHtflTree();
    frmMain->Contracts->LoadGirdView();
    // Lets the events raised by loading the tree and grid run before timing starts.
    QCoreApplication::processEvents();
}

void closeMainWindow()
{
    // The window goes before the data module it was built over. Both pointers are nulled so a
    // later openMainWindow starts clean.
    delete frmMain;
    frmMain = nullptr;
    delete DM;
    DM = nullptr;
}

// Members are built in declaration order. qputenv runs before QApplication, so the application is
// offscreen. dir exists before copyShippedDatabase uses it.
WindowBench::WindowBench(int &argc, char **argv)
    : m_offscreen(qputenv("QT_QPA_PLATFORM", "offscreen")), m_app(argc, argv),
      path(copyShippedDatabase(dir, argc, argv))
{
    // The ui script treats the temporary folder as the application folder.
    script.applicationDir = dir.path();
}

} // namespace bench
