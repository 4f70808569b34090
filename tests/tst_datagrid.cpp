// The grid every list uses: footer, selection, sorting by titles, moved columns.

#include "testenv.h"

#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

namespace {

struct GridFixture {
    TestEnv env;
    Query *query = nullptr;
    DataGrid grid;

    GridFixture()
    {
        env.openDataModule();
        env.exec(QStringLiteral("insert into pactinfo (htbh, htmc, htje, htsfgd) values ('A', '乙', 10.5, 1), "
                                "('B', '甲', 2, 0), ('C', '乙', 0.25, null)"));
        query = DM->FDQuery1;
        query->setSql({QStringLiteral("select htbh, htmc, htje, htsfgd from pactinfo order by id")});
        query->open();
        grid.setDataSet(query);
        grid.setColumns({{QStringLiteral("htbh"), QStringLiteral("编号")},
                         {QStringLiteral("htmc"), QStringLiteral("名称")},
                         {QStringLiteral("htje"), QStringLiteral("金额"), Qt::AlignCenter, QStringLiteral("###0.00")},
                         {QStringLiteral("htsfgd"), QStringLiteral("归档"), Qt::AlignCenter, {}, true}});
        grid.setFooter(0, {DataGrid::Footer::Count, QStringLiteral("共"), QStringLiteral("条记录")});
        grid.setFooter(2, {DataGrid::Footer::Sum});
        grid.resize(600, 300);
        grid.show();
    }
    QStringList order()
    {
        QStringList values;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            values << grid.model()->index(row, 0).data().toString();
        return values;
    }
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void footerFollowsEveryChange();
    void selectionOfSeveralRows();
    void titlesSortWithMarkers();
    void movedColumnsKeepTheirBinding();
};

void TestDataGrid::footerFollowsEveryChange()
{
    GridFixture f;
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共3条记录"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("12.75"));
    QCOMPARE(f.grid.footerText(1), QString());
    f.query->append();
    f.query->field(QStringLiteral("htbh")).setAsString(QStringLiteral("D"));
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(QStringLiteral("100.005")));
    f.query->post();
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共4条记录"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("112.76"));
    QCOMPARE(f.grid.view()->currentIndex().row(), 3);
    f.query->first();
    f.query->remove();
    QCOMPARE(f.grid.footerText(0), QStringLiteral("共3条记录"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("102.26"));
    QCOMPARE(f.grid.view()->currentIndex().row(), 0);
    QCOMPARE(f.query->field(QStringLiteral("htbh")).asString(), QStringLiteral("B"));

    // The sum is kept between repaints, so every kind of change must renew it.
    f.query->edit();
    f.query->field(QStringLiteral("htje")).setAsCurrency(*Currency::parse(QStringLiteral("3")));
    f.query->post();
    QCOMPARE(f.grid.footerText(2), QStringLiteral("103.26"));
    f.env.exec(QStringLiteral("update pactinfo set htje=1 where htbh='C'"));
    f.query->refresh();
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
    {
        Transaction t(*DM->FDCon1);
        f.query->remove();
        QCOMPARE(f.grid.footerText(2), QStringLiteral("101.01"));
    }
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
    f.grid.setFooter(2, {DataGrid::Footer::Count});
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3"));
    f.grid.setFooter(2, {DataGrid::Footer::Sum});
    QCOMPARE(f.grid.footerText(2), QStringLiteral("104.01"));
}

void TestDataGrid::selectionOfSeveralRows()
{
    GridFixture f;
    QTableView *view = f.grid.view();
    const QRect first = view->visualRect(f.grid.model()->index(0, 0));
    const QRect last = view->visualRect(f.grid.model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(f.grid.selectedRows(), QList<int>{0});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    QCOMPARE(f.grid.selectedRows(), (QList<int>{0, 1, 2}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(f.grid.model()->index(1, 0)).center());
    QCOMPARE(f.grid.selectedRows(), (QList<int>{0, 2}));
    QCOMPARE(f.query->recNo(), 1); // the current row follows the click
}

void TestDataGrid::titlesSortWithMarkers()
{
    GridFixture f;
    QHeaderView *header = f.grid.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    QCOMPARE(f.order(), (QStringList{"B", "A", "C"}));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称 ▲"));
    // Ctrl adds a second key: equal names ordered by amount.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(f.order(), (QStringList{"B", "C", "A"}));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称 ▲1"));
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额 ▲2"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(f.order(), (QStringList{"B", "A", "C"}));
    QCOMPARE(f.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额 ▼2"));
    QCOMPARE(f.grid.model()->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.grid.model()->index(1, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(f.grid.model()->index(1, 3).data().toString(), QString());
}

void TestDataGrid::movedColumnsKeepTheirBinding()
{
    GridFixture f;
    QHeaderView *header = f.grid.view()->horizontalHeader();
    header->moveSection(2, 0);
    QCOMPARE(f.grid.logicalIndex(0), 2);
    QCOMPARE(f.grid.visualIndex(0), 1);
    QCOMPARE(f.grid.footerText(2), QStringLiteral("12.75")); // the footer moves with its column
    f.grid.setColumnHidden(2, true);
    QVERIFY(f.grid.isColumnHidden(2));
    f.grid.resetColumnOrder();
    QCOMPARE(f.grid.logicalIndex(0), 0);
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
