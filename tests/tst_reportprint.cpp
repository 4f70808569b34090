// Printing the contract documents from the main window: messages and their order, the
// shipped templates' pages as read back from PDF.

#include "shippedreports.h"
#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "frames/reportprint.h"
#include "platform/data/dataset.h"
#include "platform/report/designer.h"
#include "platform/report/preview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace
{

bool shows(const QString &page, const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(page).remove(space).contains(QString(text).remove(space));
}

// One row holding every field the shipped templates print: numbers in the program's own
// pattern, the longest amounts the program keeps (15 digits, 14 of them whole), and words with
// the ideographs a CJK font shares with radicals.
class LongValues : public report::DataSource
{
public:
    struct Field {
        QString name;
        QVariant value;
        QStringList shown; // any of these is the value printed whole
    };
    QList<Field> fields;

    LongValues()
    {
        auto add = [this](const char *name, const QVariant &value, QStringList shown = {}) {
            if (shown.isEmpty())
                shown << value.toString();
            fields.append({QString::fromLatin1(name), value, shown});
        };
        auto amount = [&](const char *name, double value, const char *shown) {
            add(name, value, {QString::fromUtf8(shown)});
        };
        auto date = [&](const char *name, const char *iso, const char *chinese) {
            add(name, QString::fromLatin1(iso), {QString::fromLatin1(iso), QString::fromUtf8(chinese)});
        };
        for (const char *n : {"htbh", "sfbh", "bgbh", "wybh", "spbh", "dwbh", "tzbh"})
            add(n, QString::fromLatin1(n).left(2).toUpper() + QStringLiteral("-20261212-0001"));
        amount("htje", 12345678901234.7, "12,345,678,901,234.70");
        amount("fpje", 98765432109876.2, "98,765,432,109,876.20");
        amount("sjje", 11111111111111.5, "11,111,111,111,111.50");
        amount("wyje", 22222222222222.7, "22,222,222,222,222.70");
        amount("spje", 33333333333333.2, "33,333,333,333,333.20");
        amount("sjzje", 44444444444444.5, "44,444,444,444,444.50");
        amount("sqje", 55555555555555.7, "55,555,555,555,555.70");
        amount("fpzje", 66666666666666.2, "66,666,666,666,666.20");
        amount("wkpje", 77777777777777.5, "77,777,777,777,777.50");
        date("htqdrq", "2026-12-12", "2026年12月12日");
        date("start_date", "2026-12-13", "2026年12月13日");
        date("end_date", "2027-06-30", "2027年6月30日");
        date("sfrq", "2026-12-14", "2026年12月14日");
        date("rq", "2026-12-15", "2026年12月15日");
        date("bgrq", "2026-12-16", "2026年12月16日");
        date("wyksrq", "2026-12-17", "2026年12月17日");
        date("sprq", "2026-12-18", "2026年12月18日");
        date("kstx_date", "2026-12-19", "2026年12月19日");
        date("jstx_date", "2026-12-20", "2026年12月20日");
        add("lxdh", QStringLiteral("0571-88886666"));
        add("mobile", QStringLiteral("13912345678"));
        const char *words[][2] = {{"htmc", "办公楼装修工程"}, {"money_type", "美元"},
                                  {"htjf", "岚舟人民建设"},   {"htyf", "金日建材"},
                                  {"htjf_fzr", "李人杰"},     {"htyf_fzr", "王民"},
                                  {"ywy", "张金日"},          {"zrr", "赵日新"},
                                  {"zrbm", "工程部"},         {"htzxqksm", "已完成基础施工"},
                                  {"bgxm", "工期"},           {"pzr", "周人民"},
                                  {"dfdsr", "金日建材"},      {"spyy", "质量问题"},
                                  {"dwmc", "岚舟贸易"},       {"lxr", "钱人杰"},
                                  {"tzmc", "季度会议"},       {"gs_name", "岚舟人民建设有限公司"},
                                  {"htbd", "办公楼内部装修"}, {"jsfs", "银行转账"},
                                  {"bz", "按期结算"}};
        for (const auto &[name, word] : words)
            add(name, QString::fromUtf8(word));
    }
    int rowCount() const override { return 1; }
    int fieldIndex(const QString &name) const override
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name == name)
                return i;
        return -1;
    }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const Field &f : fields)
            names << f.name;
        return names;
    }
    QVariant value(int, int column) const override { return fields.at(column).value; }
};

// A text of length characters in lines, each starting with its number, so that the order can
// be told; the rest of a line is filler, which no label or other value holds.
QString numberedText(int length, bool lines, QChar filler)
{
    QString text;
    for (int i = 1; text.size() < length; ++i) {
        text += QStringLiteral("第%1段").arg(i);
        text += QString(std::max(0, std::min<int>(lines ? 60 : 40, length - int(text.size()) - 1)), filler);
        if (lines && text.size() < length - 1)
            text += QLatin1Char('\n');
    }
    return text.left(length);
}

// Rows of every link of the shipped templates: the long values of one row, repeated, with one
// field given its own text.
class WalkRows : public LongValues
{
public:
    int rows = 1;
    QString field, text;
    int rowCount() const override { return rows; }
    // The field given its own text, also one the long values lack.
    int fieldIndex(const QString &name) const override
    {
        const int known = LongValues::fieldIndex(name);
        return known < 0 && !field.isEmpty() && name == field ? int(fields.size()) : known;
    }
    QVariant value(int row, int column) const override
    {
        return column == fieldIndex(field) ? QVariant(text) : LongValues::value(row, column);
    }
};

struct PrintFixture {
    TestEnv env;
    TfrmMain *main = nullptr;

    PrintFixture(bool withTemplates = true)
    {
        if (withTemplates) {
            QDir().mkpath(env.dir() + QStringLiteral("/report"));
            for (const QString &f : ShippedReports.entryList({QStringLiteral("*.rmf")}))
                QFile::copy(ShippedReports.filePath(f), env.dir() + QStringLiteral("/report/") + f);
        }
        env.openDataModule();
        env.script.pinnedToday = QDate(2024, 3, 15);
        main = openMainWindow();
    }
    ~PrintFixture() { closeMainWindow(); }

    void addContract(const QString &htbh, double htje)
    {
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, htjf, htyf, htqdrq) values "
                                "('%1', '办公楼装修工程', %2, '岚舟公司', '建安公司', '2024-01-05')")
                     .arg(htbh)
                     .arg(htje, 0, 'f', 2));
    }
    // Runs a print command; the preview that opens saves its pages to a PDF and closes.
    QString print(const QString &command, const QString &folder = QString())
    {
        const QString pdf = (folder.isEmpty() ? env.dir() : folder) + QStringLiteral("/out.pdf");
        QFile::remove(pdf);
        env.script.paths.enqueue(pdf);
        whenModal([this](QWidget *w) {
            previewTitle = w->windowTitle();
            if (auto *p = qobject_cast<report::PreviewWindow *>(w))
                p->savePdf();
            w->close();
        });
        main->findChild<QAction *>(command)->trigger();
        return pdf;
    }
    QString previewTitle;
};

// A print, or a preview, of the contract list.
using Run = std::function<void(PrintFixture &)>;

} // namespace

Q_DECLARE_METATYPE(Run)

class TestReportPrint : public QObject
{
    Q_OBJECT
private slots:
    void currentContractWithEveryRecordKind()
    {
        PrintFixture f;
        f.addContract(QStringLiteral("HT2024-007"), 1234567.5);
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, fpje, sjje, sfrq) values "
                                  "('HT2024-007', 'SF-01', 1000, 800.5, '2024-02-01')"));
        f.env.exec(QStringLiteral("insert into htzxqk (htbh, rq, zxjd, htzxqksm) values "
                                  "('HT2024-007', '2024-02-03', '进行中', '已完成基础施工')"));
        f.env.exec(
            QStringLiteral("insert into htbgqk (htbh, bgbh, bgxm) values ('HT2024-007', 'BG-01', '工期')"));
        f.env.exec(
            QStringLiteral("insert into htwyqk (htbh, wybh, wyje) values ('HT2024-007', 'WY-01', 300)"));
        f.env.exec(
            QStringLiteral("insert into htspqk (htbh, spbh, spje) values ('HT2024-007', 'SP-01', 450)"));
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh) values ('HT-OTHER', 'SF-99')"));
        f.main->Contracts->pop_RefreshClick();
        const QString pdf = f.print(QStringLiteral("Menu_Print_CurrentHtinfo"));
        QVERIFY2(f.env.script.boxes.isEmpty(), qPrintable(f.env.script.lastBox().text));
        const QString text = pdfText(pdf);
        for (const char *s : {"合同详单", "HT2024-007", "1,234,567.50", "收付款记录", "SF-01", "800.50",
                              "执行情况", "已完成基础施工", "变更情况", "BG-01", "违约情况", "WY-01",
                              "索赔情况", "SP-01", "打印日期：2024-03-15"})
            QVERIFY2(shows(text, QString::fromUtf8(s)), s);
        QVERIFY(!shows(text, QStringLiteral("SF-99")));
        QVERIFY(shows(pdfText(pdf, 1), QStringLiteral("第 1 页 共 2 页")));
        QVERIFY(shows(pdfText(pdf, 2), QStringLiteral("第 2 页 共 2 页")));
    }

    void contractListPagesAndTotals()
    {
        PrintFixture f;
        for (int i = 1; i <= 45; ++i)
            f.addContract(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')), 100.25);
        f.main->Contracts->pop_RefreshClick();
        const QString pdf = f.print(QStringLiteral("Menu_Print_HtAll"));
        const QString first = pdfText(pdf, 1);
        QVERIFY2(shows(first, QStringLiteral("第 1 页 共 3 页")), qPrintable(first));
        const QString last = pdfText(pdf, 3);
        QVERIFY2(shows(last, QStringLiteral("合同份数：45 份")), qPrintable(last));
        QVERIFY2(shows(last, QStringLiteral("4,511.25")), qPrintable(last));
    }

    // Ten contracts of the largest amount the program takes: the total is past what one amount
    // holds, and prints exact.
    void contractListTotalsPastOneAmount()
    {
        PrintFixture f;
        for (int i = 1; i <= 10; ++i)
            f.addContract(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), 99999999999999.0);
        f.main->Contracts->pop_RefreshClick();
        const QString pdf = f.print(QStringLiteral("Menu_Print_HtAll"));
        const QString text = pdfText(pdf);
        QVERIFY2(shows(text, QStringLiteral("合同份数：10 份")), qPrintable(text));
        QVERIFY2(shows(text, QStringLiteral("999,999,999,999,990.00")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("99,999,999,999,999.00")), 10);
        // Each figure whole on its line, the page's subtotal too, and nothing over anything.
        const QStringList faults = pageFaults(pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Line breaks an import kept in one-line cells: each value grows its row, every line of it
    // printed, none over another row or off the paper, from a few lines to more than a page.
    void lineBreaksInOneLineCells_data()
    {
        QTest::addColumn<int>("lines"); // of the contract's state
        QTest::newRow("two lines") << 2;
        QTest::newRow("sixty lines") << 60;
    }
    void lineBreaksInOneLineCells()
    {
        QFETCH(int, lines);
        PrintFixture f;
        QStringList state;
        for (int i = 1; i <= lines; ++i)
            state << QStringLiteral("状态第%1行").arg(i);
        f.addContract(QStringLiteral("HT-LB"), 1000);
        f.env.exec(QStringLiteral("update pactinfo set htzt = :text, jsfs = '转账\n（分三期）\n验收后付清', "
                                  "htjf = '岚舟公司\n华东分部'"),
                   state.join(QLatin1Char('\n')));
        f.env.exec(QStringLiteral("insert into sfkjl (htbh, sfbh, jsfs, sjje) values "
                                  "('HT-LB', 'SF-01', '转账\n（分三期）\n验收后付清', 800)"));
        f.main->Contracts->pop_RefreshClick();
        const QString pdf = f.print(QStringLiteral("Menu_Print_HtAndSfkinfo"));
        QVERIFY2(f.env.script.boxes.isEmpty(), qPrintable(f.env.script.lastBox().text));
        const QStringList faults = pageFaults(pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
        static const QRegularExpression space(QStringLiteral("\\s+"));
        const QString text = pdfText(pdf).remove(space);
        for (const QString &line : state)
            QVERIFY2(text.contains(line), qPrintable(line));
        for (const char *line : {"转账", "（分三期）", "验收后付清", "岚舟公司", "华东分部", "SF-01"})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
    }

    // Characters beyond the basic plane in a contract's content: the page's text stays readable.
    void charactersBeyondTheBasicPlane_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("after"); // what follows the last such character
        QTest::newRow("emoji") << QStringLiteral("按期交付😀并验收") << QStringLiteral("并验收");
        QTest::newRow("emoji with skin tone")
            << QStringLiteral("质量合格👍🏽，双方确认") << QStringLiteral("，双方确认");
        QTest::newRow("rare ideograph") << QStringLiteral("𠀀字号𠮷的工程") << QStringLiteral("的工程");
        QTest::newRow("wrapped") << QStringLiteral("😀").repeated(60) + QStringLiteral("结尾文字")
                                 << QStringLiteral("结尾文字");
    }
    void charactersBeyondTheBasicPlane()
    {
        QFETCH(QString, content);
        QFETCH(QString, after);
        PrintFixture f;
        f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, money_type, htzynr, jsfs) values "
                                  "('HT-E', '办公楼装修工程', 1234.567, '人民币', '%1', '银行转账')")
                       .arg(content));
        f.main->Contracts->pop_RefreshClick();
        const QString text = pdfText(f.print(QStringLiteral("Menu_Print_HtInfo_One")));
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text));
        for (const QString &s :
             {after, QStringLiteral("币种：人民币，金额：1,234.57。"), QStringLiteral("四、履行期限"),
              QStringLiteral("五、结算方式"), QStringLiteral("银行转账")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + text));
    }

    // Amounts print as the grid shows them: the stored decimal rounded half away from zero,
    // and the total from the exact sum (2.675 + 1.005 + 0.335 = 4.015).
    void contractListRoundsAsTheGrid()
    {
        PrintFixture f;
        for (const char *je : {"2.675", "1.005", "0.335"})
            f.env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje) values ('HT-%1', '装修', %1)")
                           .arg(QLatin1String(je)));
        f.main->Contracts->pop_RefreshClick();
        const QString text = pdfText(f.print(QStringLiteral("Menu_Print_HtAll")));
        static const QRegularExpression amount(QStringLiteral("\\s(\\d+\\.\\d\\d)\\s"));
        QStringList amounts;
        for (auto it = amount.globalMatch(text); it.hasNext();)
            amounts << it.next().captured(1);
        QCOMPARE(amounts, (QStringList{"2.68", "1.01", "0.34", "4.02", "4.02"}));
    }

    // The preview and the PDF it offers to save are named after the report, not its file.
    void previewNamesTheReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("details") << "Menu_Print_CurrentHtinfo"
                                 << "合同详单";
        QTest::newRow("list") << "Menu_Print_HtAll"
                              << "合同资料列表";
        QTest::newRow("second style") << "Menu_Print_HtInfo_Two"
                                      << "合同样式二";
    }
    void previewNamesTheReport()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        PrintFixture f;
        f.addContract(QStringLiteral("HT1"), 1);
        f.main->Contracts->pop_RefreshClick();
        f.print(command);
        QCOMPARE(f.previewTitle, QStringLiteral("打印预览 - ") + name);
        QCOMPARE(f.env.script.offeredPaths,
                 QStringList{f.env.dir() + QLatin1Char('/') + name + QStringLiteral(".pdf")});
    }

    // 存为PDF offers the folder it last saved to, at first the program's: not the folder the
    // program was started from.
    void pdfGoesWhereTheLastOneWent()
    {
        PrintFixture f;
        f.addContract(QStringLiteral("HT1"), 1);
        f.main->Contracts->pop_RefreshClick();
        QTemporaryDir elsewhere;
        QVERIFY(QDir::current() != QDir(f.env.dir()));
        f.print(QStringLiteral("Menu_Print_CurrentHtinfo"), elsewhere.path());
        QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("out.pdf"))));
        f.print(QStringLiteral("Menu_Print_HtAll"));
        QCOMPARE(f.env.script.offeredPaths,
                 (QStringList{f.env.dir() + QStringLiteral("/合同详单.pdf"),
                              elsewhere.filePath(QStringLiteral("合同资料列表.pdf"))}));
    }

    void messagesInTheirOrder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("contracts");
        QTest::addColumn<bool>("templates");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        const QString empty = QStringLiteral("表格内没有要打印的当前合同信息！");
        const QString missingHt =
            QStringLiteral("找不到报表文件“CurrentHt.rmf”，重新安装软件可能会解决问题。");
        const QString missingWy =
            QStringLiteral("找不到报表文件“CurrentHt_Htwy.rmf”，重新安装软件可能会解决问题。");
        QTest::newRow("details: empty before missing")
            << "Menu_Print_CurrentHtinfo" << false << false << empty << "提示";
        QTest::newRow("details: missing")
            << "Menu_Print_CurrentHtinfo" << true << false << missingHt << "报表文件丢失";
        QTest::newRow("breaches: missing before empty")
            << "Menu_Print_HtAndWyinfo" << false << false << missingWy << "报表文件丢失";
        QTest::newRow("breaches: empty") << "Menu_Print_HtAndWyinfo" << false << true << empty << "提示";
        QTest::newRow("list: empty") << "Menu_Print_HtAll" << false << true << "表格内没有可打印的合同信息！"
                                     << "提示";
    }
    void messagesInTheirOrder()
    {
        QFETCH(QString, command);
        QFETCH(bool, contracts);
        QFETCH(bool, templates);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        PrintFixture f(templates);
        if (contracts) {
            f.addContract(QStringLiteral("HT1"), 1);
            f.main->Contracts->pop_RefreshClick();
        }
        f.main->findChild<QAction *>(command)->trigger();
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.env.script.lastBox().caption, caption);
    }

    void brokenTemplateIsReported()
    {
        PrintFixture f;
        f.addContract(QStringLiteral("HT1"), 1);
        f.main->Contracts->pop_RefreshClick();
        QFile bad(f.env.dir() + QStringLiteral("/report/Htys1.rmf"));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("<report version=\"1\"><band kind=\"Nope\"/></report>");
        bad.close();
        f.main->findChild<QAction *>(QStringLiteral("Menu_Print_HtInfo_One"))->trigger();
        QCOMPARE(f.env.script.boxes.size(), 1);
        QVERIFY2(f.env.script.lastBox().text.contains(bad.fileName()),
                 qPrintable(f.env.script.lastBox().text));
    }

    // Every shipped template over one row of long values: each number, date and amount it
    // prints comes out whole, words as typed, and no text runs into another.
    void shippedTemplatesPrintWhole_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"CurrentHt", "CurrentHt_Sfkinfo", "CurrentHt_Zxqk", "CurrentHt_Htbg",
                                 "CurrentHt_Htwy", "CurrentHt_Htsp", "AllHtInfo", "Htys1", "Htys2", "wldwzl",
                                 "tongzhi", "htsfkmxinfo", "htsfkhzinfo", "wldwsfkhzinfo", "ywysfkhzinfo",
                                 "htzxqkinfo", "htbgqkinfo", "htwyqkinfo", "htspqkinfo"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void shippedTemplatesPrintWhole()
    {
        QFETCH(QString, name);
        const QString path = shippedPath(name);
        const QString xml = shippedText(name);
        QVERIFY(!xml.isEmpty());
        LongValues values;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        report::Report r;
        QVERIFY(printShipped(
            r, path, [&values](int) { return &values; }, &values, pdf));
        const QString text = pdfText(pdf);

        for (const LongValues::Field &f : values.fields) {
            if (!xml.contains(QStringLiteral(".\"%1\"").arg(f.name)))
                continue;
            const bool whole = std::any_of(f.shown.begin(), f.shown.end(),
                                           [&](const QString &shown) { return text.contains(shown); });
            QVERIFY2(whole, qPrintable(f.name + QStringLiteral(" not whole in:\n") + text));
        }
        for (QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                     qPrintable(QStringLiteral("radical U+%1").arg(c.unicode(), 4, 16)));
        // The amount names the contract's own currency.
        QVERIFY2(!text.contains(QStringLiteral("人民币")), qPrintable(text));

        // Sections are numbered in the order they print.
        const QString numerals = QStringLiteral("一二三四五六");
        for (int i = 0, at = -1; i < numerals.size(); ++i) {
            const int next = int(text.indexOf(numerals[i] + QStringLiteral("、")));
            if (next < 0)
                break;
            QVERIFY2(next > at, qPrintable(text));
            at = next;
        }

        for (const QList<PdfWord> &page : pdfWords(pdf))
            for (int i = 0; i < page.size(); ++i)
                for (int j = i + 1; j < page.size(); ++j) {
                    const QRectF both = page[i].box & page[j].box;
                    QVERIFY2(both.width() < 0.5 || both.height() < 0.5,
                             qPrintable(page[i].text + QStringLiteral(" runs into ") + page[j].text));
                }
        // A text that keeps to one line stays inside its cell.
        const report::PreparedReport &prepared = r.prepared();
        for (const report::PreparedPage &page : prepared.pages)
            for (const report::PageItem &item : page.items) {
                if (item.kind != report::PageItem::Text || item.wrap)
                    continue;
                const QFontMetricsF fm(report::layoutFont(prepared.fonts.at(item.font)));
                for (const QString &line : item.text.split(QLatin1Char('\n')))
                    QVERIFY2(fm.horizontalAdvance(line) <= item.rect.width(), qPrintable(line));
            }
    }

    // Every shipped template walked to its pages: with many rows over several pages, and with
    // each text it prints at the most its editor takes (a memo of 30,000 characters in lines, a
    // line of 2,000). Each page read back: the whole text once and in order, nothing over the
    // page footer, the row's other cells on each page its text goes on to, a table's heading on
    // every page it continues to and never without a row under it, no type too small to read.
    void walkToPages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        // A field is walked once in each distinct band it prints in: the contract prints share
        // their contract block and tables.
        QSet<QString> seen;
        for (const QString &file : ShippedReports.entryList({QStringLiteral("*.rmf")})) {
            const QString name = QFileInfo(file).completeBaseName();
            const QString xml = shippedText(name);
            QVERIFY(!xml.isEmpty());
            const QStringList bands = xml.split(QStringLiteral("<band "));
            QTest::addRow("%s: many rows", qPrintable(name)) << name << QString() << QString() << 0;
            // A case walks every band its field prints in; it is wanted when one of them is new.
            QList<PrintedField> wanted;
            for (const PrintedField &p : printedFields(xml)) {
                const QString key = p.field + bands[p.band];
                const bool known = std::any_of(wanted.begin(), wanted.end(), [&](const PrintedField &w) {
                    return w.link == p.link && w.field == p.field;
                });
                if (p.link != QLatin1String("baseset") && textLimit(tableOf(name, p.link), p.field) > 0 &&
                    !seen.contains(key) && !known)
                    wanted.append(p);
                seen.insert(key);
            }
            // A memo also at a tenth of its limit: a row of a page or two, which starts wherever
            // the rows before it left off.
            for (const PrintedField &p : wanted) {
                const int limit = textLimit(tableOf(name, p.link), p.field);
                for (const int length :
                     limit > kTextLength ? QList<int>{limit / 10, limit} : QList<int>{limit})
                    QTest::addRow("%s: %s.%s at %d", qPrintable(name), qPrintable(p.link),
                                  qPrintable(p.field), length)
                        << name << p.link << p.field << length;
            }
        }
    }
    void walkToPages()
    {
        QFETCH(QString, name);
        QFETCH(QString, link);
        QFETCH(QString, field);
        QFETCH(int, length);
        const QString path = shippedPath(name);
        const QString xml = shippedText(name);
        QVERIFY(!xml.isEmpty());
        const QStringList bands = xml.split(QStringLiteral("<band "));
        const QList<PrintedField> printed = printedFields(xml);
        const bool list = xml.contains(QStringLiteral("kind=\"ColumnHeader\""));
        const QChar filler(0x946B); // 鑫, in no label
        const bool memo = textLimit(tableOf(name, link), field) > kTextLength;
        WalkRows links[6];
        for (int i = 0; i < 6; ++i) {
            links[i].rows = field.isEmpty() ? (i == 0 && !list ? 1 : 70) : 1;
            if (QStringLiteral("RMDBDataSet%1").arg(i + 1) == link) {
                links[i].field = field;
                links[i].text = numberedText(length, memo, filler);
            }
        }
        LongValues company;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("walk.pdf"));
        report::Report r;
        QVERIFY(printShipped(
            r, path, [&links](int i) { return &links[i]; }, &company, pdf));
        const QList<QList<PdfWord>> words = pdfWords(pdf);
        QStringList pages; // each page's text in the order it was drawn, without white space
        {
            QProcess tool;
            tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
            tool.waitForFinished(60000);
            static const QRegularExpression space(QStringLiteral("\\s+"));
            pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
            pages.removeLast(); // after the last page's form feed
            for (QString &page : pages)
                page.remove(space);
        }
        QCOMPARE(words.size(), r.prepared().pageCount());

        // Nothing but the footer stands in the footer's room, and nothing is too small to read.
        double footer = 0;
        static const QRegularExpression footerBand(
            QStringLiteral(R"re(kind="PageFooter" height="([\d.]+)")re"));
        for (auto it = footerBand.globalMatch(xml); it.hasNext();)
            footer += it.next().captured(1).toDouble();
        const double height = xml.contains(QStringLiteral("landscape")) ? 210 : 297;
        const double footerTop = (height - 12 - footer) * 72 / 25.4;
        for (int p = 0; p < words.size(); ++p)
            for (const PdfWord &w : words[p]) {
                const QString where = QStringLiteral("page %1: %2 at %3..%4")
                                          .arg(p + 1)
                                          .arg(w.text.left(20))
                                          .arg(w.box.top())
                                          .arg(w.box.bottom());
                QVERIFY2(w.box.bottom() < footerTop + 0.5 ||
                             (w.box.top() > footerTop - 0.5 && !w.text.contains(filler)),
                         qPrintable(where));
                QVERIFY2(w.box.height() >= 6.8, qPrintable(where));
            }

        if (field.isEmpty()) {
            // Each table: its heading on every page its rows stand on, above them, and never alone.
            for (int b = 1; b < bands.size(); ++b) {
                const bool detail = bands[b].startsWith(QStringLiteral("kind=\"DetailData\""));
                if (!detail && !(list && bands[b].startsWith(QStringLiteral("kind=\"MasterData\""))))
                    continue;
                static const QRegularExpression label(
                    QStringLiteral(R"re(bold="1"[^>]*>([^<\[]+)</memo>)re"));
                const QString heading = label.match(bands[b - 1]).captured(1);
                QString first;
                for (const PrintedField &p : printed)
                    if (p.band == b && first.isEmpty())
                        first = p.field;
                LongValues values;
                if (values.fieldIndex(first) < 0)
                    continue;
                const QString row = values.fields.at(values.fieldIndex(first)).shown.first();
                for (int p = 0; p < words.size(); ++p) {
                    double head = -1, firstRow = -1;
                    for (const PdfWord &w : words[p]) {
                        if (w.text == heading && head < 0)
                            head = w.box.top();
                        if (w.text == row && (firstRow < 0 || w.box.top() < firstRow))
                            firstRow = w.box.top();
                    }
                    const QString where = QStringLiteral("page %1: %2 at %3, %4 at %5")
                                              .arg(p + 1)
                                              .arg(heading)
                                              .arg(head)
                                              .arg(row)
                                              .arg(firstRow);
                    QVERIFY2(firstRow < 0 || (head >= 0 && head < firstRow), qPrintable(where));
                    QVERIFY2(!detail || head < 0 || firstRow > head, qPrintable(where));
                }
            }
            return;
        }

        // The whole text, once where the template prints it once, and each page header again, as
        // much of it as the header's room holds.
        int inHeader = 0, inBody = 0, band = 0, memoAt = 0;
        for (const PrintedField &p : printed)
            if (p.link == link && p.field == field) {
                (bands[p.band].startsWith(QStringLiteral("kind=\"PageHeader\"")) ? inHeader : inBody) += 1;
                band = p.band;
                memoAt = p.memo;
            }
        const QString text = links[link.right(1).toInt() - 1].text;
        const qsizetype copies = inBody + qsizetype(inHeader) * pages.size();
        const qsizetype found = pages.join(QString()).count(filler), each = text.count(filler);
        if (inHeader)
            QVERIFY2(found >= each * inBody + pages.size() && found <= each * copies,
                     qPrintable(QString::number(found)));
        else
            QCOMPARE(found, each * copies);
        if (memo) {
            const QString all = pages.join(QString());
            qsizetype at = -1;
            for (int i = 1; text.contains(QStringLiteral("第%1段").arg(i)); ++i) {
                const QString mark = QStringLiteral("第%1段").arg(i);
                QCOMPARE(all.count(mark), copies);
                QVERIFY2(all.indexOf(mark) > at, qPrintable(mark));
                at = all.indexOf(mark);
            }
        }
        // On each page the text stands on: the cells of its row that say whose it is (a number, a
        // label: neither a growing text nor a figure, which prints only where the row starts),
        // marked as going on after the first, and its table's heading.
        LongValues values;
        static const QRegularExpression figure(QStringLiteral(R"re(^[-\d,.]+$)re"));
        const QStringList memos = bands[band].split(QStringLiteral("<memo"));
        static const QRegularExpression label(QStringLiteral(R"re(bold="1"[^>]*>([^<\[]+)</memo>)re"));
        const bool table = bands[band].startsWith(QStringLiteral("kind=\"DetailData\"")) ||
                           (list && bands[band].startsWith(QStringLiteral("kind=\"MasterData\"")));
        const QString heading = table ? label.match(bands[band - 1]).captured(1) : QString();
        // Named by a label beside the text (one above it heads the text where it starts).
        static const QRegularExpression top(QStringLiteral(R"re( y="([\d.]+)")re"));
        bool named = false;
        for (int m = 1; m < memos.size(); ++m)
            named = named || (m != memoAt && label.match(QStringLiteral("<memo") + memos[m]).hasMatch() &&
                              top.match(memos[m]).captured(1) == top.match(memos.value(memoAt)).captured(1));
        for (int p = 0, first = -1; p < pages.size(); ++p) {
            if (!pages[p].contains(filler) || inHeader)
                continue;
            if (first < 0)
                first = p;
            for (const PrintedField &other : printed) {
                if (other.band != band || other.memo == memoAt || values.fieldIndex(other.field) < 0 ||
                    memos.value(other.memo).contains(QStringLiteral("stretch=\"1\"")))
                    continue;
                const QStringList shown = values.fields.at(values.fieldIndex(other.field)).shown;
                if (figure.match(shown.first()).hasMatch())
                    continue;
                named = true;
                QVERIFY2(std::any_of(shown.begin(), shown.end(),
                                     [&](const QString &s) {
                                         return pages[p].contains(QString(s).remove(QLatin1Char(' ')));
                                     }),
                         qPrintable(QStringLiteral("page %1 lacks %2").arg(p + 1).arg(other.field)));
            }
            QVERIFY2(!named || p == first || pages[p].contains(QStringLiteral("（续）")),
                     qPrintable(QStringLiteral("page %1 does not mark the row going on").arg(p + 1)));
            if (table)
                QVERIFY2(pages[p].contains(heading),
                         qPrintable(QStringLiteral("page %1 lacks %2").arg(p + 1).arg(heading)));
        }
    }

    // A record taller than a page right under its table's heading, wherever the contract's text
    // before it leaves off: the heading stands with the part of the record that prints on its
    // page, and the parts after repeat only the record's number, marked as going on, never its
    // other texts or its amounts.
    void tallFirstRecordKeepsItsHeading_data()
    {
        QTest::addColumn<int>("content"); // characters of the contract's text before the table
        for (int length = 0; length <= 3300; length += 300)
            QTest::addRow("%d characters before", length) << length;
    }
    void tallFirstRecordKeepsItsHeading()
    {
        QFETCH(int, content);
        struct Values : LongValues {
            QHash<QString, QString> texts;
            int fieldIndex(const QString &name) const override
            {
                const int known = LongValues::fieldIndex(name);
                return known >= 0             ? known
                       : texts.contains(name) ? int(fields.size() + texts.keys().indexOf(name))
                                              : -1;
            }
            QVariant value(int row, int column) const override
            {
                if (column < fields.size() && !texts.contains(fields[column].name))
                    return LongValues::value(row, column);
                const QString name =
                    column < fields.size() ? fields[column].name : texts.keys().at(column - fields.size());
                return texts.value(name);
            }
        } contract, receipts, none;
        const QChar filler(0x946B), note(0x9470);
        contract.texts.insert(QStringLiteral("htzynr"), numberedText(content, true, filler));
        receipts.texts.insert(QStringLiteral("jsfs"), numberedText(kTextLength, false, filler));
        receipts.texts.insert(QStringLiteral("bz"), QString(250, note));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tall.pdf"));
        report::Report r;
        QVERIFY(printShipped(
            r, shippedPath(QStringLiteral("CurrentHt_Sfkinfo")),
            [&](int i) -> report::DataSource * { return i == 0   ? &contract
                                                        : i == 1 ? &receipts
                                                                 : &none; },
            &contract, pdf));
        const QString number = receipts.fields.at(receipts.fieldIndex(QStringLiteral("sfbh"))).shown.first();
        const QString amount = receipts.fields.at(receipts.fieldIndex(QStringLiteral("fpje"))).shown.first();
        int notes = 0, amounts = 0, parts = 0;
        const QList<QList<PdfWord>> pages = pdfWords(pdf);
        for (int p = 0; p < pages.size(); ++p) {
            double heading = -1, row = -1;
            for (const PdfWord &w : pages[p]) {
                if (w.text == QStringLiteral("收付款记录"))
                    heading = w.box.bottom();
                if (w.text.startsWith(number) && (row < 0 || w.box.top() < row)) {
                    row = w.box.top();
                    ++parts;
                    QCOMPARE(w.text == number, parts == 1);
                    QVERIFY(w.text == number || w.text == number + QStringLiteral("（续）"));
                }
                notes += int(w.text.count(note));
                amounts += w.text == amount;
            }
            QVERIFY2(
                heading < 0 || row > heading,
                qPrintable(
                    QStringLiteral("page %1: heading at %2, record at %3").arg(p + 1).arg(heading).arg(row)));
        }
        QVERIFY(parts > 1);
        QCOMPARE(notes, 250);
        QCOMPARE(amounts, 1);
    }

    // A contract's text at the most its editor takes prints whole from the main window: every
    // clause once and in order, over as many pages as it needs.
    void longContractTextPrintsWhole_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("details") << "Menu_Print_CurrentHtinfo";
        QTest::newRow("first style") << "Menu_Print_HtInfo_One";
        QTest::newRow("second style") << "Menu_Print_HtInfo_Two";
    }
    void longContractTextPrintsWhole()
    {
        QFETCH(QString, command);
        PrintFixture f;
        const QChar filler(0x946B); // 鑫, in no label
        const QString text = numberedText(kLongTextLength, true, filler);
        f.addContract(QStringLiteral("HT-LONG"), 1000);
        f.env.exec(QStringLiteral("update pactinfo set htzynr = '%1'").arg(text));
        f.main->Contracts->pop_RefreshClick();
        const QString pdf = f.print(command);
        QVERIFY2(f.env.script.boxes.isEmpty(), qPrintable(f.env.script.lastBox().text));
        static const QRegularExpression space(QStringLiteral("\\s+"));
        const QString all = pdfText(pdf).remove(space);
        QCOMPARE(all.count(filler), text.count(filler));
        qsizetype at = -1;
        for (int i = 1; text.contains(QStringLiteral("第%1段").arg(i)); ++i) {
            const QString mark = QStringLiteral("第%1段").arg(i);
            QCOMPARE(all.count(mark), 1);
            QVERIFY2(all.indexOf(mark) > at, qPrintable(mark));
            at = all.indexOf(mark);
        }
        QVERIFY(all.contains(QStringLiteral("打印日期：2024-03-15")));
        // Nothing of the text runs under a page's footer or over anything else.
        const QStringList faults = pageFaults(pdf);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(QLatin1Char('\n'))));
    }

    // The report outlives a print that fails: no link may be left on the routine's own rows.
    void failedPrintLeavesNoLinkBehind()
    {
        struct Failing : report::DataSource {
            int rowCount() const override { throw std::runtime_error("lost"); }
            int fieldIndex(const QString &) const override { return -1; }
            QStringList fieldNames() const override { return {}; }
            QVariant value(int, int) const override { return {}; }
        } failing;
        PrintFixture f;
        f.addContract(QStringLiteral("HT1"), 1);
        f.main->Contracts->pop_RefreshClick();
        report::Report r;
        TemplatePrint job;
        job.name = QStringLiteral("Htys1");
        job.source = DM->FDQuery1;
        job.bind = [&] { r.bind(QStringLiteral("RMDBDataSet1"), &failing); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintTemplate(r, job));
        QVERIFY(!r.link(QStringLiteral("baseset")));
    }

    // A template whose every page takes long to lay out (about half a second here: a header of
    // numbered, wrapping memos) offers 取消 however few the rows, and 取消 ends the print before
    // any preview.
    void longPreparationOfFewRowsOffersCancel_data()
    {
        QTest::addColumn<Run>("run");
        QTest::newRow("print") << Run([](PrintFixture &f) {
            f.main->findChild<QAction *>(QStringLiteral("Menu_Print_HtAll"))->trigger();
        });
        QTest::newRow("designer's preview") << Run([](PrintFixture &) {
            report::Report r;
            r.loadFromFile(ReportPath(QStringLiteral("AllHtInfo")));
            DataSetSource rows;
            rows.dataSet = DM->FDQuery1;
            r.bind(QStringLiteral("RMDBDataSet1"), &rows);
            report::DesignerWindow d(r, {});
            d.preview();
        });
    }

    void longPreparationOfFewRowsOffersCancel()
    {
        QFETCH(Run, run);
        PrintFixture f;
        for (int i = 1; i <= 100; ++i)
            f.addContract(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')), 100.25);
        f.main->Contracts->pop_RefreshClick();
        const QString path = ReportPath(QStringLiteral("AllHtInfo"));
        report::Template heavy = report::Template::load(path);
        report::Band header;
        header.kind = report::BandKind::PageHeader;
        header.height = 5;
        int objects = 0;
        for (const report::Band &b : heavy.bands)
            objects += int(b.objects.size());
        for (int i = objects; i < report::Template::MaxObjects; ++i) {
            report::ReportObject memo;
            memo.rect = QRectF(i % 150, 0, 30, 4);
            memo.text = QStringLiteral("页眉 %1 [PAGE#] 合同资料列表合同资料列表").arg(i);
            memo.wordWrap = true;
            header.objects.push_back(memo);
        }
        heavy.bands.insert(heavy.bands.begin(), header);
        heavy.save(path);

        // Clicks the button of a progress dialog that shows; closes a preview that opens.
        QStringList offered;
        bool previewed = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto *preview = qobject_cast<report::PreviewWindow *>(w)) {
                    previewed = true;
                    preview->close();
                }
                auto *progress = qobject_cast<QProgressDialog *>(w);
                if (!progress || progress->wasCanceled())
                    continue;
                for (QPushButton *button : progress->findChildren<QPushButton *>()) {
                    offered << progress->labelText() + QLatin1Char('/') + button->text();
                    button->click();
                }
            }
        });
        watch.start();
        run(f);
        watch.stop();
        QCOMPARE(offered, QStringList{QStringLiteral("正在生成报表.../取消")});
        QVERIFY(!previewed);
        QVERIFY2(f.env.script.boxes.isEmpty(), qPrintable(f.env.script.lastBox().text));
    }

    void everyShippedTemplateLoads()
    {
        const QStringList files = ShippedReports.entryList({QStringLiteral("*.rmf")});
        QCOMPARE(files.size(), 19);
        for (const QString &name : files) {
            report::Report r;
            r.loadFromFile(ShippedReports.filePath(name));
            QVERIFY(r.prepare());
        }
    }
};

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
