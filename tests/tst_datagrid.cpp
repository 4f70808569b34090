// The grid every list uses: footer, selection, sorting by titles, moved columns.

#include "testenv.h"

#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "platform/widgets/elidedlabel.h"
#include "platform/widgets/figurefit.h"

#include "gridcells.h"
#include "paintedtext.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QToolTip>

namespace
{

// Each test builds its own fixture. It opens the data module, seeds three contract rows, loads
// them through DM->FDQuery1 and shows a grid with four bound columns, a count footer under column
// 0 and a sum footer under column 2.
struct GridFixture {
    TestEnv env;
    Query *query = nullptr;
    DataGrid grid;

    GridFixture()
    {
        env.openDataModule();
        // The amounts 10.5, 2 and 0.25 sum to 12.75. A and C share a name so that sorting has a
        // tie to break. The archive flags 1, 0 and null feed the check column.
        env.exec(
            QStringLiteral("insert into pactinfo (htbh, htmc, htje, htsfgd) values ('A', '乙', 10.5, 1), "
                           "('B', '甲', 2, 0), ('C', '乙', 0.25, null)"));
        query = DM->FDQuery1;
        // Ordering by id keeps the rows as A, B, C, which every row number in the tests relies on.
        query->setSql({QStringLiteral("select htbh, htmc, htje, htsfgd from pactinfo order by id")});
        query->open();
        grid.setDataSet(query);
        // The amount column is centred and formatted as ###0.00. The fourth binding ends in true,
        // and titlesSortWithMarkers reads that column back as check states with no text.
        grid.setColumns(
            {{QStringLiteral("htbh"), QStringLiteral("编号")},
             {QStringLiteral("htmc"), QStringLiteral("名称")},
             {QStringLiteral("htje"), QStringLiteral("金额"), Qt::AlignCenter, QStringLiteral("###0.00")},
             {QStringLiteral("htsfgd"), QStringLiteral("归档"), Qt::AlignCenter, {}, true}});
        // The count footer wraps its figure in a prefix and a suffix, so three rows read "共3条记录".
        grid.setFooter(0, {DataGrid::Footer::Count, QStringLiteral("共"), QStringLiteral("条记录")});
        grid.setFooter(2, {DataGrid::Footer::Sum});
        // The grid is sized and shown so that visualRect, mouse clicks and tool tips have real
        // geometry to work with.
        grid.resize(600, 300);
        grid.show();
    }
    // Changes rows behind the grid and reloads them.
    void exec(const QString &sql)
    {
        env.exec(sql);
        // env.exec writes to the database directly, so the query must reload before the grid and
        // its footers can reflect the write.
        query->refresh();
    }
    // Returns the column-0 text of each model row in display order, which is how the sorting tests
    // read the current row order.
    QStringList order()
    {
        QStringList values;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            values << grid.model()->index(row, 0).data().toString();
        return values;
    }
};

} // namespace

// Each slot ending in _data supplies rows that QTest runs through the slot of the same name
// without the suffix.
class TestDataGrid : public QObject
{
    Q_OBJECT
private slots:
    void footerFollowsEveryChange();
    void selectionOfSeveralRows();
    void titlesSortWithMarkers();
    void movedColumnsKeepTheirBinding();
    void amountsRoundTripThroughDatabaseAndGrid_data();
    void amountsRoundTripThroughDatabaseAndGrid();
    void footerSumPastOneAmountIsExact();
    void deleteKeepsCurrentRowHighlighted_data();
    void deleteKeepsCurrentRowHighlighted();
    void widthsScaleToTheGridFont();
    void cutTextShowsInToolTip();
    void longStoredTextIsLaidOutOnlyAsFarAsItShows();
    void cutFooterShowsWholeInToolTip();
    void figuresShowWholeOrNotAtAll_data();
    void figuresShowWholeOrNotAtAll();
    void cellsKeepWhatTheyPaint_data();
    void cellsKeepWhatTheyPaint();
    void textAroundAFigureGivesWayFirst_data();
    void textAroundAFigureGivesWayFirst();
    void labelShowsAFigureWholeOrNotAtAll();
    void rowNumbersFitTheirColumn_data();
    void rowNumbersFitTheirColumn();
    void footerStripOnlyWithFooters();
    void keysOpenThePopupMenu_data();
    void keysOpenThePopupMenu();
};

void TestDataGrid::footerFollowsEveryChange()
{
    GridFixture f;
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共3条记录"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("12.75"));
    QCOMPARE(f.grid.footerText(1), QString());
    // The appended row D is posted at the end and becomes current, which is why the view's current
    // row is 3 afterwards.
    f.query->append();
    f.query->field(QStringLiteral("htbh")).setAsString(QStringLiteral("D"));
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(QStringLiteral("100.005")));
    f.query->post();
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共4条记录"));
    // The sum is 12.75 + 100.005 = 112.755, shown with two decimals as 112.76.
    QCOMPARE(f.grid.footerText(2), QStringLiteral("112.76"));
    QCOMPARE(f.grid.view()->currentIndex().row(), 3);
    f.query->first();
    // Removing A gives 112.755 − 10.5 = 102.255, shown as 102.26. The current row stays at index
    // 0, which now holds B.
    f.query->remove();
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共3条记录"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("102.26"));
    QCOMPARE(f.grid.view()->currentIndex().row(), 0);
    QCOMPARE(f.query->field(QStringLiteral("htbh")).asString(), QStringLiteral("B"));

    // The sum is kept between repaints, so every kind of change must renew it.
    f.query->edit();
    // Raising B from 2 to 3 gives 102.255 + 1 = 103.255, shown as 103.26.
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(QStringLiteral("3")));
    f.query->post();
    QCOMPARE(f.grid.footerText(2), QStringLiteral("103.26"));
    // This write bypasses the query, so only the refresh below makes the footer see C change from
    // 0.25 to 1, giving 104.005, shown as 104.01.
    f.env.exec(QStringLiteral("update pactinfo set htje=1 where htbh='C'"));
    f.query->refresh();
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
    {
        // Inside the transaction the current row B, worth 3, is removed, giving 101.005, shown as
        // 101.01. The check after the block expects 104.01 again, so leaving the scope must bring
        // the removal back into the sum.
        Transaction t(*DM->FDCon1);
        f.query->remove();
        QCOMPARE(f.grid.footerText(2), QStringLiteral("101.01"));
    }
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
    // Changing a footer's kind must recompute it at once: Count gives 3 and switching back to Sum
    // gives 104.01.
    f.grid.setFooter(2, {DataGrid::Footer::Count});
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3"));
    f.grid.setFooter(2, {DataGrid::Footer::Sum});
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
}

void TestDataGrid::selectionOfSeveralRows()
{
    GridFixture f;
    QTableView *view = f.grid.view();
    // The cell centres of rows 0 and 2 are the click targets.
    const QRect first = view->visualRect(f.grid.model()->index(0, 0));
    const QRect last = view->visualRect(f.grid.model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(f.grid.selectedRows(), QList<int>{0});
    // Shift extends the selection from the anchor at row 0 through row 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    QCOMPARE(f.grid.selectedRows(), (QList<int>{0, 1, 2}));
    // Ctrl toggles row 1 out of the selection and leaves rows 0 and 2 selected.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(f.grid.model()->index(1, 0)).center());
    QCOMPARE(f.grid.selectedRows(), (QList<int>{0, 2}));
    QCOMPARE(f.query->recNo(), 1); // the current row follows the click
}

void TestDataGrid::titlesSortWithMarkers()
{
    GridFixture f;
    QHeaderView *header = f.grid.view()->horizontalHeader();
    // The click lands 5 pixels into the title of section 1, the name column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // B's name sorts before the name that A and C share, and the tie keeps A ahead of C. The title
    // gains a single ascending marker with no key number.
    QCOMPARE(f.order(), (QStringList{"B", "A", "C"}));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称 ▲"));
    // Ctrl adds a second key: equal names ordered by amount.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(f.order(), (QStringList{"B", "C", "A"}));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称 ▲1"));
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额 ▲2"));
    // A second Ctrl-click on the same title flips that key to descending, so A's 10.5 goes ahead
    // of C's 0.25.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(f.order(), (QStringList{"B", "A", "C"}));
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额 ▼2"));
    // Row 0 is B, with flag 0, and row 1 is A, with flag 1. The check column returns a check state
    // and an empty display text.
    QCOMPARE(f.grid.model()->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.grid.model()->index(1, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(f.grid.model()->index(1, 3).data().toString(), QString());
}

void TestDataGrid::movedColumnsKeepTheirBinding()
{
    GridFixture f;
    QHeaderView *header = f.grid.view()->horizontalHeader();
    // Moving section 2 to the front gives the visual order 2, 0, 1, 3. So visual slot 0 holds
    // logical column 2, and logical column 0 now sits at visual slot 1.
    header->moveSection(2, 0);
    QCOMPARE(f.grid.logicalIndex(0), 2);
    QCOMPARE(f.grid.visualIndex(0), 1);
    QCOMPARE(f.grid.footerText(2), QStringLiteral("12.75")); // the footer moves with its column
    // Hiding and resetting are addressed by logical index. resetColumnOrder puts logical 0 back at
    // visual slot 0.
    f.grid.setColumnHidden(2, true);
    QVERIFY(f.grid.isColumnHidden(2));
    f.grid.resetColumnOrder();
    QCOMPARE(f.grid.logicalIndex(0), 0);
}

void TestDataGrid::amountsRoundTripThroughDatabaseAndGrid_data()
{
    // Each row pairs an amount as typed with the text the grid must show for it under the ###0.00
    // format.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fifteen digits with cents") << "9999999999999.99"
                                               << "9999999999999.99";
    QTest::newRow("negative, with cents") << "-9999999999999.99"
                                          << "-9999999999999.99";
    QTest::newRow("fifteen digits") << "8765432109876.54"
                                    << "8765432109876.54";
    QTest::newRow("largest whole") << "99999999999999"
                                   << "99999999999999.00";
    QTest::newRow("largest whole, negative") << "-99999999999999"
                                             << "-99999999999999.00";
    QTest::newRow("fourteen whole digits and a tenth") << "99999999999999.9"
                                                       << "99999999999999.90";
    // Extra decimals are cut to two in the display: .2345 shows as .23, and 0.0001 shows as 0.00.
    QTest::newRow("four decimals") << "12345678901.2345"
                                   << "12345678901.23";
    QTest::newRow("smallest") << "0.0001"
                              << "0.00";
}

void TestDataGrid::amountsRoundTripThroughDatabaseAndGrid()
{
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    GridFixture f;
    // The new row D is posted after A, B and C, so it appears as model row 3.
    f.query->append();
    f.query->field(QStringLiteral("htbh")).setAsString(QStringLiteral("D"));
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(amount));
    f.query->post();
    // Parsing and then reading back the shortest string must reproduce the typed amount exactly,
    // with no binary rounding.
    QCOMPARE(f.query->field(QStringLiteral("htje")).asCurrency().toShortestString(), amount);
    QCOMPARE(f.grid.model()->index(3, 2).data().toString(), shown);

    // The file holds the engine's number for the decimal text, compared as a number.
    Query check(DM->FDCon1);
    check.setSql(
        {QStringLiteral("select typeof(htje) as t from pactinfo where htbh='D' and htje=") + amount});
    check.open();
    QCOMPARE(check.recordCount(), 1);
    QVERIFY(check.field(QStringLiteral("t")).asString() != QStringLiteral("text"));

    // An edited row holds a number like the rows read from the file, so title sorts place it.
    f.query->first();
    f.query->edit();
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(amount));
    f.query->post();
    QVERIFY(f.query->cell(0, 2).typeId() != QMetaType::QString);
    QCOMPARE(f.grid.model()->index(0, 2).data().toString(), shown);
    // Row 0 is put back to its seeded 10.5 so that, after the reload, the footer is exactly the
    // amount plus 12.75.
    f.query->first();
    f.query->edit();
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(QStringLiteral("10.5")));
    f.query->post();

    // Reloading from the database proves the amount survives storage: the last row is D, read back
    // with the same text and display.
    f.query->refresh();
    f.query->last();
    QCOMPARE(f.query->field(QStringLiteral("htje")).asCurrency().toShortestString(), amount);
    QCOMPARE(f.grid.model()->index(3, 2).data().toString(), shown);
    QCOMPARE(f.grid.footerText(2),
             (*Currency::parse(amount) + *Currency::parse(QStringLiteral("12.75"))).format());
}

void TestDataGrid::footerSumPastOneAmountIsExact()
{
    GridFixture f;
    // Each fits in the units; their sum does not, and is shown whole, never wrapped around.
    f.env.exec(QStringLiteral("update pactinfo set htje=900000000000000"));
    f.query->refresh();
    QCOMPARE(f.grid.model()->index(0, 2).data().toString(), QStringLiteral("900000000000000.00"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2700000000000000.00"));
}

void TestDataGrid::deleteKeepsCurrentRowHighlighted_data()
{
    // removed is the clicked row that is deleted; current is the row that must then be current and
    // selected, along with its htbh.
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("htbh");
    QTest::newRow("first") << 0 << 0 << "B";
    QTest::newRow("middle") << 1 << 1 << "C";
    // Deleting the last row moves the current row back to the new last row, 1, which holds B.
    // Deleting row 0 or 1 leaves the next row in the same slot.
    QTest::newRow("last") << 2 << 1 << "B";
}

void TestDataGrid::deleteKeepsCurrentRowHighlighted()
{
    QFETCH(int, removed);
    GridFixture f;
    QTableView *view = f.grid.view();
    // Clicking a cell of the row both selects it and makes it the query's current record, which
    // remove then deletes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(f.grid.model()->index(removed, 1)).center());
    QCOMPARE(f.grid.selectedRows(), QList<int>{removed});
    f.query->remove();
    QFETCH(int, current);
    QCOMPARE(f.query->recNo(), current);
    QCOMPARE(view->currentIndex().row(), current);
    QCOMPARE(f.grid.selectedRows(), QList<int>{current});
    QVERIFY(view->selectionModel()->isRowSelected(current));
    QTEST(f.query->field(QStringLiteral("htbh")).asString(), "htbh");
}

void TestDataGrid::widthsScaleToTheGridFont()
{
    GridFixture f;
    const QFontMetrics metrics(f.grid.view()->font());
    // The test only requires the scale to be at least 1, to give 6 units at least the advance of a
    // '0', and to give 12 units at least the advance of one CJK character.
    const double scale = DataGrid::widthScale(f.grid.view()->font());
    QVERIFY(scale >= 1.0);
    const QFontMetricsF exact(f.grid.view()->font());
    QVERIFY(6 * scale >= exact.horizontalAdvance(QLatin1Char('0')));
    QVERIFY(12 * scale >= exact.horizontalAdvance(QChar(0x4E2D)));

    // The narrowest widths the forms give dates and amounts hold them in this font too.
    f.exec(QStringLiteral("update pactinfo set htbh='2026-12-28', htmc='1234567.89' where htbh='A'"));
    // setColumnWidth takes units that the grid multiplies by its scale; the pixel width is read
    // back from the view.
    f.grid.setColumnWidth(0, 66);
    f.grid.setColumnWidth(1, 70);
    QVERIFY(!f.grid.isCellTextCut(0, 0));
    QVERIFY(!f.grid.isCellTextCut(0, 1));
    QVERIFY(f.grid.view()->columnWidth(0) >= metrics.horizontalAdvance(QStringLiteral("2026-12-28")));
    // Widths read back in the units they were given in, so a stored layout is saved unchanged.
    QCOMPARE(f.grid.columnWidth(0), 66);
    QCOMPARE(f.grid.columnWidth(1), 70);
    // Doubling the view's pixel width reads back as 132 units, so the conversion goes both ways
    // through the same scale.
    f.grid.view()->setColumnWidth(0, f.grid.view()->columnWidth(0) * 2);
    QCOMPARE(f.grid.columnWidth(0), 132);
}

void TestDataGrid::cutTextShowsInToolTip()
{
    GridFixture f;
    const QString name = QStringLiteral("某某市第一人民医院门诊综合楼装修改造工程施工合同");
    f.exec(QStringLiteral("update pactinfo set htmc='%1' where htbh='A'").arg(name));
    // At 60 units A's long name is cut, while B's one-character name still fits.
    f.grid.setColumnWidth(1, 60);
    QVERIFY(f.grid.isCellTextCut(0, 1));
    QVERIFY(!f.grid.isCellTextCut(1, 1));
    QTableView *view = f.grid.view();
    const QPoint at = view->visualRect(f.grid.model()->index(0, 1)).center();
    // The help event goes to the viewport at the cell's centre, the same path a hovering mouse
    // takes.
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    QCOMPARE(QToolTip::text(), name);
    QToolTip::hideText();
}

// A restored text of 100,000 characters: a cell and its tip lay out its first 2,000, which
// are more than any screen shows.
void TestDataGrid::longStoredTextIsLaidOutOnlyAsFarAsItShows()
{
    GridFixture f;
    // Both rows start with the same 2,000 characters. Only A continues, with 98,000 other
    // characters, for 100,000 in all.
    const QString shown(2000, QChar(0x5408));
    f.exec(QStringLiteral("update pactinfo set htmc='%1' where htbh='A'")
               .arg(shown + QString(98000, QChar(0x540C))));
    f.exec(QStringLiteral("update pactinfo set htmc='%1' where htbh='B'").arg(shown));
    QTableView *view = f.grid.view();
    QStyleOptionViewItem option;
    option.initFrom(view);
    const auto hint = [&](int row) {
        return view->itemDelegate()->sizeHint(option, f.grid.model()->index(row, 1)).width();
    };
    // Equal size hints show that the delegate measures only the first 2,000 characters of A's
    // text.
    QCOMPARE(hint(0), hint(1));
    f.grid.setColumnWidth(1, 60);
    const QPoint at = view->visualRect(f.grid.model()->index(0, 1)).center();
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    // The tool tip also holds just those 2,000 characters, not the whole stored text.
    QCOMPARE(QToolTip::text(), shown);
    QToolTip::hideText();
}

void TestDataGrid::cutFooterShowsWholeInToolTip()
{
    GridFixture f;
    f.exec(QStringLiteral("update pactinfo set htje=12345731971214.4 where htbh='A'"));
    // The sum is 12345731971214.4 + 2 + 0.25 = 12345731971216.65.
    const QString sum = QStringLiteral("12345731971216.65");
    QCOMPARE(f.grid.footerText(2), sum);
    auto *footer = f.grid.findChild<QWidget *>(QStringLiteral("footer"));
    QVERIFY(footer);
    // Aims a help event at the middle of column 2 in the footer strip, offset by the row-number
    // column and the frame. Returns the tip shown, or empty if none appears.
    auto toolTipAt = [&] {
        QTableView *view = f.grid.view();
        QHeaderView *header = view->horizontalHeader();
        const QPoint at(view->verticalHeader()->width() + view->frameWidth() +
                            header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                        footer->height() / 2);
        QToolTip::hideText();
        // A tip still up from an earlier step would be read as this one. If it will not close, a
        // marker text is returned so the comparison fails with a visible reason.
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("<an earlier tool tip stays up>");
        QHelpEvent help(QEvent::ToolTip, at, footer->mapToGlobal(at));
        QApplication::sendEvent(footer, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // At 70 units the 17-character sum is cut, so its whole text must appear in the tip.
    f.grid.setColumnWidth(2, 70);
    QVERIFY(f.grid.isFooterTextCut(2));
    QCOMPARE(toolTipAt(), sum);
    // Wide enough: shown whole, no tool tip.
    f.grid.setColumnWidth(2, 200);
    QVERIFY(!f.grid.isFooterTextCut(2));
    QCOMPARE(toolTipAt(), QString());
    QVERIFY(!f.grid.isFooterTextCut(1)); // no footer there
    QToolTip::hideText();
}

// Amounts of 14 digits and totals past 10^17 in columns of the widths the lists give amounts:
// each cell and footer draws its figure whole, within its column, or only "#" with the whole
// in its tool tip. Read from what the grid paints, no drawn text is a part of a figure.
void TestDataGrid::figuresShowWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariantList>("amounts");
    // The fourteen-digit amounts go in as doubles, while the larger ones go in as strings so their
    // digits reach the query unchanged.
    const QVariantList fourteenDigits{99999999999999.9, 12345678901234.5, 0.25};
    const QVariantList pastOneAmount{QStringLiteral("999999999999999999.99"),
                                     QStringLiteral("100000001246902.57"), QStringLiteral("-3.5")};
    // Each amount set is tried at the widths 80, 85 and 90, plus one wide width where everything
    // fits.
    for (int width : {80, 85, 90}) {
        QTest::addRow("14 digits at %d", width) << width << fourteenDigits;
        QTest::addRow("totals past 10^17 at %d", width) << width << pastOneAmount;
    }
    QTest::newRow("wide enough") << 200 << pastOneAmount;
}

void TestDataGrid::figuresShowWholeOrNotAtAll()
{
    QFETCH(int, width);
    QFETCH(QVariantList, amounts);
    GridFixture f;
    QStringList selects;
    // One select per amount is joined by union all. Each row gets a letter from A upward, its
    // amount bound as :vN, and the same n value in the count column.
    for (int i = 0; i < amounts.size(); ++i)
        selects
            << QStringLiteral("select '%1' as htbh, :v%2 as je, 20261228 as n").arg(QChar(u'A' + i)).arg(i);
    f.query->setSql({selects.join(QStringLiteral(" union all "))});
    for (int i = 0; i < amounts.size(); ++i)
        f.query->bindValue(QStringLiteral("v%1").arg(i), amounts[i]);
    f.query->open();
    f.grid.setColumns(
        {{QStringLiteral("htbh"), QStringLiteral("编号")},
         {QStringLiteral("je"), QStringLiteral("金额"), Qt::AlignCenter, QStringLiteral("###0.00")},
         ColumnBinding::of(ColumnBinding::Count, QStringLiteral("n"), QStringLiteral("数"),
                           Qt::AlignLeft | Qt::AlignVCenter)});
    // The fixture's footers are replaced: a label under column 0, a sum under the amounts and a
    // count under the count column.
    f.grid.clearFooters();
    f.grid.setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合计：")});
    f.grid.setFooter(1, {DataGrid::Footer::Sum, {}, {}, Qt::AlignCenter});
    f.grid.setFooter(2, {DataGrid::Footer::Count, {}, {}, Qt::AlignCenter});
    f.grid.setColumnWidth(1, width);
    // The count column is held at 30 units, which the test expects to be too narrow for its figure
    // unless the grid is wide.
    f.grid.setColumnWidth(2, 30);
    // The grid is made 20 pixels wider than all its columns, so none is clipped by the viewport.
    f.grid.resize(f.grid.widthForAllColumns() + 20, 200);
    QCoreApplication::processEvents();

    const QFontMetrics cellFont(f.grid.view()->font());
    const QFontMetrics footerFont(f.grid.findChild<QWidget *>(QStringLiteral("footer"))->font());
    QStringList figures{f.grid.footerText(1), f.grid.footerText(2)};
    // A figure is either shown whole, uncut and within its column's pixel width, or it is marked
    // as cut and drawn only as '#' characters.
    auto check = [&](const QString &shown, const QString &whole, const QFontMetrics &metrics, int column,
                     bool cut) {
        if (shown == whole) {
            QVERIFY2(!cut && metrics.horizontalAdvance(shown) <= f.grid.view()->columnWidth(column),
                     qPrintable(whole));
        } else {
            QVERIFY2(cut, qPrintable(whole));
            QCOMPARE(shown, QString(shown.size(), QLatin1Char('#')));
        }
    };
    for (int row = 0; row < amounts.size(); ++row) {
        const QString whole = f.grid.model()->index(row, 1).data().toString();
        // The cell text must equal decimal::format of the amount's wideUnits, so strings and
        // doubles both display through the same conversion.
        QCOMPARE(whole, decimal::format(*decimal::wideUnits(amounts[row]), QStringLiteral("###0.00")));
        // Every whole figure the grid may legitimately paint is gathered here, to check the
        // painted texts against below.
        figures << whole << f.grid.model()->index(row, 2).data().toString();
        check(f.grid.shownCellText(row, 1), whole, cellFont, 1, f.grid.isCellTextCut(row, 1));
        check(f.grid.shownCellText(row, 2), figures.last(), cellFont, 2, f.grid.isCellTextCut(row, 2));
    }
    for (int column : {1, 2})
        check(f.grid.shownFooterText(column), f.grid.footerText(column), footerFont, column,
              f.grid.isFooterTextCut(column));
    if (width == 200)
        QCOMPARE(f.grid.shownFooterText(1), f.grid.footerText(1));
    else
        QCOMPARE(f.grid.shownCellText(0, 2), QString(f.grid.shownCellText(0, 2).size(), QLatin1Char('#')));

    // paintedCellFaults must report no fault for this layout.
    const QStringList faults = paintedCellFaults(&f.grid);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    for (int row = 1; row <= amounts.size(); ++row)
        figures << QString::number(row); // the row numbers
    // Any painted string that contains a digit must be exactly one of the collected whole figures,
    // so no clipped fragment of a number is drawn.
    for (const PaintedText &painted : paintedTexts(&f.grid)) {
        if (!std::any_of(painted.text.cbegin(), painted.text.cend(), [](QChar c) { return c.isDigit(); }))
            continue;
        QVERIFY2(figures.contains(painted.text), qPrintable(painted.text));
    }
    // A double click on the column's edge widens it to every figure it holds, footer included.
    if (width != 200) {
        QHeaderView *header = f.grid.view()->horizontalHeader();
        for (int column : {1, 2}) {
            // Emitting the header signal directly triggers the same fit that a double click on the
            // section's edge does.
            emit header->sectionHandleDoubleClicked(column);
            QCOMPARE(f.grid.shownFooterText(column), f.grid.footerText(column));
            for (int row = 0; row < amounts.size(); ++row)
                QCOMPARE(f.grid.shownCellText(row, column),
                         f.grid.model()->index(row, column).data().toString());
        }
    }
}

// A column of each role, at every width from its fitted one down by a few pixels: each cell is
// held to what the view paints (its rectangle less the grid line, the style's text margins, text
// laid out in fractions of a pixel). Numbers that only look like figures are texts by their role.
void TestDataGrid::cellsKeepWhatTheyPaint_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("values");
    // Role values are stored as int in the test data and turned back into ColumnBinding::Role when
    // the columns are set.
    const int amount = ColumnBinding::Amount, text = ColumnBinding::Text;
    QTest::newRow("negative amounts")
        << amount << QStringList{"-99999999966.5", "-9999999996.25", "-99999999999999.9"};
    QTest::newRow("amounts of every digit")
        << amount << QStringList{"11111111111111.11", "44444444444444.44", "77777777777777.77"};
    QTest::newRow("dates") << int(ColumnBinding::Date) << QStringList{"2026-12-28", "1999-01-01"};
    QTest::newRow("counts") << int(ColumnBinding::Count) << QStringList{"20261228", "7"};
    QTest::newRow("record numbers") << text << QStringList{"2024-0001", "2024-0002-01", "HT-2024-0001"};
    QTest::newRow("bank accounts") << text << QStringList{"6222021234567890123", "6222 0212 3456 7890"};
    QTest::newRow("telephone numbers") << text << QStringList{"010-12345678", "+86 755 8888 6666"};
    QTest::newRow("line breaks") << text << QStringList{"第一行\n第二行", "2024-0001\n2024-0002"};
}

void TestDataGrid::cellsKeepWhatTheyPaint()
{
    QFETCH(int, role);
    QFETCH(QStringList, values);
    GridFixture f;
    QStringList selects;
    for (int i = 0; i < values.size(); ++i)
        selects << QStringLiteral("select :v%1 as v").arg(i);
    f.query->setSql({selects.join(QStringLiteral(" union all "))});
    for (int i = 0; i < values.size(); ++i)
        f.query->bindValue(QStringLiteral("v%1").arg(i), values[i]);
    f.query->open();
    f.grid.setColumns({ColumnBinding::of(ColumnBinding::Role(role), QStringLiteral("v"), QStringLiteral("值"),
                                         Qt::AlignCenter)});
    f.grid.clearFooters();
    QTableView *view = f.grid.view();
    // Fitting column 0 gives the width from which the loop narrows one pixel at a time.
    emit view->horizontalHeader()->sectionHandleDoubleClicked(0);
    const int fitted = view->columnWidth(0);
    // Each width from the fitted one down to 6 pixels less must paint without faults.
    for (int narrower = 0; narrower <= 6; ++narrower) {
        view->setColumnWidth(0, fitted - narrower);
        const QStringList faults = paintedCellFaults(&f.grid);
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(
                QStringLiteral("%1 pixels narrower than fitted:\n%2").arg(narrower).arg(faults.join('\n'))));
        // Fitted, every cell of one line shows whole, one of several lines its first and its tool
        // tip; a text that only looks like a figure is never "###".
        for (int row = 0; row < values.size(); ++row) {
            // At the fitted width a cell is reported cut exactly when its value has a line break.
            QVERIFY(narrower > 0 || f.grid.isCellTextCut(row, 0) == values[row].contains('\n'));
            if (role == ColumnBinding::Text)
                QCOMPARE(f.grid.shownCellText(row, 0),
                         QString(values[row]).replace('\n', QChar::LineSeparator));
        }
    }
    // Six pixels under the fitted width, at least one value must be reported cut.
    bool cut = false;
    for (int row = 0; row < values.size(); ++row)
        cut = cut || f.grid.isCellTextCut(row, 0);
    QVERIFY(cut);
}

// Each case: label, figure, suffix, a text as wide as the cell, and what it shows ("#": only "#").
void TestDataGrid::textAroundAFigureGivesWayFirst_data()
{
    // The parts are: label, figure, suffix, the text whose advance sets the width, and the
    // expected result, where "#" accepts any non-empty run of '#'.
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("fits") << QStringList{"记录数合计：", "12", "", "记录数合计：12", "记录数合计：12"};
    QTest::newRow("label shortened") << QStringList{"记录数合计：", "12", "", "记录数…12", "记录数…12"};
    QTest::newRow("label gone") << QStringList{"记录数合计：", "1234", "", "1234", "1234"};
    QTest::newRow("figure too wide") << QStringList{"共", "12345", "条", "1234", "#"};
    QTest::newRow("amount too wide") << QStringList{"", "99999999999999.90", "", "99999999999999", "#"};
    QTest::newRow("date too wide") << QStringList{"", "2026-12-28", "", "2026-12", "#"};
    QTest::newRow("text shortened at its end")
        << QStringList{"合同名称很长的合同", "", "", "合同名称…", "合同名称…"};
}

void TestDataGrid::textAroundAFigureGivesWayFirst()
{
    QFETCH(QStringList, parts);
    const QFont font = QApplication::font();
    // The extra half pixel makes parts[3] fit exactly, while anything wider does not fit.
    const qreal width = fit::advance(font, parts[3]) + 0.5;
    // Whatever fit::shown returns must fit within the width, as the next check requires.
    const QString result = fit::shown(font, parts[0], parts[1], parts[2], width);
    QVERIFY(fit::advance(font, result) <= width);
    if (parts[4] == QLatin1String("#")) {
        QVERIFY(!result.isEmpty());
        QCOMPARE(result, QString(result.size(), QLatin1Char('#')));
    } else {
        QCOMPARE(result, parts[4]);
    }
}

// The status bar's panels give up room on a narrow bar: a date there shows whole or as "###".
void TestDataGrid::labelShowsAFigureWholeOrNotAtAll()
{
    // The same date is painted at two widths: 10 pixels wider than its text, and half its text's
    // width.
    ElidedLabel label(90);
    label.setText(QStringLiteral("2026-12-28"));
    const int whole = label.fontMetrics().horizontalAdvance(label.text());
    for (int width : {whole + 10, whole / 2}) {
        label.resize(width, 20);
        const QList<PaintedText> painted = paintedTexts(&label);
        QCOMPARE(painted.size(), 1);
        if (width > whole) {
            // When wide enough, the date is painted whole and no tool tip is set.
            QCOMPARE(painted[0].text, label.text());
            QVERIFY(label.toolTip().isEmpty());
        } else {
            // When too narrow, only '#' is painted and the tool tip carries the whole date.
            QCOMPARE(painted[0].text, QString(painted[0].text.size(), QLatin1Char('#')));
            QCOMPARE(label.toolTip(), label.text());
        }
    }
}

void TestDataGrid::rowNumbersFitTheirColumn_data()
{
    QTest::addColumn<int>("pointSize");
    // A point size of 0 keeps the grid's own font; 20 enlarges it.
    QTest::newRow("grid font") << 0;
    QTest::newRow("large font") << 20;
}

// The largest row number shown fits its column, drawn bold as for the current row, inside
// the margins the style leaves; the column follows the rows however they come and go.
void TestDataGrid::rowNumbersFitTheirColumn()
{
    QFETCH(int, pointSize);
    GridFixture f;
    if (pointSize) {
        QFont font = f.grid.font();
        font.setPointSize(pointSize);
        f.grid.setFont(font);
    }
    QHeaderView *numbers = f.grid.view()->verticalHeader();
    // Checks the row count, then lets layout settle. Among the numbers 1 to rows, rows itself has
    // the most digits; drawn bold, it must fit within the row-number column less the style's
    // header margin on each side.
    auto check = [&](int rows) {
        QCOMPARE(f.grid.model()->rowCount(), rows);
        QCoreApplication::processEvents();
        QFont bold = numbers->font();
        bold.setBold(true);
        const int margin = numbers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers);
        const int text = QFontMetrics(bold).horizontalAdvance(QString::number(rows));
        QVERIFY2(numbers->width() - 2 * margin >= text,
                 qPrintable(
                     QStringLiteral("%1 rows: %2 pixels for %3").arg(rows).arg(numbers->width()).arg(text)));
    };
    check(3);
    QString values;
    for (int i = 0; i < 6; ++i)
        values += QStringLiteral("%1('N%2')").arg(i ? QStringLiteral(",") : QString()).arg(i);
    // Six rows inserted directly and then reloaded bring the count from 3 to 9.
    f.exec(QStringLiteral("insert into pactinfo (htbh) values ") + values);
    check(9);
    // A row appended through the query must also widen the column's tracking, giving 10 rows.
    f.query->append();
    f.query->field(QStringLiteral("htbh")).setAsString(QStringLiteral("X"));
    f.query->post();
    check(10);
    values.clear();
    for (int i = 0; i < 990; ++i)
        values += QStringLiteral("%1('M%2')").arg(i ? QStringLiteral(",") : QString()).arg(i);
    // 990 more rows make 1000, whose four digits need a wider column.
    f.exec(QStringLiteral("insert into pactinfo (htbh) values ") + values);
    check(1000);
    const int wide = numbers->width();
    // Deleting the M rows goes back to 10, and the column must shrink below its 1000-row width.
    f.exec(QStringLiteral("delete from pactinfo where htbh like 'M%'"));
    check(10);
    QVERIFY(numbers->width() < wide);
    // Removing a row through the query, rather than by a reload, must update the column too,
    // leaving 9 rows.
    f.query->last();
    f.query->remove();
    check(9);
}

// A grid without footers leaves no empty strip under its rows.
void TestDataGrid::footerStripOnlyWithFooters()
{
    GridFixture f;
    QCoreApplication::processEvents();
    // With footers present, the view is shorter than the grid by the height of the footer strip.
    const int withFooter = f.grid.view()->height();
    f.grid.clearFooters();
    QCoreApplication::processEvents();
    // Once the footers are cleared, the view takes the grid's full height.
    QCOMPARE(f.grid.view()->height(), f.grid.height());
    QVERIFY(f.grid.view()->height() > withFooter);
    // Adding a single footer brings the strip back at its earlier height.
    f.grid.setFooter(0, {DataGrid::Footer::Text, QStringLiteral("合计：")});
    QCoreApplication::processEvents();
    QCOMPARE(f.grid.view()->height(), withFooter);

    // A grid that was never given footers must also start without the strip.
    DataGrid bare;
    bare.setDataSet(f.query);
    bare.setColumns({{QStringLiteral("htbh"), QStringLiteral("编号")}});
    bare.resize(300, 200);
    bare.show();
    QCoreApplication::processEvents();
    QCOMPARE(bare.view()->height(), bare.height());
}

void TestDataGrid::keysOpenThePopupMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    // Shift+F10 and the Menu key open the menu, while F10 alone and Ctrl+Shift+F10 do not.
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
    QTest::newRow("F10 alone") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                    << false;
}

// The keyboard opens a grid's pop-up menu over its current row.
void TestDataGrid::keysOpenThePopupMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    GridFixture f;
    QMenu menu;
    menu.addAction(QStringLiteral("导出"));
    f.grid.setPopupMenu(&menu);
    QTableView *view = f.grid.view();
    view->setFocus();
    // Row 1 is made current so that the menu's position can be checked against it.
    f.query->setRecNo(1);
    if (key == Qt::Key_Menu) {
        // What the platform turns the Menu key into, at the focused widget's cursor.
        const QPoint at = view->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
    } else {
        // The remaining cases go through real key presses on the focused view.
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    QCOMPARE(menu.isVisible(), opens);
    if (opens) {
        const QRect row = view->visualRect(f.grid.model()->index(1, 0));
        // The menu opens within one row height of row 1's centre on screen.
        QVERIFY(qAbs(menu.pos().y() - view->viewport()->mapToGlobal(row.center()).y()) <= row.height());
    }
    // Hiding the menu here keeps it from outliving the grid and menu at the end of the test.
    menu.hide();
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because TestDataGrid is declared in this file.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
