// The report designer and the report-design window: edits and their undo, what a saved
// template prints, a missing template, and the preview's keys.

#include "reportrows.h"
#include "testenv.h"

#include "app/contractlist.h"
#include "app/main.h"
#include "core/lzdata.h"
#include "frames/reportprint.h"
#include "platform/report/designer.h"
#include "platform/report/pagesetup.h"
#include "platform/report/preview.h"
#include "system/reportdesigner.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

using namespace report;

namespace
{

// The shipped templates sit beside the test sources, under dist/report.
const QString Shipped = QStringLiteral(TESTS_SOURCE_DIR "/../dist/report");

using Rows = ReportRows;

// Contracts as the contract list shows them.
Rows contracts(int n)
{
    // Numbers run HT0001, HT0002, and so on. The amount is 1000.5 × i, and the day is i % 28 + 1,
    // so it stays within 1 to 28 of January 2024: i=28 gives the 1st. The field order matches each
    // row's values.
    Rows r;
    r.fields = {QStringLiteral("htbh"), QStringLiteral("htmc"), QStringLiteral("htje"),
                QStringLiteral("htqdrq")};
    for (int i = 1; i <= n; ++i)
        r.rows.append({QStringLiteral("HT%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("供货合同"),
                       1000.5 * i, QDate(2024, 1, i % 28 + 1)});
    return r;
}

// The shipped contract list over rows, several pages long.
bool prepareContractList(Report &r, Rows &rows)
{
    // The report keeps a pointer to rows, so the rows must outlive its preparing. The dataset name
    // must match the name the template uses.
    r.loadFromFile(Shipped + QStringLiteral("/AllHtInfo.rmf"));
    r.bind(QStringLiteral("RMDBDataSet1"), &rows);
    r.doublePass = true;
    return r.prepare();
}

QString pdfOf(Report &r, const QString &path)
{
    // Today is pinned so that two PDFs from the same template and rows can be compared as text. A
    // failed prepare gives an empty string.
    r.doublePass = true;
    r.today = QDate(2024, 3, 15);
    if (!r.prepare())
        return {};
    r.prepared().writePdf(path);
    return pdfText(path);
}

// The first memo of the first band whose text contains what.
std::pair<int, int> findMemo(const Template &t, const QString &what)
{
    // Bands are scanned in order, then objects within each band. (-1, -1) means no memo contains
    // the text.
    for (int b = 0; b < int(t.bands.size()); ++b)
        for (int o = 0; o < int(t.bands[b].objects.size()); ++o)
            if (t.bands[b].objects[o].text.contains(what))
                return {b, o};
    return {-1, -1};
}

struct MainFixture {
    TestEnv env;
    TfrmMain *main = nullptr;
    explicit MainFixture(bool contract = true)
    {
        // The shipped templates are copied into the test directory before the data module and main
        // window open, so tests can delete or overwrite them freely.
        QDir().mkpath(env.dir() + QStringLiteral("/report"));
        for (const QString &f : QDir(Shipped).entryList({QStringLiteral("*.rmf")}))
            QFile::copy(Shipped + QLatin1Char('/') + f, env.dir() + QStringLiteral("/report/") + f);
        env.openDataModule();
        env.script.pinnedToday = QDate(2024, 3, 15);
        main = openMainWindow();
        if (contract) {
            // Inserting HT-9 and refreshing the contract list gives the prints a current contract.
            // With false, the list stays empty.
            env.exec(
                QStringLiteral("insert into pactinfo (htbh, htmc, htje) values ('HT-9', '监理合同', 88)"));
            main->Contracts->pop_RefreshClick();
        }
    }
    ~MainFixture() { closeMainWindow(); }
    QString report(const QString &name) const
    {
        return env.dir() + QStringLiteral("/report/") + name + ".rmf";
    }
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing contents also works once a file
    // has gone.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReportDesign : public QObject
{
    Q_OBJECT
private slots:
    // The htje memo is edited through keys, setters and a new band. Undoing everything must
    // restore the loaded template exactly, and redoing everything must restore the edited one.
    void editsUndoAndRedo()
    {
        Report r;
        r.loadFromFile(Shipped + QStringLiteral("/AllHtInfo.rmf"));
        const Template original = r.templ();
        DesignerWindow d(
            r, {{QStringLiteral("RMDBDataSet1"), {QStringLiteral("htbh"), QStringLiteral("htje")}}});
        d.show();
        const auto [band, memo] = findMemo(r.templ(), QStringLiteral("htje"));
        QVERIFY(band >= 0);
        d.select(band, memo);
        const QRectF before = r.templ().bands[band].objects[memo].rect;

        // Three arrow keys are one step to undo; Shift+arrow sizes.
        auto *view = d.findChild<QGraphicsView *>(QStringLiteral("DesignView"));
        view->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
        // Three right arrows move x by 3, and Shift+Down adds 1 to the height. The arrows merge
        // into one undo step, so the stack holds 2.
        QCOMPARE(r.templ().bands[band].objects[memo].rect,
                 QRectF(before.x() + 3, before.y(), before.width(), before.height() + 1));
        QCOMPARE(d.undoStack()->count(), 2);

        d.setFormat(QStringLiteral("0.000"));
        d.setFrame(FrameLeft | FrameBottom);
        d.addBand(BandKind::ReportSummary);
        d.addField(QStringLiteral("RMDBDataSet1"), QStringLiteral("htbh"), d.selectedBand(), QPointF(4, 2));
        const Band &added = r.templ().bands[d.selectedBand()];
        QCOMPARE(added.kind, BandKind::ReportSummary);
        QCOMPARE(added.objects.back().text, QStringLiteral("[RMDBDataSet1.\"htbh\"]"));
        QCOMPARE(added.objects.back().rect.topLeft(), QPointF(4, 2));
        // The trailing " *" in the title marks unsaved changes.
        QVERIFY(d.windowTitle().endsWith(QStringLiteral(" *")));

        const Template edited = r.templ();
        while (d.undoStack()->canUndo())
            d.undoStack()->undo();
        QCOMPARE(r.templ(), original);
        while (d.undoStack()->canRedo())
            d.undoStack()->redo();
        QCOMPARE(r.templ(), edited);

        // The toolbar's undo takes back the last step: the field put on the new band.
        d.findChild<QAction *>(QStringLiteral("actUndo"))->trigger();
        QCOMPARE(r.templ().bands.size(), edited.bands.size());
        QVERIFY(std::none_of(r.templ().bands.begin(), r.templ().bands.end(), [](const Band &b) {
            return b.kind == BandKind::ReportSummary && !b.objects.empty() &&
                   b.objects.back().text == QLatin1String("[RMDBDataSet1.\"htbh\"]");
        }));
        // Marking the stack clean lets the designer close without asking about unsaved changes.
        d.undoStack()->setClean();
    }

    void mouseMovesAndSizesObjects()
    {
        Report r;
        r.newTemplate(QStringLiteral("x.rmf"));
        DesignerWindow d(r, {});
        d.resize(1000, 700);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.addBand(BandKind::MasterData);
        d.setBandHeight(0, 30);
        d.addObject(ObjectKind::Memo, 0, QPointF(10, 5));
        const QRectF start = r.templ().bands[0].objects[0].rect;
        auto *view = d.findChild<QGraphicsView *>(QStringLiteral("DesignView"));
        const QRectF item = d.objectRect(0, 0);
        const QPoint from = view->mapFromScene(item.center());
        // The drag distance in pixels is the view's scale times the dots in one millimetre. So 10
        // mm right and 5 mm down are converted to a screen offset, with a midway move so the view
        // sees a drag.
        const double pxPerMm = view->transform().m11() * mmToDots(1);
        const QPoint to = from + QPoint(qRound(10 * pxPerMm), qRound(5 * pxPerMm));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        // The four steps are the band, its height, the memo and the move, and the move lands only
        // after the release is handled.
        QTRY_COMPARE(d.undoStack()->count(), 4);
        const QRectF moved = r.templ().bands[0].objects[0].rect;
        // Half a millimetre is allowed for rounding the drag to whole pixels. Moving must not
        // change the size.
        QVERIFY2(std::abs(moved.x() - start.x() - 10) <= 0.5 && std::abs(moved.y() - start.y() - 5) <= 0.5,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
        QCOMPARE(moved.size(), start.size());
        d.undoStack()->setClean();
    }

    // The designer makes nothing its own loader refuses or cannot lay out.
    void bandsAndPicturesStayWithinWhatLoads()
    {
        // The local script takes the message boxes and file-dialog answers for this test.
        ui::Script script;
        QTemporaryDir dir;
        Report r;
        r.newTemplate(dir.filePath(QStringLiteral("x.rmf")));
        DesignerWindow d(r, {});
        d.resize(1000, 700);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.addBand(BandKind::PageHeader);

        // A band's foot dragged far below the page stops where the page's margin starts.
        auto *view = d.findChild<QGraphicsView *>(QStringLiteral("DesignView"));
        const QRectF band = d.bandRect(0);
        const QPoint from = view->mapFromScene(QPointF(band.center().x(), band.bottom()));
        const QPoint to = from + QPoint(0, 3000);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        // Neither dragging nor setting the height directly takes the band past 267.0.
        QTRY_COMPARE(r.templ().bands[0].height, 267.0);
        d.setBandHeight(0, 1000);
        QCOMPARE(r.templ().bands[0].height, 267.0);

        // A picture beyond the template's pixels is refused before it is read.
        auto picture = [&](int side) {
            // Each picture is a square one-bit image saved to disk. Its path is queued as the file
            // dialog's answer before the picture object is added.
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(side));
            QImage img(side, side, QImage::Format_Mono);
            img.fill(1);
            img.save(path);
            script.paths.enqueue(path);
            d.addObject(ObjectKind::Picture, 0, QPointF(2, 2));
            return path;
        };
        // 8001 × 8001 = 64,016,001 pixels, just above the 64 million named in the message. The
        // picture is refused with one box and no object is added.
        const QString huge = picture(8001);
        QCOMPARE(script.boxes.size(), 1);
        QCOMPARE(
            script.lastBox().text,
            QStringLiteral("图片“%1”放不下：一个报表最多 100 张图片，合计不超过 6400 万像素。").arg(huge));
        QVERIFY(r.templ().bands[0].objects.empty());
        // A 64 × 64 picture is accepted without any new box.
        picture(64);
        QCOMPARE(script.boxes.size(), 1);
        QCOMPARE(r.templ().bands[0].objects.size(), size_t(1));

        // The saved file must load back as the same template, and its picture must come through
        // preparing at its full 64 × 64.
        QVERIFY(d.save());
        QCOMPARE(Template::load(r.fileName()), r.templ());
        QVERIFY(r.prepare());
        QCOMPARE(r.prepared().pictures.at(0).size(), QSize(64, 64));
    }

    // Editing in a temporary copy keeps the shipped template unchanged. Sixty rows make the report
    // several pages long.
    void savedTemplateGivesSamePages()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("AllHtInfo.rmf"));
        QVERIFY(QFile::copy(Shipped + QStringLiteral("/AllHtInfo.rmf"), path));
        Rows rows = contracts(60);
        Report r;
        r.loadFromFile(path);
        r.bind(QStringLiteral("RMDBDataSet1"), &rows);
        {
            DesignerWindow d(r, {});
            const auto [band, memo] = findMemo(r.templ(), QStringLiteral("htmc"));
            d.select(band, memo);
            d.nudge(2, 0, false);
            d.setText(QStringLiteral("名称：[RMDBDataSet1.\"htmc\"]"));
            FontSpec f;
            f.family = QStringLiteral("黑体");
            f.size = 9;
            f.bold = true;
            d.setFont(f);
            d.setAlign(Qt::AlignRight | Qt::AlignVCenter);
            QVERIFY(d.save());
            QCOMPARE(d.undoStack()->isClean(), true);
        }
        // Saving leaves no other file beside the template.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("AllHtInfo.rmf")});
        const QString edited = pdfOf(r, dir.filePath(QStringLiteral("a.pdf")));
        QVERIFY(edited.contains(QStringLiteral("名称：供货合同")));
        Report again;
        again.loadFromFile(path);
        again.bind(QStringLiteral("RMDBDataSet1"), &rows);
        // A second report loaded from the saved file must match the edited template, the PDF text
        // and the page count.
        QCOMPARE(again.templ(), r.templ());
        QCOMPARE(pdfOf(again, dir.filePath(QStringLiteral("b.pdf"))), edited);
        QCOMPARE(again.prepared().pageCount(), r.prepared().pageCount());
    }

    void closingAsksAboutUnsavedChanges()
    {
        ui::Script script;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.rmf"));
        Report r;
        r.newTemplate(path);
        DesignerWindow d(r, {});
        d.show();
        d.addBand(BandKind::PageHeader);
        // Cancel keeps the window open with its changes. No closes it, discards the added band,
        // and writes no file.
        script.answers.enqueue(ui::Answer::Cancel);
        d.reject();
        QVERIFY(d.isVisible());
        QCOMPARE(script.lastBox().text, QStringLiteral("报表“t.rmf”已修改，是否保存？"));
        script.answers.enqueue(ui::Answer::No);
        d.reject();
        QVERIFY(!d.isVisible());
        QVERIFY(r.templ().bands.empty());
        QVERIFY(!QFile::exists(path));
    }

    void previewKeys()
    {
        Report r;
        // Eighty rows make at least three pages, so PageDown, PageUp, Home and End each move to a
        // different page.
        Rows rows = contracts(80);
        QVERIFY(prepareContractList(r, rows));
        const int last = r.prepared().pageCount() - 1;
        QVERIFY(last >= 2);
        PreviewWindow w(r, r.title());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Fit to width fills the page area once the window has its size.
        auto *view = w.findChild<QWidget *>(QStringLiteral("PageView"));
        const int area = view->parentWidget()->width();
        QVERIFY2(view->width() > area * 0.9 && view->width() <= area,
                 qPrintable(QStringLiteral("%1 of %2").arg(view->width()).arg(area)));
        struct Step {
            Qt::Key key;
            int page;
        };
        // PageDown stops at the last page and PageUp at the first. The page box shows the page
        // number counting from 1.
        const Step steps[] = {{Qt::Key_PageDown, 1},      {Qt::Key_End, last}, {Qt::Key_PageDown, last},
                              {Qt::Key_PageUp, last - 1}, {Qt::Key_Home, 0},   {Qt::Key_PageUp, 0}};
        for (const Step &s : steps) {
            QTest::keyClick(&w, s.key);
            QCOMPARE(w.currentPage(), s.page);
            QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("PageNo"))->value(), s.page + 1);
        }
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // A page setup in the preview lays the report out again, and its PDF takes that page; the
    // template stays as designed.
    void pageSetupLaysOutAgain_data()
    {
        // The shipped template is A4 landscape: the wide-margin and cancelled rows keep 842 × 595
        // points. Portrait holds more rows per page, so there are fewer pages (−1). A5 holds
        // fewer, so there are more (+1).
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("left"); // millimetres
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("pageSize"); // as pdfinfo gives it
        QTest::addColumn<int>("pageChange");   // sign of the change in pages
        // Taller pages hold more rows.
        QTest::newRow("portrait") << int(QPageSize::A4) << false << 15.0 << true << "595 x 842" << -1;
        QTest::newRow("wide left margin") << int(QPageSize::A4) << true << 40.0 << true << "842 x 595" << 0;
        QTest::newRow("A5") << int(QPageSize::A5) << true << 15.0 << true << "595 x 420" << 1;
        QTest::newRow("cancelled") << int(QPageSize::A4) << false << 40.0 << false << "842 x 595" << 0;
    }
    void pageSetupLaysOutAgain()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(double, left);
        QFETCH(bool, accept);
        QFETCH(QString, pageSize);
        QFETCH(int, pageChange);
        Report r;
        Rows rows = contracts(80);
        QVERIFY(prepareContractList(r, rows));
        const Template designed = r.templ();
        const int before = r.prepared().pageCount();
        PreviewWindow w(r, r.title());
        w.show();
        // The page-setup dialog is modal, so it is filled in and accepted or cancelled from the
        // whenModal hook.
        whenModal([&](QWidget *widget) {
            auto *dialog = qobject_cast<PageSetupDialog *>(widget);
            QVERIFY(dialog);
            auto *paperBox = dialog->findChild<QComboBox *>(QStringLiteral("PaperSize"));
            paperBox->setCurrentIndex(paperBox->findData(paper));
            dialog->findChild<QRadioButton *>(QLatin1String(landscape ? "Landscape" : "Portrait"))->click();
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("MarginLeft"))->setValue(left);
            dialog->findChild<QDialogButtonBox *>()
                ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        w.findChild<QAction *>(QStringLiteral("actPageSetup"))->trigger();
        QCOMPARE(r.templ(), designed);
        const int after = r.prepared().pageCount();
        // This compares only the sign of the change: greater gives 1, equal 0, less −1.
        QCOMPARE((after > before) - (after < before), pageChange);
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("PageNo"))->maximum(), after);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("setup.pdf"));
        // The second host callback answers the save-path question with the test's own PDF path.
        setHost({[](const QString &, const QString &) {},
                 [&](const QString &, const QString &, const QString &) { return pdf; }});
        w.savePdf();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        const QString facts = QString::fromUtf8(info.readAllStandardOutput());
        static const QRegularExpression pages(QStringLiteral(R"re(Pages:\s+(\d+))re"));
        static const QRegularExpression size(QStringLiteral(R"re(Page size:\s+(\S+ x \S+))re"));
        QCOMPARE(pages.match(facts).captured(1).toInt(), after);
        QCOMPARE(size.match(facts).captured(1), pageSize);
        // The first column's numbers start just inside the left margin.
        QProcess words;
        words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                  QStringLiteral("1"), pdf, QStringLiteral("-")});
        QVERIFY(words.waitForFinished(60000));
        static const QRegularExpression first(QStringLiteral(R"re(xMin="([\d.]+)"[^>]*>HT0001<)re"));
        const auto m = first.match(QString::fromUtf8(words.readAllStandardOutput()));
        QVERIFY(m.hasMatch());
        // The margin in millimetres is turned into points as mm × 72 / 25.4, so 40 mm gives about
        // 113.4. When the dialog is cancelled, the template's own left margin is expected.
        const double margin = (accept ? left : designed.margins.left()) * 72 / 25.4;
        QVERIFY2(m.captured(1).toDouble() > margin && m.captured(1).toDouble() < margin + 3,
                 qPrintable(m.captured(1)));
    }

    void designWindowItemsAndMessages()
    {
        // With nothing selected in the list, both Designer and Preview refuse with a message.
        // Escape then closes the window.
        MainFixture f;
        QStringList items;
        whenModal([&](QWidget *w) {
            auto *window = qobject_cast<Tfrmreportdesigner *>(w);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("报表设计"));
            QCOMPARE(window->Label1->text(), QStringLiteral("可设计的报表："));
            for (int i = 0; i < window->ListBox1->count(); ++i)
                items << window->ListBox1->item(i)->text();
            window->BtnDesigner->click();
            window->BtnPreview->click();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        f.main->findChild<QAction *>(QStringLiteral("Menu_Print_ModifyPrintPage"))->trigger();
        QCOMPARE(items, (QStringList{"当前合同详单", "当前合同及收付款记录", "当前合同及执行情况",
                                     "当前合同及变更情况", "当前合同及违约情况", "当前合同及索赔情况",
                                     "合同资料列表", "合同样式一", "合同样式二"}));
        QCOMPARE(f.env.script.boxes.size(), 2);
        QCOMPARE(f.env.script.boxes[0].text, QStringLiteral("请在列表内选择要设计的报表！"));
        QCOMPARE(f.env.script.boxes[0].caption, QStringLiteral("提醒"));
        QCOMPARE(f.env.script.boxes[1].text, QStringLiteral("请在列表内选择要预览的报表！"));
    }

    void designerPreviewAndEmptyList_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("contract details") << 0 << "表格内没有要预览的当前合同信息！";
        QTest::newRow("contract list") << 6 << "表格内没有可打印的合同信息！";
    }
    void designerPreviewAndEmptyList()
    {
        QFETCH(int, item);
        QFETCH(QString, message);
        // With no contract, printing refuses with a message before the removed template is looked
        // for, so no missing-template box appears.
        MainFixture f(false);
        QFile::remove(f.report(QString::fromUtf8(ContractPrints[item].name)));
        f.main->Prints->print(item, true);
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.env.script.lastBox().text, message);
        QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("提示"));
    }

    // A missing template is a new empty one of its own name: saving it cannot overwrite
    // the template loaded before.
    void missingTemplateStartsNew_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("design") << false;
        QTest::newRow("preview") << true;
    }
    void missingTemplateStartsNew()
    {
        QFETCH(bool, preview);
        MainFixture f;
        // The details template's bytes are kept to check later that saving the new template does
        // not overwrite it.
        const QByteArray details = contents(f.report(QStringLiteral("CurrentHt")));
        QVERIFY(QFile::remove(f.report(QStringLiteral("Htys1"))));
        // The details were printed last: the report holds their template.
        whenModal([](QWidget *w) { w->close(); });
        f.main->Menu_Print_CurrentHtinfoClick();
        QCOMPARE(f.main->Prints->RMReport1.fileName(), f.report(QStringLiteral("CurrentHt")));

        bool opened = false;
        whenModal([&](QWidget *w) {
            auto *window = qobject_cast<Tfrmreportdesigner *>(w);
            QVERIFY(window);
            // Row 7 of the list is 合同样式一, whose template file, Htys1, was deleted.
            window->ListBox1->setCurrentRow(7);
            whenModal([&](QWidget *inner) {
                opened = true;
                // Only the design button opens a DesignerWindow, which gets an empty template
                // under the missing name and saves it. In preview mode the modal window is just
                // closed.
                if (auto *d = qobject_cast<DesignerWindow *>(inner)) {
                    QVERIFY(d->templ().bands.empty());
                    QVERIFY(d->windowTitle().contains(QStringLiteral("Htys1.rmf")));
                    d->addBand(BandKind::ReportTitle);
                    d->addObject(ObjectKind::Memo, 0, QPointF(0, 0));
                    d->setText(QStringLiteral("合同样式一（新）"));
                    QVERIFY(d->save());
                }
                inner->close();
            });
            (preview ? window->BtnPreview : window->BtnDesigner)->click();
            window->close();
        });
        f.main->findChild<QAction *>(QStringLiteral("Menu_Print_ModifyPrintPage"))->trigger();
        QVERIFY(opened);
        QCOMPARE(f.env.script.boxes.size(), 1);
        QCOMPARE(f.env.script.lastBox().text,
                 QStringLiteral("报表文件“Htys1.rmf”不存在，现为它新建一个空白报表。"));
        QCOMPARE(f.main->Prints->RMReport1.fileName(), f.report(QStringLiteral("Htys1")));
        // The new template has bands only once the designer has saved it, so it stays empty after
        // a preview. Its file exists only in design mode.
        QVERIFY(f.main->Prints->RMReport1.templ().bands.empty() == preview);
        QCOMPARE(contents(f.report(QStringLiteral("CurrentHt"))), details);
        QCOMPARE(QFile::exists(f.report(QStringLiteral("Htys1"))), !preview);
    }

    void designerOpensWithTheLinksFields()
    {
        MainFixture f;
        // The designer lists its three datasets in the field tree, and the first one includes
        // htje. The template is loaded, not empty, and no box comes up.
        whenModal([](QWidget *w) {
            auto *d = qobject_cast<DesignerWindow *>(w);
            QVERIFY(d);
            auto *list = d->findChild<QTreeWidget *>(QStringLiteral("FieldList"));
            QStringList links;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                links << list->topLevelItem(i)->text(0);
            QCOMPARE(links, (QStringList{"RMDBDataSet1", "RMDBDataSet2", "baseset"}));
            bool htje = false;
            for (int i = 0; i < list->topLevelItem(0)->childCount(); ++i)
                htje |= list->topLevelItem(0)->child(i)->text(0) == QLatin1String("htje");
            QVERIFY(htje);
            QVERIFY(!d->templ().bands.empty());
            d->close();
        });
        f.main->Prints->design(1);
        QVERIFY(f.env.script.boxes.isEmpty());
    }
};

QTEST_MAIN(TestReportDesign)
#include "tst_reportdesign.moc"
