// Postal and area codes: the list's search on each column, the editor's add, duplicate and
// modify checks, delete, and the window from the tools menu.

#include "app/main.h"
#include "core/lzdata.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "testenv.h"
#include "tools/ybqhinfo.h"
#include "tools/ybqhinfo_add.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace
{

// A list window over a small known table.
struct Fixture {
    // Clears the table and inserts five known rows before the list window is built, so the list's
    // first load (checked in showsEveryRow) sees exactly these rows in this order.
    Fixture()
    {
        env.openDataModule();
        env.exec(QStringLiteral("delete from ybqh"));
        // The doubled quote in the SQL literal stores the city as O'Hare 100%, and that row has a
        // NULL area code and an empty postal code, which the search and add checks rely on.
        env.exec(QStringLiteral("insert into ybqh (province, city, tel_id, post_id) values "
                                "('北京', '北京市', '010', '100000'), ('广东', '广州市', '020', '510000'), "
                                "('广东', '深圳市', '0755', '518000'), ('江苏', '南京市', '025', '210000'), "
                                "('江苏', 'O''Hare 100%', NULL, '')"));
        list = new Tfrmybqhinfo;
        list->show();
    }
    ~Fixture() { delete list; }

    // Every row of the table: province/city/tel_id/post_id, in the table's order.
    QStringList rows()
    {
        // Builds one string per row and joins them with ';'. In SQLite a NULL in '||' makes the
        // whole expression NULL, and group_concat skips NULLs, so ifnull keeps the fifth row as
        // "江苏/O'Hare 100%/NULL/". Ordering by rowid gives insertion order, so new rows appear at
        // the end.
        return env
            .scalar(
                QStringLiteral("select group_concat(r, ';') from (select province || '/' || city || '/' || "
                               "ifnull(tel_id, 'NULL') || '/' || post_id as r from ybqh order by rowid)"))
            .split(QLatin1Char(';'));
    }
    // The cities the list shows.
    QStringList shown() const
    {
        QStringList cities;
        // Reads the list's shared dataset rather than the grid widget, so the result follows
        // whatever query the list last ran.
        Query *q = DM->FDQuery8;
        for (int row = 0; row < q->recordCount(); ++row)
            cities << q->cellText(row, q->fieldIndex(QStringLiteral("city")));
        return cities;
    }
    void goTo(const QString &city)
    {
        // The index in shown() is used as the record number, so the first row with that city
        // becomes current; EditBtnClick and DeleteBtn then act on it.
        const int row = int(shown().indexOf(city));
        QVERIFY(row >= 0);
        DM->FDQuery8->setRecNo(row);
    }
    // Runs fn on the editor that the handler opens, then closes the editor if still open.
    void inEditor(void (Tfrmybqhinfo::*handler)(), const std::function<void(Tfrmybqhinfo_add *)> &fn)
    {
        // Stays false if the handler returns without showing a modal window, which fails the check
        // after the call.
        bool reached = false;
        whenModal([&](QWidget *w) {
            reached = true;
            auto *editor = qobject_cast<Tfrmybqhinfo_add *>(w);
            QVERIFY(editor);
            fn(editor);
            // In add mode a successful save leaves the editor open, so it is closed here to end
            // the modal window and let the handler's call return.
            if (editor->isVisible())
                editor->close();
        });
        (list->*handler)();
        QVERIFY(reached);
    }
    // An empty QString clears a field, which the empty-name and empty-postal-code cases use.
    static void fill(Tfrmybqhinfo_add *e, const QString &province, const QString &city, const QString &tel,
                     const QString &post)
    {
        e->ShengEdt->setText(province);
        e->CityEdt->setText(city);
        e->QuhaoEdt->setText(tel);
        e->YoubianEdt->setText(post);
    }

    // Declared before list; the destructor deletes list explicitly before env goes away.
    TestEnv env;
    Tfrmybqhinfo *list = nullptr;
};

} // namespace

class TestYbqh : public QObject
{
    Q_OBJECT

private slots:
    // Five fixture rows in insertion order, four search columns with 省份 first, and the fourth
    // column headed 邮编.
    void showsEveryRow()
    {
        Fixture f;
        QCOMPARE(f.shown(), (QStringList{"北京市", "广州市", "深圳市", "南京市", "O'Hare 100%"}));
        QCOMPARE(f.list->CmbTiaoJian->count(), 4);
        QCOMPARE(f.list->CmbTiaoJian->currentText(), QStringLiteral("省份"));
        QCOMPARE(f.list->DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("邮编"));
    }

    // Each row gives the combo text, the search text and the cities expected. The area-code and
    // postal-code rows show substring matching: "075" finds 0755, and "5100" finds 510000 but not
    // 518000. Surrounding spaces in " 广东 " still match both Guangdong rows. An empty area-code
    // search drops the row whose area code is NULL.
    void search_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cities");
        QTest::newRow("province, trimmed") << "省份"
                                           << " 广东 " << QStringList{"广州市", "深圳市"};
        QTest::newRow("city, part") << "城市"
                                    << "州" << QStringList{"广州市"};
        QTest::newRow("area code") << "区号"
                                   << "075" << QStringList{"深圳市"};
        QTest::newRow("postal code") << "邮编"
                                     << "5100" << QStringList{"广州市"};
        QTest::newRow("empty text leaves out NULL")
            << "区号"
            << "" << QStringList{"北京市", "广州市", "深圳市", "南京市"};
        QTest::newRow("quote") << "城市"
                               << "O'H" << QStringList{"O'Hare 100%"};
        QTest::newRow("percent taken as itself") << "城市"
                                                 << "0%" << QStringList{"O'Hare 100%"};
        QTest::newRow("no match") << "省份"
                                  << "上海" << QStringList{};
    }
    // Return in the search box starts the search here, while emptyList uses the search button.
    void search()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QStringList, cities);
        Fixture f;
        f.list->CmbTiaoJian->setCurrentText(column);
        f.list->TxtSearch->setText(text);
        f.list->TxtSearch->setFocus();
        QTest::keyClick(f.list->TxtSearch, Qt::Key_Return);
        QCOMPARE(f.shown(), cities);
        // No message box may appear for any case, including a search with no matches.
        QVERIFY(f.env.script.boxes.isEmpty());
    }

    // Two rows in a row without reopening; empty names and a duplicate pair are refused.
    void add()
    {
        // The padded first entry is stored trimmed ("浙江/杭州市/0571/310000"). The editor stays open,
        // clears all four fields and puts focus back on the province field. An existing
        // province/city pair is refused with a warning. A blank or space-only name is refused, and
        // focus goes to the empty field. "O'Hare" is accepted even though it is a prefix of
        // "O'Hare 100%", so duplicates are judged on the whole name.
        Fixture f;
        f.inEditor(&Tfrmybqhinfo::AddBtnClick, [&](Tfrmybqhinfo_add *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("新增邮编区号"));
            QVERIFY(e->ShengEdt->text().isEmpty());
            Fixture::fill(e, QStringLiteral(" 浙江 "), QStringLiteral(" 杭州市 "), QStringLiteral(" 0571 "),
                          QStringLiteral(" 310000 "));
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text, QStringLiteral("保存成功！"));
            QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("成功"));
            QVERIFY(e->isVisible());
            for (QLineEdit *edit : {e->ShengEdt, e->CityEdt, e->QuhaoEdt, e->YoubianEdt})
                QVERIFY(edit->text().isEmpty());
            QCOMPARE(focusedControlName(), QStringLiteral("ShengEdt"));

            Fixture::fill(e, QStringLiteral("江苏"), QStringLiteral("O'Hare 100%"), QStringLiteral("1"),
                          QStringLiteral("2"));
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text,
                     QStringLiteral("要保存的省份和城市名与数据库中已有记录重复！"));
            QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("记录重复"));
            QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Warning);

            Fixture::fill(e, QStringLiteral("  "), QStringLiteral("x"), {}, {});
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请填写省份名称！"));
            Fixture::fill(e, QStringLiteral("x"), QStringLiteral(" "), {}, {});
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请填写城市名称！"));
            QCOMPARE(focusedControlName(), QStringLiteral("CityEdt"));

            Fixture::fill(e, QStringLiteral("江苏"), QStringLiteral("O'Hare"), QStringLiteral("0512"), {});
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text, QStringLiteral("保存成功！"));
        });
        // Five boxes: two successes, one duplicate warning and two empty-name refusals.
        QCOMPARE(f.env.script.boxes.size(), 5);
        // Skipping the five fixture rows leaves only the added ones; the empty postal code is
        // stored as an empty string, not NULL.
        QCOMPARE(f.rows().mid(5), (QStringList{"浙江/杭州市/0571/310000", "江苏/O'Hare/0512/"}));
        QCOMPARE(f.shown().mid(5), (QStringList{"杭州市", "O'Hare"}));
    }

    void modify()
    {
        // In edit mode the editor is filled from the current row, and a successful save closes it.
        Fixture f;
        // Same province and city, new postal code.
        f.goTo(QStringLiteral("深圳市"));
        f.inEditor(&Tfrmybqhinfo::EditBtnClick, [&](Tfrmybqhinfo_add *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("修改邮编区号"));
            QCOMPARE(e->CityEdt->text(), QStringLiteral("深圳市"));
            QCOMPARE(e->QuhaoEdt->text(), QStringLiteral("0755"));
            e->YoubianEdt->setText(QStringLiteral("518001"));
            e->SaveBtn->click();
            QVERIFY(!e->isVisible());
        });
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("保存成功！"));
        QCOMPARE(f.rows()[2], QStringLiteral("广东/深圳市/0755/518001"));

        // Another row's city in the same province is refused; in another province it is taken.
        f.goTo(QStringLiteral("深圳市"));
        // Changing 深圳市 to 广州市 in 广东 clashes with the second fixture row, so the editor stays open
        // and the stored row is unchanged.
        f.inEditor(&Tfrmybqhinfo::EditBtnClick, [&](Tfrmybqhinfo_add *e) {
            e->CityEdt->setText(QStringLiteral("广州市"));
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text,
                     QStringLiteral("修改后的省份和城市名与数据库中已有记录重复！"));
            QCOMPARE(f.env.script.lastBox().caption, QStringLiteral("记录重复"));
            QVERIFY(e->isVisible());
        });
        QCOMPARE(f.rows()[2], QStringLiteral("广东/深圳市/0755/518001"));
        // The same city name is accepted under 江苏, because the duplicate check is on the province
        // and city together.
        f.goTo(QStringLiteral("南京市"));
        f.inEditor(&Tfrmybqhinfo::EditBtnClick, [&](Tfrmybqhinfo_add *e) {
            e->CityEdt->setText(QStringLiteral("广州市"));
            e->SaveBtn->click();
        });
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("保存成功！"));
        QCOMPARE(f.rows()[3], QStringLiteral("江苏/广州市/025/210000"));
        // The list is refreshed after the edit and keeps the row in place.
        QCOMPARE(f.shown()[3], QStringLiteral("广州市"));

        // A quote in the names is data, not statement text.
        f.goTo(QStringLiteral("北京市"));
        // Moving 北京市 to 江苏/O'Hare 100% clashes with the fifth row. The second save, with a quote
        // in the city, succeeds and keeps the row's area and postal codes.
        f.inEditor(&Tfrmybqhinfo::EditBtnClick, [&](Tfrmybqhinfo_add *e) {
            e->ShengEdt->setText(QStringLiteral("江苏"));
            e->CityEdt->setText(QStringLiteral("O'Hare 100%"));
            e->SaveBtn->click();
            QCOMPARE(f.env.script.lastBox().text,
                     QStringLiteral("修改后的省份和城市名与数据库中已有记录重复！"));
            e->CityEdt->setText(QStringLiteral("北京'市"));
            e->SaveBtn->click();
        });
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("保存成功！"));
        QCOMPARE(f.rows()[0], QStringLiteral("江苏/北京'市/010/100000"));
    }

    // Each DeleteBtn click takes the next queued answer. The confirmation names the current row's
    // province and city. No leaves all five rows; Yes removes the row from the table and from the
    // list.
    void remove()
    {
        Fixture f;
        f.goTo(QStringLiteral("广州市"));
        f.env.script.answers.enqueue(ui::Answer::No);
        f.list->DeleteBtn->click();
        QCOMPARE(f.env.script.lastBox().text,
                 QStringLiteral("确实要删除【广东】省，城市为〖广州市〗的记录吗？？"));
        QCOMPARE(f.env.script.lastBox().buttons, ui::Buttons::YesNo);
        QCOMPARE(f.rows().size(), 5);
        f.env.script.answers.enqueue(ui::Answer::Yes);
        f.list->DeleteBtn->click();
        QCOMPARE(f.shown(), (QStringList{"北京市", "深圳市", "南京市", "O'Hare 100%"}));
        QVERIFY(!f.rows().join(QLatin1Char(';')).contains(QStringLiteral("广州市")));
    }

    // After a search that matches nothing, edit and delete each show one message and open no
    // editor or confirmation, and the table keeps all five rows.
    void emptyList()
    {
        Fixture f;
        f.list->CmbTiaoJian->setCurrentText(QStringLiteral("省份"));
        f.list->TxtSearch->setText(QStringLiteral("上海"));
        f.list->SearchBtn->click();
        f.list->EditBtn->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("表格内没有要修改的邮编区号数据！"));
        f.list->DeleteBtn->click();
        QCOMPARE(f.env.script.lastBox().text, QStringLiteral("没有要删除的邮编区号数据！"));
        QCOMPARE(f.env.script.boxes.size(), 2);
        QCOMPARE(f.rows().size(), 5);
    }

    // The shipped rows: every prefecture-level division once, with codes of the right form.
    void shippedRows()
    {
        // Without the fixture, the environment holds the shipped table rather than the five test
        // rows.
        TestEnv env;
        env.openDataModule();
        QCOMPARE(env.scalar(QStringLiteral("select count(*) from ybqh")), QStringLiteral("337"));
        // No province/city pair may appear more than once.
        QCOMPARE(env.scalar(QStringLiteral("select count(*) from (select 1 from ybqh group by province, city "
                                           "having count(*) > 1)")),
                 QStringLiteral("0"));
        // A postal code is six digits, the first 0–8. An area code starts with 0 then 1–9, and
        // length limits it to three or four characters, since '*' in glob matches any characters.
        QCOMPARE(env.scalar(QStringLiteral(
                     "select count(*) from ybqh where post_id not glob '[0-8][0-9][0-9][0-9][0-9]"
                     "[0-9]' or tel_id not glob '0[1-9][0-9]*' or length(tel_id) not in (3, 4)")),
                 QStringLiteral("0"));
        // Spot checks. Each entry splits into province, city, area code and postal code, e.g.
        // "四川/成都市/028/610000" gives p[0]="四川" and p[3]="610000".
        const QStringList known{"北京/北京市/010/100000",         "广东/广州市/020/510000",
                                "四川/成都市/028/610000",         "新疆/乌鲁木齐市/0991/830000",
                                "内蒙古/锡林郭勒盟/0479/026000",  "安徽/亳州市/0558/236800",
                                "四川/眉山市/028/620000",         "青海/海东市/0972/810700",
                                "青海/海北藏族自治州/0970/812200"};
        for (const QString &row : known) {
            const QStringList p = row.split(QLatin1Char('/'));
            QCOMPARE(env.scalar(
                         QStringLiteral("select tel_id || '/' || post_id from ybqh where province = '%1' and "
                                        "city = '%2'")
                             .arg(p[0], p[1])),
                     p[2] + QLatin1Char('/') + p[3]);
        }
    }

    // Every shipped area code against python3-phonenumbers: a place of the row's province, and
    // the row's own city where the library names it under some code.
    void shippedAreaCodesMatchPhonenumbers()
    {
        TestEnv env;
        env.openDataModule();
        const QStringList rows =
            env.scalar(QStringLiteral("select group_concat(province || '/' || city || '/' || "
                                      "tel_id, ',') from ybqh"))
                .split(QLatin1Char(','));
        // Distinct area codes in first-seen order; the script answers with one place per input
        // line in the same order, which the later index pairing depends on.
        QStringList codes;
        for (const QString &row : rows)
            codes << row.section(QLatin1Char('/'), 2);
        codes.removeDuplicates();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(TESTS_SOURCE_DIR "/tools/area_code_places.py")});
        python.write(codes.join(QLatin1Char('\n')).toUtf8() + '\n');
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(60000));
        // Exit code 3 means the library is missing, and the test skips instead of failing.
        if (python.exitCode() == 3)
            QSKIP("/usr/bin/python3 has no phonenumbers");
        QCOMPARE(python.exitCode(), 0);
        const QStringList places = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
        QMap<QString, QString> placeOf;
        for (qsizetype i = 0; i < codes.size(); ++i)
            placeOf[codes[i]] = places.value(i);
        const auto namesCity = [](const QString &place, const QString &city) {
            // Only the first two characters of the city are compared, e.g. "乌鲁木齐市" gives "乌鲁" and
            // "海北藏族自治州" gives "海北", so suffixes such as 市 or 自治州 need not match.
            return place.contains(city.left(2));
        };
        for (const QString &row : rows) {
            const QStringList p = row.split(QLatin1Char('/'));
            const QString place = placeOf.value(p[2]);
            // The row's own code must lie in its province. After that, if any code's place names
            // the row's city, the row's code must name it too. The province prefix is cut off
            // first, so for 北京/北京市 the leading "北京" of the place does not count as naming the
            // city.
            QVERIFY2(place.startsWith(p[0]), qPrintable(row + QStringLiteral(": ") + place));
            for (auto it = placeOf.cbegin(); it != placeOf.cend(); ++it)
                if (it.value().startsWith(p[0]) && namesCity(it.value().mid(p[0].size()), p[1]))
                    QVERIFY2(namesCity(place.mid(p[0].size()), p[1]),
                             qPrintable(row + QStringLiteral(" is at ") + it.key()));
        }
    }

    // From the tools menu on the shipped rows; closing it closes the list's dataset.
    void openedFromMenu()
    {
        // Runs on the shipped rows; the window is read while open and closed with Escape.
        TestEnv env;
        env.openDataModule();
        TfrmMain *main = openMainWindow();
        QString caption;
        int rows = 0;
        whenModal([&](QWidget *w) {
            caption = w->windowTitle();
            // The record count is taken while the window is open, because closing it closes the
            // dataset.
            rows = DM->FDQuery8->recordCount();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        main->findChild<QAction *>(QStringLiteral("Menu_tools_ybqh"))->trigger();
        QCOMPARE(caption, QStringLiteral("邮编区号查询"));
        QCOMPARE(QString::number(rows), env.scalar(QStringLiteral("select count(*) from ybqh")));
        // Closing the window leaves the list's dataset inactive.
        QVERIFY(!DM->FDQuery8->active());
        closeMainWindow();
    }
};

// The moc include is needed because the test class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestYbqh)
#include "tst_ybqh.moc"
