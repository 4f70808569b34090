// ID-card numbers: decoding, the region file and the tool window from the tools menu.

#include "app/main.h"
#include "testenv.h"
#include "tools/ascidnum.h"
#include "tools/shengfenidsearch.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Checks ID-number handling at three levels: the parsing routines, the loading of the region file
// into the global RegionCodeTrans that RegionCodeToStr searches, and the query window
// Tfrmshengfenidsearch, driven by clicks, typed keys and the tools-menu action. The window reads
// its region file while it is constructed, so window tests copy the shipped file from the dist
// folder into the test environment's folder first. Message boxes are recorded in env.script rather
// than shown, and cleanup empties RegionCodeTrans after every test.
const QString ShippedRegionFile = QStringLiteral(TESTS_SOURCE_DIR "/../dist/regioncode.dat");

// Replaces any file at path. A failed open fails the test through QVERIFY, but that only returns
// from this helper, so the caller keeps running with no file written.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Keeps the rows in the order given and does not sort them, which unsortedEntries relies on to
// build an out-of-order table.
TRegionCodeTransArray table(const QList<std::pair<const char *, const char *>> &rows)
{
    TRegionCodeTransArray result;
    for (const auto &[code, name] : rows)
        result.append({QString::fromUtf8(code), QString::fromUtf8(name)});
    return result;
}

} // namespace

class TestIdCard : public QObject
{
    Q_OBJECT

private slots:
    // RegionCodeTrans is global. Without this, a table loaded by one test, by a window or by
    // assignment, would answer lookups in the next test.
    void cleanup() { RegionCodeTrans.clear(); }

    // What the window shows for a number typed into it, with the shipped region file.
    void windowResults_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QStringList>("results");
        // This is the one refusal text. Every refused row also expects all six result fields
        // empty.
        const QString wrong = QStringLiteral("输入的身份证号码不正确！");
        const QStringList empty(6, QString());
        // Worked example: region 510108, birth digits 19900105 and sequence 123. Its last digit 3
        // is odd, which gives 男, and 8 is the matching check character.
        QTest::newRow("valid 18") << "510108199001051238"
                                  << "" << QStringList{"18位号码",     "510108", "四川省成都市成华区",
                                                       "1990年1月5日", "男",     "校验正确"};
        // The sequence 002 ends in an even digit, which gives 女. The city level of 110105 is the
        // 市辖区 placeholder, so only the province and county are shown.
        QTest::newRow("X check character, 市辖区 hidden")
            << "11010519491231002X"
            << "" << QStringList{"18位号码", "110105", "北京市朝阳区", "1949年12月31日", "女", "校验正确"};
        // The box shows the typed x in upper case (checked below), so the number parses.
        QTest::newRow("lower-case x typed")
            << "11010519491231002x"
            << "" << QStringList{"18位号码", "110105", "北京市朝阳区", "1949年12月31日", "女", "校验正确"};
        // Fifteen characters: region, six birth digits 490101 read with a 19 century prefix, and
        // sequence 101, which is odd and gives 男. There is no check character, hence 无校验.
        QTest::newRow("valid 15") << "110105490101101"
                                  << "" << QStringList{"15位号码",     "110105", "北京市朝阳区",
                                                       "1949年1月1日", "男",     "无校验"};
        QTest::newRow("withdrawn county, 县 hidden")
            << "500228197001010014"
            << "" << QStringList{"18位号码", "500228", "重庆市梁平县", "1970年1月1日", "男", "校验正确"};
        // Birth dates are judged against env.script.pinnedToday, set in windowResults. A birth on
        // the pinned day passes, and the day after it is refused.
        QTest::newRow("born today") << "110102202506300035"
                                    << "" << QStringList{"18位号码",      "110102", "北京市西城区",
                                                         "2025年6月30日", "男",     "校验正确"};
        QTest::newRow("born tomorrow") << "11010220250701003X" << wrong << empty;
        QTest::newRow("born 2030") << "110102203001010037" << wrong << empty;
        QTest::newRow("born 2099") << "110102209912310038" << wrong << empty;
        QTest::newRow("prefecture code names it once")
            << "44190019900101001X"
            << "" << QStringList{"18位号码", "441900", "广东省东莞市", "1990年1月1日", "男", "校验正确"};
        QTest::newRow("province code names it once")
            << "110000199001010013"
            << "" << QStringList{"18位号码", "110000", "北京市", "1990年1月1日", "男", "校验正确"};
        QTest::newRow("directly governed county, placeholder hidden")
            << "42900419900101001X"
            << "" << QStringList{"18位号码", "429004", "湖北省仙桃市", "1990年1月1日", "男", "校验正确"};
        QTest::newRow("county of 2020")
            << "460302199001010012"
            << ""
            << QStringList{"18位号码", "460302", "海南省三沙市西沙区", "1990年1月1日", "男", "校验正确"};
        QTest::newRow("county of 2024")
            << "653228199001010019"
            << "" << QStringList{"18位号码",     "653228", "新疆维吾尔自治区和田地区和康县",
                                 "1990年1月1日", "男",     "校验正确"};
        QTest::newRow("withdrawn in 2020, kept for old numbers")
            << "460321199001010011"
            << ""
            << QStringList{"18位号码", "460321", "海南省三沙市西沙群岛", "1990年1月1日", "男", "校验正确"};
        // A well-formed number whose region has no name still passes. The window shows 未知 where
        // TransRegionCode gives empty text.
        QTest::newRow("unknown region")
            << "990000199001010017"
            << "" << QStringList{"18位号码", "990000", "未知", "1990年1月1日", "男", "校验正确"};
        // This is the valid 18-digit number with 9 instead of 8 as its check character. The whole
        // number is refused, not merely marked as failing its check.
        QTest::newRow("wrong check character") << "510108199001051239" << wrong << empty;
        QTest::newRow("impossible date 19990230") << "110105199902300015" << wrong << empty;
        QTest::newRow("15: 29 February of 1999") << "110105990229101" << wrong << empty;
        // Sixteen characters are neither 15 nor 18.
        QTest::newRow("wrong length") << "1101051990010510" << wrong << empty;
        QTest::newRow("letters") << "11010519491231A02X" << wrong << empty;
        // X is accepted only as the last of 18 characters.
        QTest::newRow("X inside") << "1101051949123100X2" << wrong << empty;
        // The field keeps the space, so 16 characters reach the parser and are refused.
        QTest::newRow("leading space") << " 110105490101101" << wrong << empty;
        QTest::newRow("empty") << "" << wrong << empty;
    }
    void windowResults()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, results);
        TestEnv env(false);
        env.script.pinnedToday = QDate(2025, 6, 30);
        // The file must be in place before the window is built. The next check confirms that no
        // missing-file box appeared.
        QVERIFY(QFile::copy(ShippedRegionFile, QDir(env.dir()).filePath(QStringLiteral("regioncode.dat"))));
        Tfrmshengfenidsearch w;
        QVERIFY(env.script.boxes.isEmpty());
        // A previous number's results are emptied by a failure.
        w.leIDNum->setText(QStringLiteral("510108199001051238"));
        // A valid number is queried first. Each refused row then shows that a failure empties
        // fields filled by an earlier success.
        w.Btnok->click();
        w.leIDNum->clear();
        QTest::keyClicks(w.leIDNum, typed);
        // The number box turns typed text to upper case before the query reads it.
        QCOMPARE(w.leIDNum->text(), typed.toUpper());
        w.Btnok->click();
        if (message.isEmpty()) {
            QVERIFY(env.script.boxes.isEmpty());
        } else {
            QCOMPARE(env.script.boxes.size(), 1);
            QCOMPARE(env.script.lastBox().text, message);
            QCOMPARE(env.script.lastBox().caption, QStringLiteral("提示"));
            QCOMPARE(env.script.lastBox().icon, ui::Icon::Information);
        }
        // The order matches the results column: type, region code, region name, birthday, sex and
        // check result.
        const QStringList shown{w.leIDNumType->text(), w.leRegionCode->text(), w.leRegionStr->text(),
                                w.leBirthday->text(),  w.leSex->text(),        w.leChecksum->text()};
        QCOMPARE(shown, results);
    }

    // The routine itself takes a lower-case x; a wrong check character fails the whole number.
    void parseIDNum()
    {
        TIDNumInfo info;
        const QDate today(2025, 6, 30);
        // The routine takes today as an argument instead of reading the clock, so date limits are
        // testable.
        QVERIFY(ParseIDNum(QStringLiteral("11010519491231002x"), info, today));
        QCOMPARE(info.ChecksumRst, csChecksumCorrect);
        QCOMPARE(info.BirthDay, QDate(1949, 12, 31));
        QCOMPARE(info.Sex, sexFemale);
        // The check character is 1 instead of X, so parsing fails.
        QVERIFY(!ParseIDNum(QStringLiteral("110105194912310021"), info, today));
        QCOMPARE(info.RegionCode, QStringLiteral("110105")); // cleared, then filled before the check
        // After the failure the check result reads csNoChecksum rather than a value naming a wrong
        // check.
        QCOMPARE(info.ChecksumRst, csNoChecksum);
        QVERIFY(!ParseIDNum(QStringLiteral("110105000229101"), info, today)); // 1900 was no leap year
        // The two-digit year 00 is read in the 1900s. Sequence 102 ends in an even digit, which
        // gives the female result checked below.
        QVERIFY(ParseIDNum(QStringLiteral("110105000228102"), info, today));
        QCOMPARE(info.BirthDay, QDate(1900, 2, 28));
        QCOMPARE(info.Sex, sexFemale);
    }

    void checkChar_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("check");
        QTest::newRow("index 2 gives X") << "11010519491231002?"
                                         << "X";
        QTest::newRow("index 1 gives 0") << "120101198808081110"
                                         << "0";
        // The expected characters follow the weighted mod-11 check. For 440524188001010014, the
        // first 17 digits weighted 7,9,10,5,8,4,2,1,6,3,7,9,10,5,8,4,2 sum to 195. The remainder 8
        // selects 4.
        QTest::newRow("standard example") << "440524188001010014"
                                          << "4";
        // The routine reads the first 17 of 18 characters and ignores the last, which is why the
        // first row can end in ?. A 17-character input, or a non-digit among the first 17
        // characters, yields a space.
        QTest::newRow("17 characters") << "44052418800101001"
                                       << " ";
        QTest::newRow("non-digit") << "4405241880010100A4"
                                   << " ";
    }
    void checkChar()
    {
        QFETCH(QString, number);
        QFETCH(QString, check);
        // GetIDCheckChar returns one character, which is wrapped in a QString to compare with the
        // column.
        QCOMPARE(QString(GetIDCheckChar(number)), check);
    }

    void splitStrToArray_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two") << "a,b" << QStringList{"a", "b"};
        QTest::newRow("trailing separator") << "a," << QStringList{"a", ""};
        QTest::newRow("three") << "a,b,c" << QStringList{"a", "b", "c"};
        QTest::newRow("none") << "a" << QStringList{"a"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("leading separator") << ",a" << QStringList{"", "a"};
    }
    void splitStrToArray()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        // got starts non-empty, so every row also shows that the array is replaced rather than
        // appended to. The return value is the item count: empty text gives zero items, while a
        // leading or trailing separator yields an empty item.
        TStrArray got{QStringLiteral("stale")};
        QCOMPARE(SplitStrToArray(text, QLatin1Char(','), got), int(items.size()));
        QCOMPARE(got, items);
    }

    void transRegionCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("county") << "130102"
                                << "河北省石家庄市长安区";
        QTest::newRow("city code names the city once") << "130100"
                                                       << "河北省石家庄市";
        QTest::newRow("province code names the province once") << "130000"
                                                               << "河北省";
        QTest::newRow("directly governed county") << "429004"
                                                  << "湖北省仙桃市";
        QTest::newRow("their placeholder level") << "429000"
                                                 << "湖北省";
        QTest::newRow("市 placeholder") << "500301"
                                        << "重庆市某区";
        QTest::newRow("市辖区 placeholder") << "500101"
                                            << "重庆市万州区";
        QTest::newRow("unknown county") << "130199"
                                        << "河北省石家庄市";
        QTest::newRow("unknown city") << "139901"
                                      << "河北省";
        QTest::newRow("unknown province") << "150102"
                                          << "";
        QTest::newRow("县 at both levels") << "500228"
                                           << "重庆市梁平县";
        QTest::newRow("province part 10 or less") << "100101"
                                                  << "";
        QTest::newRow("five characters") << "13010"
                                         << "";
        QTest::newRow("letters") << "13010A"
                                 << "";
    }
    void transRegionCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // A province code ends in 0000 and a city code in 00. Worked example: 130102 joins 130000
        // 河北省, 130100 石家庄市 and 130102 长安区. Placeholder city names (市辖区, 县, 市, 省直辖县级行政区划) are left
        // out. A missing county or city keeps only the levels found. A missing province gives
        // empty text. The 10xxxx entries exist, yet 100101 still gives empty text.
        const TRegionCodeTransArray t = table({{"100000", "十"},
                                               {"100100", "十市"},
                                               {"100101", "十县"},
                                               {"130000", "河北省"},
                                               {"130100", "石家庄市"},
                                               {"130102", "长安区"},
                                               {"420000", "湖北省"},
                                               {"429000", "省直辖县级行政区划"},
                                               {"429004", "仙桃市"},
                                               {"500000", "重庆市"},
                                               {"500100", "市辖区"},
                                               {"500101", "万州区"},
                                               {"500200", "县"},
                                               {"500228", "梁平县"},
                                               {"500300", "市"},
                                               {"500301", "某区"}});
        QCOMPARE(TransRegionCode(code, t), name);
    }

    // Names are found by binary search: an entry out of order in a table is lost, but a file
    // out of order is sorted as it is read.
    void unsortedEntries()
    {
        const TRegionCodeTransArray t =
            table({{"130000", "河北省"}, {"110000", "北京市"}, {"120000", "天津市"}, {"140000", "山西省"}});
        QCOMPARE(TransRegionCode(QStringLiteral("110000"), t), QStringLiteral("北京市"));
        QCOMPARE(TransRegionCode(QStringLiteral("130000"), t), QString());
        // An empty table yields empty text rather than failing.
        QCOMPARE(TransRegionCode(QStringLiteral("130000"), {}), QString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("regioncode.dat"));
        // LoadRegionCodeTrans fills the global table that RegionCodeToStr reads. 130102 can only
        // show all three levels if 130000 and 130100 are found after the shuffled file is sorted.
        writeFile(path, "130000,河北省\n130100,石家庄市\n110000,北京市\n130102,长安区\n120000,天津市\n");
        QVERIFY(LoadRegionCodeTrans(path));
        for (const auto &[code, name] : {std::pair{"130102", "河北省石家庄市长安区"},
                                         {"110000", "北京市"},
                                         {"120000", "天津市"},
                                         {"130000", "河北省"}})
            QCOMPARE(RegionCodeToStr(QString::fromLatin1(code)), QString::fromUtf8(name));
    }

    // The shipped file: every line an entry or a comment, ascending, and the known codes.
    void shippedRegionFile()
    {
        // Unlike LoadRegionCodeTrans, this loads into a given table and leaves the global one
        // alone.
        TRegionCodeTransArray t;
        QVERIFY(LoadRegionCodeTransFile(ShippedRegionFile, t));
        QFile f(ShippedRegionFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        qsizetype entries = 0;
        // A line counts as an entry when it is not blank and does not start with #, with or
        // without a UTF-8 byte-order mark first. Equality with t.size() shows that no such line
        // was dropped as malformed.
        for (const QByteArray &line : lines)
            entries +=
                line.trimmed().size() > 0 && !line.startsWith('#') && !line.startsWith("\xEF\xBB\xBF#");
        QCOMPARE(t.size(), entries);
        QVERIFY(t.size() > 4000);
        // Codes are compared as integers and must be strictly ascending, so no code appears twice.
        // The failing code is printed.
        for (qsizetype i = 1; i < t.size(); ++i)
            QVERIFY2(t[i - 1].RegionCode.toInt() < t[i].RegionCode.toInt(), qPrintable(t[i].RegionCode));
        // RegionCodeToStr reads only the global table, so the loaded table is put there.
        RegionCodeTrans = t;
        QCOMPARE(RegionCodeToStr(QStringLiteral("110101")), QStringLiteral("北京市东城区"));
        QCOMPARE(RegionCodeToStr(QStringLiteral("440304")), QStringLiteral("广东省深圳市福田区"));
        QCOMPARE(RegionCodeToStr(QStringLiteral("650102")),
                 QStringLiteral("新疆维吾尔自治区乌鲁木齐市天山区"));
        QCOMPARE(RegionCodeToStr(QStringLiteral("110103")), QStringLiteral("北京市崇文区")); // withdrawn 2010
        QCOMPARE(RegionCodeToStr(QStringLiteral("341400")), QStringLiteral("安徽省巢湖市")); // 2011
        QCOMPARE(RegionCodeToStr(QStringLiteral("710000")), QStringLiteral("台湾省"));
        QCOMPARE(RegionCodeToStr(QStringLiteral("460303")), QStringLiteral("海南省三沙市南沙区"));
        QCOMPARE(RegionCodeToStr(QStringLiteral("653229")), QStringLiteral("新疆维吾尔自治区和田地区和安县"));
        // No shown name is a placeholder or repeats a level.
        for (const TRegionCodeTransRec &r : t) {
            const QString name = RegionCodeToStr(r.RegionCode);
            for (const QString &placeholder : {QStringLiteral("直辖县级行政区划"), QStringLiteral("市辖区")})
                QVERIFY2(!name.contains(placeholder), qPrintable(r.RegionCode + name));
            // One-character names are skipped because they also occur inside longer names, as 县
            // does in 梁平县.
            if (r.RegionStr.size() > 1 && name.count(r.RegionStr) > 1)
                QFAIL(qPrintable(r.RegionCode + name));
        }
    }

    void loadRegionFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries"); // "code|name"
        QTest::newRow("UTF-8 BOM, CR LF, comments")
            << QByteArray("\xEF\xBB\xBF# 注释\r\n\r\n110000,北京市\r\n") << QStringList{"110000|北京市"};
        QTest::newRow("CR only, LF only") << QByteArray("110000,北京市\r120000,天津市\n130000,河北省")
                                          << QStringList{"110000|北京市", "120000|天津市", "130000|河北省"};
        QTest::newRow("space after comma kept, second comma ignored")
            << QByteArray("110000, 北京市\n120000,天津,市\n") << QStringList{"110000| 北京市"};
        // Dropped lines: a five-digit code, a seven-digit code, a letter in the code, an empty
        // name and a line with no comma.
        QTest::newRow("bad codes and names ignored")
            << QByteArray("11000,短\n1100000,长\n11000A,字\n130000,\n140000\n150000,内蒙古自治区\n")
            << QStringList{"150000|内蒙古自治区"};
        // The same check applies to a UTF-16 little-endian file that starts with its byte-order
        // mark.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16 with BOM")
            << QByteArray(utf16.encode(QStringLiteral("110000,北京市\r\n"))) << QStringList{"110000|北京市"};
        QTest::newRow("no valid line") << QByteArray("# nothing\n\n") << QStringList{};
        // Entries with equal codes keep their file order, so the sort is stable.
        QTest::newRow("sorted by code, equal codes kept in file order")
            << QByteArray("130000,河北省\n110000,北京市\n120000,天津市\n110000,北京\n")
            << QStringList{"110000|北京市", "110000|北京", "120000|天津市", "130000|河北省"};
    }
    void loadRegionFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("regioncode.dat"));
        writeFile(path, bytes);
        // The table starts with a stale entry. The result holds only the file's entries, so
        // loading replaces rather than appends, and it returns true only when at least one entry
        // was read.
        TRegionCodeTransArray t = table({{"990000", "stale"}});
        QCOMPARE(LoadRegionCodeTransFile(path, t), !entries.isEmpty());
        QStringList got;
        for (const TRegionCodeTransRec &r : t)
            got << r.RegionCode + QLatin1Char('|') + r.RegionStr;
        QCOMPARE(got, entries);
    }

    // Without its file the window says so, and numbers are still checked with regions unknown.
    void missingRegionFile()
    {
        TestEnv env(false);
        // The window empties a table set before it exists when it cannot find its file, so an
        // earlier load cannot answer its lookups.
        RegionCodeTrans = table({{"110000", "北京市"}});
        // The missing-file box raised during construction takes this queued Ok.
        env.script.answers.enqueue(ui::Answer::Ok);
        Tfrmshengfenidsearch w;
        QCOMPARE(env.script.boxes.size(), 1);
        QCOMPARE(env.script.lastBox().text, QStringLiteral("找不到身份证数据文件。"));
        QCOMPARE(env.script.lastBox().caption, ui::applicationTitle());
        QCOMPARE(env.script.lastBox().buttons, ui::Buttons::Ok);
        QVERIFY(RegionCodeTrans.isEmpty());
        w.leIDNum->setText(QStringLiteral("11010519491231002X"));
        w.Btnok->click();
        // Still one box, so the query itself raised none. The region is 未知, while the birth date
        // is still decoded.
        QCOMPARE(env.script.boxes.size(), 1);
        QCOMPARE(w.leRegionStr->text(), QStringLiteral("未知"));
        QCOMPARE(w.leBirthday->text(), QStringLiteral("1949年12月31日"));
    }

    // Opened from the tools menu; Enter in the number box runs the query, Esc closes.
    void openedFromMenu()
    {
        TestEnv env;
        env.openDataModule();
        QVERIFY(QFile::copy(ShippedRegionFile, QDir(env.dir()).filePath(QStringLiteral("regioncode.dat"))));
        TfrmMain *main = openMainWindow();
        QString caption, region;
        bool closed = false;
        // whenModal registers the callback for the next modal window. The trigger below opens the
        // query window modally, so the callback runs inside that call, and the checks after it see
        // what it captured.
        whenModal([&](QWidget *w) {
            caption = w->windowTitle();
            auto *number = w->findChild<QLineEdit *>(QStringLiteral("leIDNum"));
            number->setFocus();
            QTest::keyClicks(number, QStringLiteral("510108199001051238"));
            // Return in the number box runs the query as the OK button does.
            QTest::keyClick(number, Qt::Key_Return);
            region = w->findChild<QLineEdit *>(QStringLiteral("leRegionStr"))->text();
            // Esc is sent to the line edit, yet it closes the whole window. closed is read before
            // the callback returns.
            QTest::keyClick(number, Qt::Key_Escape);
            closed = !w->isVisible();
        });
        main->findChild<QAction *>(QStringLiteral("Menu_tools_shengfenid"))->trigger();
        QCOMPARE(caption, QStringLiteral("身份证号码查询"));
        QCOMPARE(region, QStringLiteral("四川省成都市成华区"));
        QVERIFY(closed);
        QVERIFY(env.script.boxes.isEmpty());
        closeMainWindow();
    }
};

QTEST_MAIN(TestIdCard)
#include "tst_idcard.moc"
