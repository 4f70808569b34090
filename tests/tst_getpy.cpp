// Pinyin initials, the initials box, SubStrCount and the quick-locate lookup.

#include "core/getpy.h"
#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/dataset.h"
#include "testenv.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <memory>

namespace
{

// This splits a 16-bit GBK code into its lead and trail bytes, high byte first. For example,
// 0xB0A1 gives the bytes B0 then A1.
QByteArray gbkBytes(int code)
{
    const char bytes[] = {char(code >> 8), char(code & 0xFF)};
    return QByteArray(bytes, 2);
}

// This decodes a GBK code to text, so one character can be fed to both the byte-based and the
// string-based lookups.
QString fromGbk(int code)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(gbkBytes(code));
}

const QuickLocateSource kSalespeople{QStringLiteral("ywyset"), QStringLiteral("ywy")};
// The condition pid>=0 only limits search by name. The root with pid -1 is still found by its
// initials, as the negative pid rows expect.
const QuickLocateSource kProjects{
    QStringLiteral("xmgl"), QStringLiteral("xm_name"), {}, QStringLiteral("pid>=0")};
// This condition keeps the named row out of both kinds of search, as the two excluded row rows
// expect.
const QuickLocateSource kPartnerCategories{
    QStringLiteral("dwfl"), QStringLiteral("fl_name"), {}, {}, QStringLiteral("fl_name<>'往来单位分类'")};
// The extra column lxr is returned after the name, and it comes back empty where it is NULL.
const QuickLocateSource kPartners{QStringLiteral("wldwzl"), QStringLiteral("dwmc"), {QStringLiteral("lxr")}};

} // namespace

class TestGetPY : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
    void rareFixedRows_data();
    void rareFixedRows();
    void level1Boundaries_data();
    void level1Boundaries();
    void rareTableCoversLevel2AndFiveGbkCharacters();
    void subStrCount_data();
    void subStrCount();
    void quickLocate_data();
    void quickLocate();
    void quickLocateWithQuoteRunsNoQuery();

private:
    // This opens a data module and fills the four lookup tables with known rows. It returns null
    // if the module cannot be opened, and its callers check for that with QVERIFY.
    std::unique_ptr<TestEnv> openEnvWithNames();
};

void TestGetPY::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("getpy");
    QTest::addColumn<QString>("box"); // the initials box for a name box holding text

    // clang-format off
    QTest::newRow("empty") << "" << "" << "";
    // Blanks alone give an empty initials box, yet blanks around a name are kept, as the blanks
    // around row shows.
    QTest::newRow("blanks only") << "   " << "   " << "";
    QTest::newRow("department") << "市场部" << "SCB" << "SCB";
    QTest::newRow("person") << "张三" << "ZS" << "ZS";
    // 圳 comes from the rare table in small case, so GetPY gives Sz while the box upper-cases it to
    // SZ.
    QTest::newRow("rare in brackets") << "华为(深圳)" << "HW(Sz)" << "HW(SZ)";
    // Latin letters pass through GetPY unchanged, and only the box upper-cases them.
    QTest::newRow("latin letters") << "abc公司" << "abcGS" << "ABCGS";
    QTest::newRow("digit") << "3号楼" << "3HL" << "3HL";
    QTest::newRow("full-width brackets") << "（一）" << "（Y）" << "（Y）";
    QTest::newRow("full-width latin and digits") << "ＡＢｃ１２" << "ＡＢｃ１２" << "ＡＢｃ１２";
    QTest::newRow("punctuation") << "a-b_c,d.!?" << "a-b_c,d.!?" << "A-B_C,D.!?";
    QTest::newRow("blanks around") << " 销售部 " << " XSB " << " XSB ";
    QTest::newRow("full-width blank inside") << "张　三" << "Z　S" << "Z　S";
    // 鼾 comes from the rare table as a small h, while 声 comes from level 1 as a capital S.
    QTest::newRow("rare then level 1") << "鼾声" << "hS" << "HS";
    QTest::newRow("en") << "嗯" << "e" << "E";
    QTest::newRow("ng") << "唔" << "e" << "E";
    QTest::newRow("o") << "噢" << "o" << "O";
    // Characters that GBK cannot encode are kept unchanged in both results.
    QTest::newRow("not in code page 936") << "䶵书" << "䶵S" << "䶵S";
    // A character outside the BMP stays as two code units, so the length check in initials still
    // holds.
    QTest::newRow("beyond the BMP") << "𠀀部" << "𠀀B" << "𠀀B";
    QTest::newRow("lone high surrogate") << QString(QChar(0xD840)) + "a" << QString(QChar(0xD840)) + "a"
                                         << QString(QChar(0xD840)) + "A";
    QTest::newRow("GBK outside both tables") << "丂丄" << "丂丄" << "丂丄";
    QTest::newRow("kana and symbols") << "あ·※" << "あ·※" << "あ·※";
    // A GBK-only character whose code falls inside a level-1 letter range takes that range's
    // letter.
    QTest::newRow("GBK-only inside a level-1 row") << "盄" << "B" << "B";
    QTest::newRow("GBK-only in the rare table") << "焗啫" << "JZ" << "JZ";
    QTest::newRow("control characters") << "\t部\n" << "\tB\n" << "\tB\n";
    // Upper-casing covers only a to z, so ä is left as it is.
    QTest::newRow("box upper-cases a to z only") << "ä部" << "äB" << "äB";
    // clang-format on
}

void TestGetPY::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, getpy);
    QFETCH(QString, box);

    QCOMPARE(GetPY(text), getpy);
    // Every row checks that GetPY puts out one unit for each unit it takes in.
    QCOMPARE(GetPY(text).size(), text.size());
    QCOMPARE(PinyinInitials(text), box);
}

void TestGetPY::rareFixedRows_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("gbk");
    // The rare table keeps the letter's case, which is small for most rows and capital for 桉, 螯
    // and the GBK-only rows.
    QTest::addColumn<char>("letter");

    // clang-format off
    QTest::newRow("first of level 2") << "亍" << 0xD8A1 << 'c';
    QTest::newRow("last of level 2") << "齄" << 0xF7FE << 'z';
    QTest::newRow("lowest key") << "丌" << 0xD8A2 << 'j';
    QTest::newRow("highest key") << "龠" << 0xD9DF << 'y';
    QTest::newRow("丨") << "丨" << 0xD8AD << 's';
    QTest::newRow("吖") << "吖" << 0xDFB9 << 'a';
    QTest::newRow("噢") << "噢" << 0xE0DE << 'o';
    QTest::newRow("嗯") << "嗯" << 0xE0C5 << 'e';
    QTest::newRow("唔") << "唔" << 0xDFED << 'e';
    QTest::newRow("圳") << "圳" << 0xDBDA << 'z';
    QTest::newRow("鼾") << "鼾" << 0xF7FD << 'h';
    QTest::newRow("桉 capital") << "桉" << 0xE8F1 << 'A';
    QTest::newRow("螯 capital") << "螯" << 0xF2FC << 'A';
    // GBK-only characters outside the level-1 rows.
    QTest::newRow("啫") << "啫" << 0 << 'Z';
    QTest::newRow("噁") << "噁" << 0 << 'E';
    QTest::newRow("媞") << "媞" << 0 << 'T';
    QTest::newRow("焗") << "焗" << 0 << 'J';
    QTest::newRow("癥") << "癥" << 0 << 'Z';
    // clang-format on
}

void TestGetPY::rareFixedRows()
{
    QFETCH(QString, character);
    QFETCH(int, gbk);
    QFETCH(char, letter);

    QCOMPARE(GetPYRare(character), letter);
    // Only the first character is looked up, so a trailing x leaves the letter unchanged.
    QCOMPARE(GetPYRare(character + "x"), letter);
    QCOMPARE(GetPY(character), QString(QLatin1Char(letter)));
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(character);
    // Rows that give a code also confirm that the encoder yields exactly those two bytes.
    if (gbk)
        QCOMPARE(bytes, gbkBytes(gbk));
    // The byte-based lookup must agree with the string-based ones for the same character.
    QCOMPARE(GetPYChar(bytes), letter);
}

void TestGetPY::level1Boundaries_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<char>("letter"); // 0: no letter

    // clang-format off
    QTest::newRow("below level 1") << 0xAFFE << '\0';
    QTest::newRow("A first") << 0xB0A1 << 'A';
    QTest::newRow("A last") << 0xB0C4 << 'A';
    QTest::newRow("B first") << 0xB0C5 << 'B';
    QTest::newRow("B last") << 0xB2C0 << 'B';
    QTest::newRow("E last") << 0xB7A1 << 'E';
    QTest::newRow("H first") << 0xB9FE << 'H';
    QTest::newRow("J first") << 0xBBF7 << 'J';
    QTest::newRow("O first") << 0xC5B6 << 'O';
    QTest::newRow("O last") << 0xC5BD << 'O';
    QTest::newRow("W last") << 0xCEF3 << 'W';
    QTest::newRow("X first") << 0xCEF4 << 'X';
    QTest::newRow("Z last") << 0xD7F9 << 'Z';
    QTest::newRow("GBK-only inside B") << 0xB140 << 'B';
    QTest::newRow("GBK-only inside Z") << 0xD6A0 << 'Z';
    // 0xB0A0 shares its lead byte with A's first code 0xB0A1 but sits one below it, so it gets no
    // letter.
    QTest::newRow("GBK-only inside A, below its first code") << 0xB0A0 << '\0';
    QTest::newRow("GBK-only between the levels") << 0xD840 << '\0';
    // clang-format on
}

void TestGetPY::level1Boundaries()
{
    QFETCH(int, code);
    QFETCH(char, letter);

    QCOMPARE(GetPYChar(gbkBytes(code)), letter);
    const QString character = fromGbk(code);
    QCOMPARE(character.size(), 1);
    // When there is no letter, GetPY returns the character itself.
    QCOMPARE(GetPY(character), letter ? QString(QLatin1Char(letter)) : character);
}

void TestGetPY::rareTableCoversLevel2AndFiveGbkCharacters()
{
    QList<char16_t> keys;
    QString oEntries;
    // This tries every 16-bit code unit, lone surrogates included, and keeps those the rare table
    // knows. Because u only rises, the keys come out in ascending order.
    for (int u = 0; u <= 0xFFFF; ++u) {
        const QString unit{QChar(char16_t(u))};
        const char letter = GetPYRare(unit);
        if (!letter)
            continue;
        keys << char16_t(u);
        // Allowed letters are a to z in either case except i, u and v, which the string leaves
        // out.
        QVERIFY2(QByteArray("abcdefghjklmnopqrstwxyzABCDEFGHJKLMNOPQRSTWXYZ").contains(letter),
                 qPrintable(unit));
        if (letter == 'o' || letter == 'O')
            oEntries += unit;
    }
    // 3013 is 32 lead bytes (0xD8 to 0xF7) times 94 trail bytes (0xA1 to 0xFE), which gives 3008
    // level-2 codes, plus five GBK-only characters.
    QCOMPARE(keys.size(), 3013);
    QCOMPARE(int(keys.first()), 0x4E0C);
    QCOMPARE(int(keys.last()), 0x9FA0);
    // Exactly these five code units map to o or O, listed in code-unit order.
    QCOMPARE(oEntries, QString("噢怄瓯耦讴"));

    // Every level-2 code decodes to a key; the other keys are the five GBK-only characters.
    QSet<char16_t> rest(keys.begin(), keys.end());
    for (int lead = 0xD8; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const QString character = fromGbk(lead * 256 + trail);
            QCOMPARE(character.size(), 1);
            // remove fails for a level-2 character the table lacks, or for one decoded twice, and
            // the failure message names that character.
            QVERIFY2(rest.remove(character.at(0).unicode()), qPrintable(character));
        }
    }
    // What the level-2 sweep left behind must be exactly the five GBK-only keys.
    QCOMPARE(rest, (QSet<char16_t>{u'啫', u'噁', u'媞', u'焗', u'癥'}));
    QCOMPARE(GetPYRare(QString()), '\0');
}

void TestGetPY::subStrCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("count");

    // clang-format off
    QTest::newRow("empty text") << "" << "'" << 0;
    QTest::newRow("no quote") << "市场部" << "'" << 0;
    QTest::newRow("one quote") << "O'Neil" << "'" << 1;
    QTest::newRow("quotes side by side") << "a''b'" << "'" << 3;
    QTest::newRow("double quote is not a quote") << "\"x\"" << "'" << 0;
    // Matches do not overlap, since the search resumes after each hit. So aaa holds aa once and
    // aaaa holds it twice.
    QTest::newRow("no overlap") << "aaa" << "aa" << 1;
    QTest::newRow("back to back") << "aaaa" << "aa" << 2;
    QTest::newRow("case-sensitive") << "HTGL htgl Htgl" << "htgl" << 1;
    QTest::newRow("part longer than text") << "ht" << "htgl" << 0;
    // htgl occurs once as a folder and once inside the file name. The case-sensitive row shows
    // that HTGL and Htgl are not counted.
    QTest::newRow("program name in a path") << "D:/备份/htgl/htgl_20240101.bak" << "htgl" << 2;
    // clang-format on
}

void TestGetPY::subStrCount()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(int, count);

    QCOMPARE(SubStrCount(text, part), count);
}

std::unique_ptr<TestEnv> TestGetPY::openEnvWithNames()
{
    auto env = std::make_unique<TestEnv>();
    if (!env->openDataModule())
        return nullptr;
    // The tables are emptied first, so only the rows inserted below can match.
    for (const char *table : {"ywyset", "xmgl", "dwfl", "wldwzl"})
        env->exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    // 王小五 keeps small-case initials to show that matching ignores the case of stored initials.
    env->exec("insert into ywyset (ywy, pyjm) values ('张三', 'ZS'), ('李四', 'LS'), ('王小五', 'wxw')");
    // A root with a negative pid: found by its initials only.
    env->exec("insert into xmgl (id, xm_name, pyjm, pid, haschild) values "
              "(1, '所有项目', 'SYXM', -1, 1), (2, '办公楼工程', 'BGLGC', 1, 0)");
    env->exec("insert into dwfl (id, fl_name, pyjm, pid, haschild) values "
              "(1, '往来单位分类', 'WLDWFL', -1, 1), (2, '供应商', 'GYS', 1, 0)");
    env->exec("insert into wldwzl (dwbh, dwmc, pyjm, lxr) values "
              "('001', '华为(深圳)', 'HW(SZ)', '王经理'), ('002', '中建三局', 'ZJSJ', NULL)");
    return env;
}

void TestGetPY::quickLocate_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // empty: nothing found

    // clang-format off
    QTest::newRow("initials in small letters") << "ywyset" << "zs" << QStringList{"张三"};
    QTest::newRow("initials in capitals") << "ywyset" << "ZS" << QStringList{"张三"};
    QTest::newRow("stored small, typed capitals") << "ywyset" << "WX" << QStringList{"王小五"};
    QTest::newRow("part of initials, trimmed") << "ywyset" << "  ls  " << QStringList{"李四"};
    // No order is asked for: of 张三 (ZS) and 李四 (LS), the one the table holds first.
    QTest::newRow("several matches") << "ywyset" << "s" << QStringList{"张三"};
    QTest::newRow("part of name") << "ywyset" << "小五" << QStringList{"王小五"};
    QTest::newRow("no match") << "ywyset" << "zz" << QStringList{};
    QTest::newRow("empty") << "ywyset" << "" << QStringList{};
    QTest::newRow("blanks") << "ywyset" << "   " << QStringList{};
    QTest::newRow("negative pid found by initials") << "xmgl" << "syxm" << QStringList{"所有项目"};
    QTest::newRow("negative pid not found by name") << "xmgl" << "所有" << QStringList{};
    QTest::newRow("child found by name") << "xmgl" << "办公" << QStringList{"办公楼工程"};
    QTest::newRow("excluded row not found by initials") << "dwfl" << "wldw" << QStringList{};
    QTest::newRow("excluded row not found by name") << "dwfl" << "往来" << QStringList{};
    QTest::newRow("other category") << "dwfl" << "gy" << QStringList{"供应商"};
    // A source with an extra column returns the name followed by that column's value.
    QTest::newRow("extra column") << "wldwzl" << "hw" << QStringList{"华为(深圳)", "王经理"};
    QTest::newRow("extra column null") << "wldwzl" << "三局" << QStringList{"中建三局", ""};
    QTest::newRow("brackets in initials") << "wldwzl" << "(sz)" << QStringList{"华为(深圳)", "王经理"};
    // % and _ match only themselves, so neither finds any name.
    QTest::newRow("percent is no wildcard") << "ywyset" << "%" << QStringList{};
    QTest::newRow("underscore is no wildcard") << "ywyset" << "_" << QStringList{};
    // clang-format on
}

void TestGetPY::quickLocate()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(QStringList, found);

    const auto env = openEnvWithNames();
    QVERIFY(env);
    // Any source name not listed falls through to kPartners.
    const QuickLocateSource &where = source == "ywyset" ? kSalespeople
                                     : source == "xmgl" ? kProjects
                                     : source == "dwfl" ? kPartnerCategories
                                                        : kPartners;
    const std::optional<QStringList> result = QuickLocate(where, text);
    // An empty expected list means QuickLocate must return no value at all, not an empty list.
    QCOMPARE(result.has_value(), !found.isEmpty());
    if (result)
        QCOMPARE(*result, found);
}

void TestGetPY::quickLocateWithQuoteRunsNoQuery()
{
    const auto env = openEnvWithNames();
    QVERIFY(env);
    // FDQuery9 is given its own open query first, so any use of it by QuickLocate would show in
    // its text or state.
    DM->FDQuery9->addSql("select 1");
    DM->FDQuery9->open();

    // Text with a single quote makes QuickLocate return no value, and the prepared query keeps its
    // text and stays open.
    QVERIFY(!QuickLocate(kSalespeople, "z's"));
    QCOMPARE(DM->FDQuery9->sql(), QStringList{"select 1"});
    QVERIFY(DM->FDQuery9->active());
}

QTEST_MAIN(TestGetPY)
#include "tst_getpy.moc"
