// The main window's contract list on 100,000 contracts: opening all of them, a search-bar
// search, title-click sorts and a change of category node, each beside stepping the same
// statement raw through the engine on the same connection.
//
// Usage: bench_contract_list [path/to/lzdeal.mdb]   (default: the one beside the executable)

#include "core/lzdata.h"
#include "core/main.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/datasetmodel.h"
#include "platform/data/dberror.h"
#include "platform/ui/script.h"
#include "platform/widgets/datagrid.h"
#include "refdata/getpy.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace
{

constexpr int kContracts = 100000;
constexpr int kRuns = 7;

// The main window's list statement, with the tail each action puts after its columns.
const QStringList kListHead = {
    QStringLiteral("select htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"),
    QStringLiteral("htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,"),
    QStringLiteral("htzynr,htycqk,dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,"),
    QStringLiteral("zdy1,zdy2,zdy3,zdy4,zdy5,zdy6 from pactinfo")};
const QString kSearchText = QStringLiteral("采购");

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
// The category tree: top-level names, each followed by its children.
const QList<QStringList> kCategoryTree = {
    {QStringLiteral("采购合同"), QStringLiteral("原材料采购"), QStringLiteral("设备采购"),
     QStringLiteral("办公用品采购"), QStringLiteral("软件采购"), QStringLiteral("备品备件采购")},
    {QStringLiteral("销售合同"), QStringLiteral("产品销售"), QStringLiteral("配件销售"), QStringLiteral("出口销售"),
     QStringLiteral("代理销售"), QStringLiteral("零售供货")},
    {QStringLiteral("工程合同"), QStringLiteral("土建工程"), QStringLiteral("安装工程"), QStringLiteral("装修工程"),
     QStringLiteral("市政工程"), QStringLiteral("工程监理")},
    {QStringLiteral("技术合同"), QStringLiteral("技术开发"), QStringLiteral("技术转让"), QStringLiteral("技术咨询"),
     QStringLiteral("技术服务"), QStringLiteral("软件开发")},
    {QStringLiteral("租赁合同"), QStringLiteral("房屋租赁"), QStringLiteral("设备租赁"), QStringLiteral("车辆租赁"),
     QStringLiteral("场地租赁"), QStringLiteral("融资租赁")},
    {QStringLiteral("服务合同"), QStringLiteral("物业服务"), QStringLiteral("运输服务"), QStringLiteral("维修服务"),
     QStringLiteral("培训服务"), QStringLiteral("咨询服务")},
    {QStringLiteral("劳务合同"), QStringLiteral("劳务派遣"), QStringLiteral("劳务外包"), QStringLiteral("临时用工"),
     QStringLiteral("保洁劳务"), QStringLiteral("安保劳务")},
    {QStringLiteral("借款合同"), QStringLiteral("银行借款"), QStringLiteral("企业借款"), QStringLiteral("委托贷款"),
     QStringLiteral("担保借款"), QStringLiteral("票据贴现")},
    {QStringLiteral("委托合同"), QStringLiteral("委托代理"), QStringLiteral("委托加工"), QStringLiteral("委托设计"),
     QStringLiteral("委托检测"), QStringLiteral("委托运营")},
    {QStringLiteral("其他合同"), QStringLiteral("合作协议"), QStringLiteral("保密协议"), QStringLiteral("框架协议"),
     QStringLiteral("捐赠合同"), QStringLiteral("保险合同")},
};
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

class Generator
{
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    const QString &pick(const QStringList &list) { return list.at(between(0, int(list.size()) - 1)); }

    QString hanzi(int count)
    {
        QString s;
        s.reserve(count);
        for (int i = 0; i < count; ++i)
            s += kHanzi.at(between(0, int(kHanzi.size()) - 1));
        return s;
    }
    QString person() { return pick(kSurnames) + hanzi(between(1, 2)); }
    QString company()
    {
        const QString &suffix = pick(kCompanySuffixes);
        const int core = std::max(1, between(10, 16) - 2 - int(suffix.size()));
        return pick(kCities) + hanzi(core) + suffix;
    }
    QString contractName()
    {
        const QString &suffix = pick(kContractSuffixes);
        return hanzi(between(10, 20) - int(suffix.size())) + suffix;
    }
    QDate date() { return QDate(2015, 1, 1).addDays(between(0, 3650)); }
    static QString text(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

private:
    std::mt19937 m_rng;
};

// Contracts are mostly filed under a subcategory, some directly under a top-level one.
QString category(Generator &g)
{
    const QStringList &branch = kCategoryTree.at(g.between(0, int(kCategoryTree.size()) - 1));
    return g.chance(90) ? branch.at(g.between(1, int(branch.size()) - 1)) : branch.first();
}

void fillTree(Connection &db)
{
    Statement maxId(db, QStringLiteral("select coalesce(max(id),0) from htfl"));
    maxId.step();
    qint64 id = sqlite3_column_int64(maxId.handle(), 0);
    Statement st(db, QStringLiteral("insert into htfl (id,htfl_name,pyjm,pid,haschild) values (?,?,?,?,?)"));
    auto insert = [&](const QString &name, qint64 pid, bool children) {
        st.bindAll({++id, name, PinyinInitials(name), pid, qint64(children ? 1 : 0)});
        st.step();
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

void fill(Connection &db)
{
    Generator g(20240312);
    Statement st(db,
                 QStringLiteral(
                     "insert into pactinfo (htbh,htmc,htfl,sfklx,htje,money_type,jsfs,htqdrq,htzt,ssxm,htxs,"
                     "htzxfs,zrbm,zrr,htbd,start_date,end_date,htjf,htjf_fzr,htyf,htyf_fzr,htzynr,htycqk,"
                     "dzhtlj,swhtwz,htsfgd,ywy,htlrrq,lrr,xgr,htxgrq,bz,zdy1,zdy2,zdy3,zdy4,zdy5,zdy6) "
                     "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    const QString company = QStringLiteral("本公司");
    db.startTransaction();
    for (int i = 0; i < kContracts; ++i) {
        const QDate signedOn = g.date();
        const QDate start = signedOn.addDays(g.between(0, 30));
        const QDate end = start.addDays(g.between(30, 1095));
        const bool receipt = g.chance(50);
        const QString edited =
            g.chance(30) ? Generator::text(signedOn.addDays(g.between(1, 200))) : QString();
        const QString htbh = QStringLiteral("HT-%1-%2")
                                 .arg(signedOn.toString(QStringLiteral("yyyyMMdd")))
                                 .arg(i % 10000 + 1, 4, 10, QLatin1Char('0'));
        const QVariantList values = {
            htbh,
            g.contractName(),
            category(g),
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
        st.bindAll(values);
        st.step();
        sqlite3_reset(st.handle());
    }
    db.commit();
}

// Every column of every row, read as its type says; the sum keeps the reads alive.
qint64 stepRaw(sqlite3 *db, const QString &tail, const QString &bound, int &rows)
{
    const QByteArray sql = (kListHead.join(QLatin1Char('\n')) + QLatin1Char(' ') + tail).toUtf8();
    sqlite3_stmt *h = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &h, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    if (!bound.isNull()) {
        const QByteArray text = bound.toUtf8();
        sqlite3_bind_text(h, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    const int columns = sqlite3_column_count(h);
    qint64 sum = 0;
    rows = 0;
    while (sqlite3_step(h) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(h, c)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(h, c);
                break;
            case SQLITE_FLOAT:
                sum += qint64(sqlite3_column_double(h, c));
                break;
            case SQLITE_TEXT:
                sum += sqlite3_column_text(h, c)[0] + sqlite3_column_bytes(h, c);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(h, c);
                sum += sqlite3_column_bytes(h, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(h);
    return sum;
}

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
    return timer.nsecsElapsed() / 1e6;
}

// One program action: the call alone, and the call plus the events that let the window
// show its outcome.
struct Sample {
    std::vector<double> call, shown;
};

void measure(Sample &s, const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    s.call.push_back(timer.nsecsElapsed() / 1e6);
    QCoreApplication::processEvents();
    s.shown.push_back(timer.nsecsElapsed() / 1e6);
}

qint64 g_sink = 0;

struct Case {
    const char *name;
    std::vector<double> raw;
    Sample program;
    int rows = 0;
};

void report(const Case &c, double targetRatio, double targetMs)
{
    const double call = median(c.program.call), shown = median(c.program.shown);
    if (c.raw.empty()) {
        std::printf("%-22s %7d rows  raw ms      -   call ms %7.1f  shown ms %7.1f  ratio    -   target <= %.0f ms%s\n",
                    c.name, c.rows, call, shown, targetMs, shown <= targetMs ? "" : "  MISSED");
        return;
    }
    const double raw = median(c.raw);
    std::printf("%-22s %7d rows  raw ms %7.1f  call ms %7.1f  shown ms %7.1f  ratio %5.2f", c.name, c.rows, raw, call,
                shown, shown / raw);
    if (targetRatio > 0)
        std::printf("  target <= %.1f%s", targetRatio, shown / raw <= targetRatio ? "" : "  MISSED");
    std::printf("\n");
}

void check(bool ok, const char *what)
{
    if (!ok)
        throw DbError(QStringLiteral("check failed: %1").arg(QLatin1String(what)));
}

int listRows()
{
    check(frmMain->DBGridEh1->model()->rowCount() == DM->FDQuery1->recordCount(), "grid shows the dataset");
    return DM->FDQuery1->recordCount();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1
                               ? QString::fromLocal8Bit(argv[1])
                               : QDir(QCoreApplication::applicationDirPath()).filePath(kDatabaseFileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(kDatabaseFileName);
    if (!dir.isValid() || !QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s to a temporary folder\n", qPrintable(source));
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    ui::Script script;
    script.applicationDir = dir.path();
    int status = 0;
    try {
        {
            Connection db;
            db.params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + path,
                         QStringLiteral("Password=") + QLatin1String(kDatabasePassword)};
            db.open();
            const double ms = msOf([&] {
                fillTree(db);
                fill(db);
            });
            std::printf("filled %d contracts in %.0f ms (%.1f MB file)\n", kContracts, ms,
                        QFileInfo(path).size() / 1048576.0);
        }

        DM = new TDM;
        check(DM->FDCon1->connected(), "database open");
        CurrentOperator = QStringLiteral("系统管理员");
        PassKeyPhrase = QStringLiteral("46153917");
        frmMain = new TfrmMain;
        frmMain->resize(1400, 900);
        // Showing the window queues its start-up sequence (the sign-in); this flag makes
        // that sequence return at once, as when coming back from the lock screen.
        ResumeFromLock = true;
        frmMain->show();
        QCoreApplication::processEvents();
        ResumeFromLock = false;
        frmMain->LoadHtflTree();
        frmMain->LoadGirdView();
        QCoreApplication::processEvents();
        sqlite3 *handle = DM->FDCon1->handle();

        // a. all contracts
        Case open{"open all", {}, {}, 0};
        for (int i = 0; i <= kRuns; ++i) {
            int rawRows = 0;
            const double raw = msOf([&] { g_sink += stepRaw(handle, QStringLiteral("order by id"), {}, rawRows); });
            Sample s;
            measure(s, [] { frmMain->pop_RefreshClick(); });
            check(listRows() == rawRows && rawRows == kContracts, "open: row counts");
            if (i == 0)
                continue; // warm-up
            open.raw.push_back(raw);
            open.program.call.push_back(s.call[0]);
            open.program.shown.push_back(s.shown[0]);
            open.rows = rawRows;
        }
        const qint64 allMemory = DM->FDQuery1->memoryUsed();

        // b. search bar, field 合同名称
        frmMain->Cmbfield->setCurrentText(QStringLiteral("合同名称"));
        frmMain->CmbfieldChange();
        frmMain->Edtsearch->setText(kSearchText);
        Case search{"search htmc like", {}, {}, 0};
        const QString pattern = QLatin1Char('%') + kSearchText + QLatin1Char('%');
        for (int i = 0; i <= kRuns; ++i) {
            int rawRows = 0;
            const double raw = msOf(
                [&] { g_sink += stepRaw(handle, QStringLiteral("where htmc like ? order by id"), pattern, rawRows); });
            Sample s;
            measure(s, [] { frmMain->BtnSearchClick(); });
            check(listRows() == rawRows && rawRows > 0, "search: row counts");
            if (i == 0)
                continue;
            search.raw.push_back(raw);
            search.program.call.push_back(s.call[0]);
            search.program.shown.push_back(s.shown[0]);
            search.rows = rawRows;
        }

        // c. title-click sorts on all contracts
        frmMain->pop_RefreshClick();
        QCoreApplication::processEvents();
        Case sortName{"sort htmc", {}, {}, kContracts}, sortAmount{"sort htje:D", {}, {}, kContracts};
        for (int i = 0; i <= kRuns; ++i) {
            DM->FDQuery1->setIndexFieldNames(QString());
            QCoreApplication::processEvents();
            Sample a, b;
            measure(a, [] { DM->FDQuery1->setIndexFieldNames(QStringLiteral("htmc")); });
            measure(b, [] { DM->FDQuery1->setIndexFieldNames(QStringLiteral("htje:D")); });
            const int amount = DM->FDQuery1->fieldIndex(QStringLiteral("htje"));
            check(DM->FDQuery1->cell(0, amount).toDouble() >= DM->FDQuery1->cell(1, amount).toDouble(),
                  "sort: descending amounts");
            if (i == 0)
                continue;
            for (auto [from, to] : {std::pair{&a, &sortName}, std::pair{&b, &sortAmount}}) {
                to->program.call.push_back(from->call[0]);
                to->program.shown.push_back(from->shown[0]);
            }
        }
        DM->FDQuery1->setIndexFieldNames(QString());

        // d. change of tree node: a subcategory and a top-level category in turn
        QTreeWidget *tree = frmMain->TreeView1;
        QTreeWidgetItem *top = tree->topLevelItem(0)->child(0);
        check(top != nullptr, "tree: a top-level category");
        top->setExpanded(true);
        QCoreApplication::processEvents();
        check(top->childCount() > 0, "tree: subcategories loaded");
        QTreeWidgetItem *leaf = top->child(1);
        Case toLeaf{"tree subcategory", {}, {}, 0}, toTop{"tree category", {}, {}, 0};
        for (int i = 0; i <= kRuns; ++i) {
            for (auto [node, into] : {std::pair{leaf, &toLeaf}, std::pair{top, &toTop}}) {
                int rawRows = 0;
                const double raw = msOf([&] {
                    g_sink += stepRaw(handle, QStringLiteral("where htfl=? order by id"), node->text(0), rawRows);
                });
                Sample s;
                measure(s, [tree, node] { tree->setCurrentItem(node); });
                check(listRows() == rawRows && rawRows > 0, "tree: row counts");
                if (i == 0)
                    continue;
                into->raw.push_back(raw);
                into->program.call.push_back(s.call[0]);
                into->program.shown.push_back(s.shown[0]);
                into->rows = rawRows;
            }
        }

        std::printf("medians of %d runs; call = the handler alone, shown = handler plus processEvents (ratio uses "
                    "shown); checksum %lld\n",
                    kRuns, static_cast<long long>(g_sink));
        report(open, 2.0, 0);
        report(search, 2.0, 0);
        report(sortName, 0, 300);
        report(sortAmount, 0, 300);
        report(toLeaf, 0, 0);
        report(toTop, 0, 0);
        std::printf("search text: %s; nodes: %s, %s; all contracts held in %.1f MB\n", qPrintable(kSearchText),
                    qPrintable(leaf->text(0)), qPrintable(top->text(0)), allMemory / 1048576.0);
        for (const ui::BoxRecord &box : script.boxes)
            std::printf("message box: %s: %s\n", qPrintable(box.caption), qPrintable(box.text));
        if (!script.boxes.isEmpty())
            status = 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    }
    delete frmMain;
    frmMain = nullptr;
    delete DM;
    DM = nullptr;
    return status;
}
