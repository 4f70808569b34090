// Printing the contract documents from the main window: messages and their order, the
// shipped templates' pages as read back from PDF.

#include "testenv.h"

#include "core/lzdata.h"
#include "core/main.h"
#include "core/reportprint.h"
#include "platform/data/dataset.h"
#include "platform/report/preview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace
{

bool shows(const QString &page, const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(page).remove(space).contains(
        QString(text).normalized(QString::NormalizationForm_KC).remove(space));
}

struct PrintFixture {
    TestEnv env;
    TfrmMain *main = nullptr;

    PrintFixture(bool withTemplates = true)
    {
        if (withTemplates) {
            QDir().mkpath(env.dir() + QStringLiteral("/report"));
            const QDir shipped(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));
            for (const QString &f : shipped.entryList({QStringLiteral("*.rmf")}))
                QFile::copy(shipped.filePath(f), env.dir() + QStringLiteral("/report/") + f);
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
    QString print(const QString &command)
    {
        const QString pdf = env.dir() + QStringLiteral("/out.pdf");
        QFile::remove(pdf);
        env.script.paths.enqueue(pdf);
        whenModal([](QWidget *w) {
            if (auto *p = qobject_cast<report::PreviewWindow *>(w))
                p->savePdf();
            w->close();
        });
        main->findChild<QAction *>(command)->trigger();
        return pdf;
    }
};

} // namespace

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
        f.main->pop_RefreshClick();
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
        f.main->pop_RefreshClick();
        const QString pdf = f.print(QStringLiteral("Menu_Print_HtAll"));
        const QString first = pdfText(pdf, 1);
        QVERIFY2(shows(first, QStringLiteral("第 1 页 共 3 页")), qPrintable(first));
        const QString last = pdfText(pdf, 3);
        QVERIFY2(shows(last, QStringLiteral("合同份数：45 份")), qPrintable(last));
        QVERIFY2(shows(last, QStringLiteral("4,511.25")), qPrintable(last));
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
            f.main->pop_RefreshClick();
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
        f.main->pop_RefreshClick();
        QFile bad(f.env.dir() + QStringLiteral("/report/Htys1.rmf"));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("<report version=\"1\"><band kind=\"Nope\"/></report>");
        bad.close();
        f.main->findChild<QAction *>(QStringLiteral("Menu_Print_HtInfo_One"))->trigger();
        QCOMPARE(f.env.script.boxes.size(), 1);
        QVERIFY2(f.env.script.lastBox().text.contains(bad.fileName()),
                 qPrintable(f.env.script.lastBox().text));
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
        f.main->pop_RefreshClick();
        report::Report r;
        TemplatePrint job;
        job.name = QStringLiteral("Htys1");
        job.source = DM->FDQuery1;
        job.bind = [&] { r.bind(QStringLiteral("L"), &failing); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrintTemplate(r, job));
        QVERIFY(!r.link(QStringLiteral("baseset")));
    }

    void everyShippedTemplateLoads()
    {
        const QDir shipped(QStringLiteral(TESTS_SOURCE_DIR "/../dist/report"));
        const QStringList files = shipped.entryList({QStringLiteral("*.rmf")});
        QCOMPARE(files.size(), 19);
        for (const QString &name : files) {
            report::Report r;
            r.loadFromFile(shipped.filePath(name));
            QVERIFY(r.prepare());
        }
    }
};

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
