// The column table against the schema, and a restore against the column table: for every
// column and every property it declares, a backup the program wrote with that property broken
// in one row is refused, naming the table, the row and the column.

#include "maintfixture.h"

#include "contracts/ht_in_excel.h"
#include "core/columns.h"
#include "core/contentcheck.h"
#include "core/operatorpass.h"
#include "core/schemacheck.h"
#include "core/schemaupgrade.h"
#include "core/sqlrows.h"
#include "frames/treewindow.h"
#include "platform/workbook/workbook.h"
#include "refdata/trees.h"
#include "system/setquanxian_add.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>

namespace
{

using P = ColumnProperty;

// One crafted backup: statements run on a copy of the base backup, and what its refusal names.
struct Case {
    // Row name of the data-driven tests, built as the rule's key, a blank and a short description;
    // refusedByTheRestoreWindow_data finds cases by this exact text, so renaming a description
    // there or here must be done in both places.
    QByteArray name;
    QString table;
    // UTF-8 statements run on the base copy; "select 1" leaves it unchanged.
    QByteArray sql;
    QString expected;           // a part of the refusal
    bool engineRefuses = false; // the engine itself keeps the property: the statement fails
};

// Quotes a text as an SQL literal. It is used both for text values and for the table name compared
// against sqlite_sequence.name.
QString literal(const QString &text)
{
    return sqlQuoted(text);
}

// A value every property of the rule keeps, for the row that the cases break.
QString goodValue(const ColumnRule &rule)
{
    // Text columns get "值" plus the column name, so each column holds a different value; the
    // Unique case's expected message relies on exactly this form. Password columns get an
    // enciphered password, so the check that deciphers them finds a proper one.
    switch (rule.kind) {
    case ColumnRule::Text:
        return rule.password ? literal(EncryptOperatorPassword(QStringLiteral("口令1")))
                             : literal(QStringLiteral("值") + rule.column);
    case ColumnRule::Amount:
        return QStringLiteral("1");
    case ColumnRule::Integer:
        // Zero pulled into [minimum, maximum]: with minimum 1 and maximum 100 the value is 1, and
        // with a range holding 0 it is 0. std::clamp needs minimum <= maximum.
        return QString::number(std::clamp<qint64>(0, rule.minimum, rule.maximum));
    }
    // Every Kind returns inside the switch.
    Q_UNREACHABLE();
}

// The values that break one property of a text column and keep the properties checked before.
QList<std::pair<const char *, QString>> breakingTexts(P property)
{
    // Each value is meant to break only the named property. The ones listed before it in the check
    // order still hold, so the refusal names this property and no earlier one.
    switch (property) {
    case P::StorageClass:
        // The bytes are a text, but the cast stores them with storage class blob.
        return {{"a blob", QStringLiteral("cast('HT-1' as blob)")}};
    case P::ValidText:
        // Casting a hex literal to text keeps the bytes as they are, so only a check of the stored
        // bytes, not of the storage class, can catch these.
        return {{"bytes that are no UTF-8", QStringLiteral("cast(x'4854ff' as text)")},
                {"a surrogate in UTF-8", QStringLiteral("cast(x'48eda080' as text)")}};
    case P::Length:
        // hex(zeroblob(n)) is 2n zeros, and substr from 2 drops one, leaving 2n−1. With a limit of
        // 200, n is 101, giving 202 zeros, and 201 remain: one past the limit. This holds when
        // kStoredTextLength is even.
        return {{"a character too many",
                 QStringLiteral("substr(hex(zeroblob(%1)), 2)").arg(kStoredTextLength / 2 + 1)}};
    case P::Required:
        // Empty in every form the check must see as empty. The blanks are an ASCII and a
        // full-width space, and char(8203) is U+200B, a zero-width space.
        return {{"null", QStringLiteral("null")},
                {"empty", QStringLiteral("''")},
                {"blanks only", QStringLiteral("' 　 '")},
                {"zero-width", QStringLiteral("char(8203)")}};
    case P::Trimmed:
        // The second value ends in a full-width blank, so trimming must cover more than ASCII
        // spaces.
        return {{"blank before", QStringLiteral("' HT-1'")}, {"blank after", QStringLiteral("'HT-1　'")}};
    case P::NulFree:
        // char(0) joined in places a NUL inside the stored text, not at its end.
        return {{"a NUL inside", QStringLiteral("'HT'||char(0)||'1'")}};
    case P::QuoteFree:
        // The doubled quote is one quote in the stored value.
        return {{"a quote inside", QStringLiteral("'HT''1'")}};
    case P::Password: {
        // Bytes that decipher to no code page 936 text read as a replacement character.
        const QString damaged = DamagedPassword();
        // Except for null, the empty text and the damaged bytes, every value is enciphered the way
        // the program stores it. This way the refusal comes from what the password deciphers to: a
        // leading blank, a blank alone, or one character more than kPasswordLength.
        return {{"no password", QStringLiteral("null")},
                {"empty password", QStringLiteral("''")},
                {"password behind a blank", literal(EncryptOperatorPassword(QStringLiteral(" 946")))},
                {"blank password", literal(EncryptOperatorPassword(QStringLiteral("　")))},
                {"damaged password", literal(damaged)},
                {"password longer than its boxes take",
                 literal(EncryptOperatorPassword(QString(kPasswordLength + 1, u'码')))}};
    }
    // A property with no breaking text gives an empty list; generatedCases turns that into a case
    // that must fail.
    default:
        return {};
    }
    Q_UNREACHABLE();
}

QList<std::pair<const char *, QString>> breakingNumbers(const ColumnRule &rule, P property)
{
    // For numeric columns the storage class is broken by a blob and by a text; an integer column
    // also refuses a real.
    if (property == P::StorageClass) {
        QList<std::pair<const char *, QString>> values{{"a blob", QStringLiteral("cast('100' as blob)")},
                                                       {"a text", QStringLiteral("'一百'")}};
        if (rule.kind == ColumnRule::Integer)
            values.append({"a fraction", QStringLiteral("1.5")});
        return values;
    }
    // Scale cases for amounts: a fifth decimal alone, a fifth decimal within 15 significant
    // digits, and a value of 16 digits in all.
    if (rule.kind == ColumnRule::Amount && property == P::Scale)
        return {{"finer than ten-thousandths", QStringLiteral("0.00005")},
                {"a fifth decimal in 15 digits", QStringLiteral("1234567890.12345")},
                {"16 digits", QStringLiteral("-12345678901234.56")}};
    // The other amount property gets integer parts of 15 digits, positive and negative.
    if (rule.kind == ColumnRule::Amount)
        return {{"15 integer digits", QStringLiteral("100000000000000")},
                {"15 negative integer digits", QStringLiteral("-100000000000000.5")}};
    // Integer bounds: one step past each bound, skipped where the bound is already the qint64
    // limit, since adding or subtracting one there would overflow.
    QList<std::pair<const char *, QString>> values;
    if (rule.maximum < std::numeric_limits<qint64>::max())
        values.append({"one past the largest", QString::number(rule.maximum + 1)});
    if (rule.minimum > std::numeric_limits<qint64>::min())
        values.append({"one below the smallest", QString::number(rule.minimum - 1)});
    return values;
}

// How a refusal names the row row of table.
QString rowText(const QString &table, qint64 row)
{
    // Tables whose first described column is id name a row by its id; others by its ordinal, here
    // the rowid. ColumnRulesOf(table) must not be empty, since first() is called on it.
    return ColumnRulesOf(table).first().column == QLatin1String("id")
               ? QStringLiteral("数据表 %1 中 id 为 %2 的行").arg(table).arg(row)
               : QStringLiteral("数据表 %1 的第 %2 行").arg(table).arg(row);
}

// Every case the column table asks for; rows holds the row broken in each table.
QList<Case> generatedCases(const QHash<QString, qint64> &rows)
{
    QList<Case> cases;
    for (const ColumnRule &rule : ColumnRules()) {
        // The rowid initTestCase stored for the table: the row every case of that table breaks.
        const qint64 row = rows.value(rule.table);
        const QString where = QStringLiteral(" where rowid=%1").arg(row);
        // The prefix every refusal of a column's value must contain: the row as rowText names it,
        // then the column.
        const QString fieldAt =
            rowText(rule.table, row) + QStringLiteral("，字段 ") + rule.column + QStringLiteral("：");
        for (const P property : rule.properties()) {
            // Case names begin with the rule's key, as the names chosen for the restore window
            // show: "pactinfo.htbh null".
            const QByteArray stem = (rule.key() + QLatin1Char(' ')).toUtf8();
            // Unique: the broken row is copied into a new row. id is left out so the engine gives
            // a new one, and every other unique column gets "2" appended, so only this column
            // repeats. For pactinfo.htbh the copy again holds "值htbh", and the refusal names that
            // value and the broken row's id.
            if (property == P::Unique) {
                // A second row with the same value, each other unique column of it made new.
                QStringList columns, values;
                for (const ColumnRule &other : ColumnRulesOf(rule.table)) {
                    if (other.column == QLatin1String("id"))
                        continue;
                    columns << other.column;
                    values << (other.unique && other.column != rule.column
                                   ? other.column + QStringLiteral("||'2'")
                                   : other.column);
                }
                cases.append({stem + "repeated", rule.table,
                              QStringLiteral("insert into %1 (%2) select %3 from %1%4")
                                  .arg(rule.table, columns.join(QLatin1Char(',')),
                                       values.join(QLatin1Char(',')), where)
                                  .toUtf8(),
                              QStringLiteral("数据表 %1 中字段 %2 的值").arg(rule.table, rule.column) +
                                  QStringLiteral("“值%1”重复（id 为 %2、").arg(rule.column).arg(row)});
                continue;
            }
            // Counter: the table's sqlite_sequence entry is set one past the column's maximum and
            // to −1; each must be refused, naming the counter value.
            if (property == P::Counter) {
                for (const qint64 seq : {rule.maximum + 1, qint64(-1)})
                    cases.append(
                        {stem + "counter at " + QByteArray::number(seq), rule.table,
                         QStringLiteral("update sqlite_sequence set seq=%1 where name=%2")
                             .arg(seq)
                             .arg(literal(rule.table))
                             .toUtf8(),
                         QStringLiteral("数据表 %1 的编号计数器“%2”超出范围").arg(rule.table).arg(seq)});
                continue;
            }
            // Text columns draw their values from breakingTexts; integer and amount columns from
            // breakingNumbers.
            const auto values =
                rule.kind == ColumnRule::Text ? breakingTexts(property) : breakingNumbers(rule, property);
            // A property no value here breaks fails as one the restore admits.
            if (values.isEmpty() && property != P::Range)
                cases.append({stem + "without a value that breaks it", rule.table, "select 1", {}});
            for (const auto &[what, value] : values) {
                // One update of the broken row per value; the expected text starts as the column
                // prefix.
                Case c{stem + what, rule.table,
                       QStringLiteral("update %1 set %2=%3%4")
                           .arg(rule.table, rule.column, value, where)
                           .toUtf8(),
                       fieldAt};
                // Told as the value was typed, not as the engine prints a double.
                if (property == P::Scale)
                    c.expected += QStringLiteral("金额“%1”").arg(value);
                // Setting id changes the row's rowid, so the refusal names the row by the new id.
                // For a storage-class value the engine refuses the update with SQLITE_MISMATCH.
                // That case returns before expected is read, so the 0 that toLongLong gives for
                // non-numeric text never matters.
                if (rule.column == QLatin1String("id")) {
                    // The row is named by the id it now has; the engine keeps the id an integer.
                    c.expected = rowText(rule.table, value.toLongLong()) + QStringLiteral("，字段 id：");
                    c.engineRefuses = property == P::StorageClass;
                }
                cases.append(c);
            }
        }
    }
    return cases;
}

} // namespace

// Runs every generated case against the checks a restore uses, and a sample through the restore
// window. It also checks that the operator window, the tree windows, the Excel import and the
// shared column helpers refuse the same values. initTestCase must run first: it builds the base
// backup, m_rows and the open copy m_db that the other tests read.
class TestColumnRules : public QObject
{
    Q_OBJECT
    QTemporaryDir m_made;
    // A backup the program wrote, with a row that keeps every property in each table.
    QString m_backup;
    // Table name to rowid of its last row, the row the cases break.
    QHash<QString, qint64> m_rows;
    // A copy of it, open: each case is run inside a savepoint and undone, for a file opened
    // under the key costs a tenth of a second.
    QTemporaryDir m_work;
    // Keyed handle on the copy in m_work, shared by the case checks and the UTF-16 test; closed in
    // cleanupTestCase.
    sqlite3 *m_db = nullptr;

    // A copy of the base backup in folder with sql run on it; rc gets the engine's answer.
    QString crafted(const QString &folder, const QByteArray &sql, int *rc);

private slots:
    void initTestCase();
    void cleanupTestCase() { sqlite3_close(m_db); }
    void everyColumnIsDescribed();
    void baseBackupRestores();
    void brokenPropertyIsRefused_data();
    void brokenPropertyIsRefused();
    void refusedByTheRestoreWindow_data();
    void refusedByTheRestoreWindow();
    void operatorWindowRefusesWhatTheRestoreRefuses_data();
    void operatorWindowRefusesWhatTheRestoreRefuses();
    void treeWindowRefusesWhatTheRestoreRefuses_data();
    void treeWindowRefusesWhatTheRestoreRefuses();
    void importRefusesWhatTheRestoreRefuses();
    void writersAskTheTableInTheirOwnWords_data();
    void writersAskTheTableInTheirOwnWords();
    void anotherRowHoldingTheValue_data();
    void anotherRowHoldingTheValue();
    void utf16DatabaseIsRefused();
};

void TestColumnRules::initTestCase()
{
    // The fixture's live database is the one BackupDatabase reads through DM->FDCon1 below, so the
    // rows inserted here end up in the backup.
    Fixture f;
    for (const QString &table : ProgramTables()) {
        // One settings row, and one grid row for each contract column: their last row is broken.
        if (table != QLatin1String("baseset") && table != QLatin1String("fieldshow")) {
            QStringList columns, values;
            for (const ColumnRule &rule : ColumnRulesOf(table))
                if (rule.column != QLatin1String("id")) {
                    columns << rule.column;
                    values << goodValue(rule);
                }
            f.env.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
        // max(rowid) after the insert is the row just written, so generatedCases breaks a row
        // known to keep every property.
        m_rows.insert(table, f.env.scalar(QStringLiteral("select max(rowid) from ") + table).toLongLong());
    }
    m_backup = BackupDatabase(*DM->FDCon1, m_made.path(), Now);
    const QString copy = m_work.filePath(QStringLiteral("check.mdb"));
    QVERIFY(QFile::copy(m_backup, copy));
    // Cases run on an open copy, never on m_backup itself, which the restore window tests copy
    // afresh.
    QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &m_db), SQLITE_OK);
    // The key must be set before the first read, or the encrypted file cannot be read at all.
    keyDatabase(m_db, kDatabasePassword);
    // The copy is thrown away: no case need wait for the disk.
    QCOMPARE(
        sqlite3_exec(m_db, "pragma synchronous=off; pragma journal_mode=memory", nullptr, nullptr, nullptr),
        SQLITE_OK);
}

// A new column of the schema, or one the upgrade adds, must be described, with the kind its
// declared type stores.
void TestColumnRules::everyColumnIsDescribed()
{
    // Builds the schema as a new database would have it: schema.sql, then each upgrade in order.
    // Every column must then have a rule of the matching kind.
    QFile schema(QStringLiteral(":/db/schema.sql"));
    QVERIFY(schema.open(QIODevice::ReadOnly));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    const auto close = qScopeGuard([db] { sqlite3_close(db); });
    QCOMPARE(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char *sql : SchemaUpgrades())
        QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    QStringList tables;
    // Ordered by rowid, which follows creation order, so ProgramTables must list tables in the
    // order they are created.
    for (const QStringList &row :
         SqlRows(db, QStringLiteral("select name from sqlite_master where type='table' "
                                    "and name not like 'sqlite%' order by rowid")))
        tables << row[0];
    QCOMPARE(ProgramTables(), tables);
    // Only these three declared types are allowed, compared in lower case; any other fails and
    // names table.column.
    const QHash<QString, ColumnRule::Kind> kinds = {{QStringLiteral("text"), ColumnRule::Text},
                                                    {QStringLiteral("integer"), ColumnRule::Integer},
                                                    {QStringLiteral("decimal(18,4)"), ColumnRule::Amount}};
    for (const QString &table : tables) {
        QStringList described, declared;
        for (const ColumnRule &rule : ColumnRulesOf(table))
            described << rule.column + QLatin1Char(' ') + QString::number(rule.kind);
        for (const QStringList &column : SqlRows(db, QStringLiteral("pragma table_info(%1)").arg(table))) {
            QVERIFY2(kinds.contains(column[2].toLower()), qPrintable(table + QLatin1Char('.') + column[1]));
            declared << column[1] + QLatin1Char(' ') + QString::number(kinds.value(column[2].toLower()));
        }
        QCOMPARE(described, declared);
    }
}

// Otherwise every case below would be refused for the base's own fault.
void TestColumnRules::baseBackupRestores()
{
    // The restore's file check, then the checks of the staged copy, all on the unbroken base; any
    // DbError here would show up in every case below.
    QCOMPARE(CheckRestoreFile(m_backup), 4096);
    CheckSchema(m_db, true);
    CheckContents(m_db);
}

QString TestColumnRules::crafted(const QString &folder, const QByteArray &sql, int *rc)
{
    // The copy always gets the same backup-style file name in the given folder.
    const QString file = QDir(folder).filePath(QStringLiteral("lzdeal20240101.bak"));
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(file);
    if (!QFile::copy(m_backup, file))
        return {};
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    keyDatabase(db, kDatabasePassword);
    *rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

void TestColumnRules::brokenPropertyIsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("engineRefuses");
    // One test row per generated case, named by Case::name.
    for (const Case &c : generatedCases(m_rows))
        QTest::newRow(c.name.constData()) << c.table << c.sql << c.expected << c.engineRefuses;
}

// The checks a restore runs on its staged copy, on the base with the case's statements run.
void TestColumnRules::brokenPropertyIsRefused()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, expected);
    QFETCH(bool, engineRefuses);
    // Each case runs inside a savepoint, so the next case sees the base unchanged.
    QCOMPARE(sqlite3_exec(m_db, "savepoint crafted", nullptr, nullptr, nullptr), SQLITE_OK);
    // Rolling back to the savepoint undoes the case but keeps the savepoint open, and release then
    // ends it. The guard runs on every way out: an early return, a failed QCOMPARE or a caught
    // throw.
    const auto undo = qScopeGuard(
        [this] { sqlite3_exec(m_db, "rollback to crafted; release crafted", nullptr, nullptr, nullptr); });
    const int rc = sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    // The engine itself kept the property: nothing is left for the checks to see.
    if (engineRefuses) {
        QCOMPARE(rc, SQLITE_MISMATCH);
        return;
    }
    QCOMPARE(rc, SQLITE_OK);
    // One of the two checks must throw. If both pass, the case was admitted, and a case that made
    // no change always ends here.
    try {
        CheckSchema(m_db, true);
        CheckContents(m_db);
        QFAIL("admitted");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(expected), qPrintable(e.message() + QStringLiteral(" / ") + expected));
    }
}

// Through the window: the refusal is shown and the live database keeps every byte.
void TestColumnRules::refusedByTheRestoreWindow_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("expected");
    // A sample of kinds: empty, password, repeated names in the three trees and partners, storage
    // class, UTF-8, NUL, counter and id range. Each must match a generated name exactly, or the
    // data function fails.
    const QList<QByteArray> chosen = {"operator.czy zero-width",
                                      "operator.pass empty password",
                                      "htfl.htfl_name repeated",
                                      "xmgl.xm_name repeated",
                                      "dwfl.fl_name repeated",
                                      "pactinfo.htbh null",
                                      "pactinfo.htje a blob",
                                      "pactinfo.htje a text",
                                      "pactinfo.htbh bytes that are no UTF-8",
                                      "wldwzl.dwbh a NUL inside",
                                      "pactinfo.htmc a NUL inside",
                                      "wldwzl.dwbh repeated",
                                      "pactinfo.id counter at 9007199254740992",
                                      "htfl.id one past the largest"};
    const QList<Case> cases = generatedCases(m_rows);
    for (const QByteArray &name : chosen) {
        const auto c =
            std::find_if(cases.begin(), cases.end(), [&](const Case &c) { return c.name == name; });
        QVERIFY2(c != cases.end(), name.constData());
        QTest::newRow(name.constData()) << c->sql << c->expected;
    }
}

void TestColumnRules::refusedByTheRestoreWindow()
{
    QFETCH(QByteArray, sql);
    QFETCH(QString, expected);
    Fixture f;
    int rc = SQLITE_OK;
    // A fresh copy of the base with the case applied, in the fixture's own "in" folder; the
    // statement itself must succeed.
    const QString file = crafted(f.folder(QStringLiteral("in")), sql, &rc);
    QCOMPARE(rc, SQLITE_OK);
    QFile live(f.env.dbPath());
    QVERIFY(live.open(QIODevice::ReadOnly));
    // The live file's bytes before the restore, compared after it to show the refused restore
    // wrote nothing.
    const QByteArray before = live.readAll();
    live.close();
    f.restoreFrom(file);
    QCOMPARE(f.env.script.boxes.size(), 2); // the question, then the refusal
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Error);
    QVERIFY2(f.env.script.lastBox().text.contains(expected), qPrintable(f.env.script.lastBox().text));
    // The refusal must not end the program.
    QCOMPARE(f.env.script.terminations, 0);
    QVERIFY(live.open(QIODevice::ReadOnly));
    QVERIFY(live.readAll() == before);
}

// The operator window takes its rules from the same table: nothing it stores is refused later.
void TestColumnRules::operatorWindowRefusesWhatTheRestoreRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    const QString noName = QStringLiteral("请填写操作员名！");
    const QString noPassword = QStringLiteral("请填写该操作员的登陆密码！");
    // A zero-width name and a byte-order mark with a blank count as no name; a NUL gets its own
    // message; a control character alone counts as no password.
    QTest::newRow("zero-width name") << QStringLiteral("\u200b") << QStringLiteral("1") << noName;
    QTest::newRow("byte-order mark for a name") << QStringLiteral("\ufeff ") << QStringLiteral("1") << noName;
    QTest::newRow("NUL in the name") << QStringLiteral("张") + QChar(0) + QStringLiteral("三")
                                     << QStringLiteral("1")
                                     << QStringLiteral(
                                            "操作员名中含有不可见的空字符（NUL），请删除后重新输入！");
    QTest::newRow("control character for a password")
        << QStringLiteral("张三") << QStringLiteral("\x01") << noPassword;
}

void TestColumnRules::operatorWindowRefusesWhatTheRestoreRefuses()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, text);
    Fixture f;
    // The operator count before the click, which a refusal must leave unchanged.
    const qint64 operators = f.rows(QStringLiteral("operator"));
    Tfrmsetquanxian_add w;
    w.show();
    w.UserEdt->setText(name);
    w.PassEdt->setText(password);
    w.AddBtn->click();
    QCOMPARE(f.env.script.lastBox().text, text);
    QCOMPARE(f.rows(QStringLiteral("operator")), operators);
}

// The tree windows too, and a new node never takes an id past the largest.
void TestColumnRules::treeWindowRefusesWhatTheRestoreRefuses_data()
{
    QTest::addColumn<int>("tree");
    QTest::addColumn<QByteArray>("sql"); // rows there before
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // a part of the message
    for (const auto &[tree, table] :
         {std::pair{NameTree::Htfl, "htfl"}, {NameTree::Xmgl, "xmgl"}, {NameTree::Dwfl, "dwfl"}}) {
        const QByteArray stem = QByteArray(table) + ' ';
        QTest::newRow(stem + "zero-width name")
            << int(tree) << QByteArray() << QStringLiteral("\u200b\u200b") << QStringLiteral("请填写");
        QTest::newRow(stem + "NUL in the name")
            << int(tree) << QByteArray() << QStringLiteral("甲") + QChar(0)
            << QStringLiteral("空字符（NUL）");
        // A row at id kRowIdLimit − 1 is inserted first, so the next id a new node would take is
        // kRowIdLimit, and the window must refuse the new node.
        QTest::newRow(stem + "after the largest id")
            << int(tree)
            << QStringLiteral("insert into %1 values (%2, '末', 'M', 0, 0)")
                   .arg(QLatin1String(table))
                   .arg(kRowIdLimit - 1)
                   .toUtf8()
            << QStringLiteral("甲") << QStringLiteral("编号已达到最大值");
    }
}

void TestColumnRules::treeWindowRefusesWhatTheRestoreRefuses()
{
    QFETCH(int, tree);
    QFETCH(QByteArray, sql);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Fixture f;
    // Seed rows, given only by the "after the largest id" rows.
    if (!sql.isEmpty())
        f.env.exec(QString::fromUtf8(sql));
    const QString table = TreeDescriptionOf(NameTree(tree)).rows.table;
    const qint64 rows = f.rows(table);
    TreeWindow w(TreeDescriptionOf(NameTree(tree)));
    w.show();
    // Registered before the click, because the node dialog is modal: the click does not return
    // until the dialog closes. The guard closes it even when QVERIFY returns early.
    whenModal([&](QWidget *d) {
        const auto closer = qScopeGuard([d] { d->close(); });
        auto *dialog = qobject_cast<TreeNodeDialog *>(d);
        QVERIFY(dialog);
        dialog->Edtname->setText(name);
        dialog->BtnSave->click();
    });
    w.BtnAddlb->click();
    QVERIFY2(f.env.script.lastBox().text.contains(text), qPrintable(f.env.script.lastBox().text));
    // The refused node must leave the table's row count as it was.
    QCOMPARE(f.rows(table), rows);
}

// A contract number of invisible characters only is no number: the import refuses it too.
void TestColumnRules::importRefusesWhatTheRestoreRefuses()
{
    Fixture f;
    const QStringList header{"合同编号", "合同名称", "收付类型", "金额",     "合同状态",
                             "甲方",     "乙方",     "合同归档", "录入日期", "录入人"};
    // The contract number is a zero-width space only; the other columns hold values the import
    // takes.
    const QStringList row{QStringLiteral("\u200b"),
                          "一号合同",
                          "收款",
                          "100",
                          "执行中",
                          "甲公司",
                          "乙公司",
                          "否",
                          "2024-03-15",
                          "管理员"};
    wb::XlsxWriter book;
    // Row 0 is the header and row 1 the data, which the message counts as row 2.
    for (int c = 0; c < header.size(); ++c) {
        book.setText(0, c, header[c]);
        book.setText(1, c, row[c]);
    }
    const QString path = QDir(f.env.dir()).filePath(QStringLiteral("blank.xlsx"));
    book.save(path);
    // The queued path answers the file dialog that BitBtn1 opens, so it must be queued before the
    // click; Btnok then runs the import.
    f.env.script.paths.enqueue(path);
    Tfrmht_in_excel window;
    window.BitBtn1->click();
    window.Btnok->click();
    QCOMPARE(f.env.script.lastBox().text,
             QStringLiteral("要导入的EXCEL数据中，第2行的合同编号栏为空，不能导入！"));
    // Nothing is imported, not even the valid columns of the refused row.
    QCOMPARE(f.rows(QStringLiteral("pactinfo")), 0);
}

// The program writes UTF-8 only; in UTF-16 a lone surrogate would read back as another text.
// The base backup's tables and rows, copied into a database of that encoding, are refused.
void TestColumnRules::utf16DatabaseIsRefused()
{
    const QString file = m_work.filePath(QStringLiteral("lzdeal20240102.bak"));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    const auto close = qScopeGuard([db] { sqlite3_close(db); });
    keyDatabase(db, kDatabasePassword);
    // The encoding can only be set before the first table exists, so it comes right after keying
    // and before the schema is copied.
    QCOMPARE(sqlite3_exec(db, "pragma encoding='UTF-16le'", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), SQLITE_OK);
    // Tables, indexes and other objects are copied with their own SQL from m_db. Each case rolled
    // back, so m_db holds the base rows.
    for (const QStringList &object : SqlRows(
             m_db, QStringLiteral(
                       "select sql from sqlite_master where sql is not null and name not like 'sqlite%'")))
        QCOMPARE(sqlite3_exec(db, object[0].toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    for (const QString &table : ProgramTables()) {
        sqlite3_stmt *read = nullptr, *write = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(m_db, ("select * from " + table).toUtf8().constData(), -1, &read, nullptr),
            SQLITE_OK);
        const int columns = sqlite3_column_count(read);
        // One placeholder per column of the source table.
        const QString marks = QStringList(columns, QStringLiteral("?")).join(QLatin1Char(','));
        QCOMPARE(sqlite3_prepare_v2(
                     db, QStringLiteral("insert into %1 values (%2)").arg(table, marks).toUtf8().constData(),
                     -1, &write, nullptr),
                 SQLITE_OK);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
    }
    QCOMPARE(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shows the copy really is UTF-16le and holds the base's rows, two operators among them, so
    // only its encoding can cause the refusal.
    QCOMPARE(SqlRows(db, QStringLiteral("pragma encoding")).value(0).value(0), QStringLiteral("UTF-16le"));
    QCOMPARE(SqlRows(db, QStringLiteral("select count(*) from operator")).value(0).value(0),
             QStringLiteral("2"));
    try {
        CheckRestoreFile(file);
        QFAIL("admitted");
    } catch (const DbError &e) {
        QVERIFY2(
            e.message().contains(QStringLiteral("数据库的文字编码是 UTF-16le，本系统的数据库只用 UTF-8")),
            qPrintable(e.message()));
    }
}

// One answer for every writer of a column: the first property broken in the writer's order gets
// the writer's words; a property the column lacks is never broken; a key is stored trimmed.
void TestColumnRules::writersAskTheTableInTheirOwnWords_data()
{
    QTest::addColumn<QString>("column"); // table.column
    QTest::addColumn<QString>("typed");
    // RefusalOf below returns the word of the first broken property, or an empty text when none is
    // broken.
    QTest::addColumn<QString>("refusal"); // "quote", "nul", "empty" or nothing
    QTest::addColumn<QString>("stored");
    const QString nul = QStringLiteral("甲") + QChar(0);
    // htbh is stored trimmed, htmc as typed. In the third row the quote is listed before NUL, so
    // the quote's word wins. A zero-width space counts as empty. dwmc allows a quote, and dwbh may
    // be empty.
    QTest::newRow("key trimmed") << "pactinfo.htbh"
                                 << " HT-1 "
                                 << ""
                                 << "HT-1";
    QTest::newRow("name kept as typed") << "pactinfo.htmc"
                                        << " 合同 "
                                        << ""
                                        << " 合同 ";
    QTest::newRow("quote and NUL: the writer's first") << "htfl.htfl_name" << nul + "'"
                                                       << "quote" << nul + "'";
    QTest::newRow("zero-width is empty") << "operator.czy"
                                         << "\u200b"
                                         << "empty"
                                         << "\u200b";
    QTest::newRow("NUL") << "wldwzl.dwbh" << nul << "nul" << nul;
    QTest::newRow("a quote where the column takes one") << "wldwzl.dwmc"
                                                        << "甲'乙"
                                                        << ""
                                                        << "甲'乙";
    QTest::newRow("empty where the column needs nothing") << "wldwzl.dwbh"
                                                          << ""
                                                          << ""
                                                          << "";
}

void TestColumnRules::writersAskTheTableInTheirOwnWords()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    // "table.column" is split at the dot to find the rule.
    const ColumnRule &rule = ColumnRuleOf(column.section(u'.', 0, 0), column.section(u'.', 1));
    // StoredText gives the value as the column would store it; the refusal is judged on that
    // value, not on what was typed.
    const QString value = StoredText(rule, typed);
    QCOMPARE(value, stored);
    // The writer's properties in its own order with its words; a property the rule lacks is
    // skipped.
    QCOMPARE(RefusalOf(rule, value,
                       {{P::QuoteFree, QStringLiteral("quote")},
                        {P::Required, QStringLiteral("empty")},
                        {P::NulFree, QStringLiteral("nul")}}),
             refusal);
}

// Whether another row holds a value, asked of the table for every unique column: in the whole
// table (a tree name under another parent too), compared as stored, empty values aside, the row
// being changed aside.
void TestColumnRules::anotherRowHoldingTheValue_data()
{
    QTest::addColumn<QString>("column"); // table.column
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("except");
    QTest::addColumn<bool>("held");
    // The rows seeded below: HT-1 at id 1, HT-3 at id 2, two partners with empty numbers and DW-1,
    // and the htfl names 父 and 子, with 子 under 父. Matches are exact: a different case or an extra
    // blank is no match, and an id given in except leaves that row out.
    QTest::newRow("contract number") << "pactinfo.htbh"
                                     << "HT-1" << qint64(0) << true;
    QTest::newRow("its own row aside") << "pactinfo.htbh"
                                       << "HT-1" << qint64(1) << false;
    QTest::newRow("another case") << "pactinfo.htbh"
                                  << "ht-1" << qint64(0) << false;
    QTest::newRow("a blank more") << "pactinfo.htbh"
                                  << "HT-1 " << qint64(0) << false;
    QTest::newRow("a number no row holds") << "pactinfo.htbh"
                                           << "HT-2" << qint64(0) << false;
    QTest::newRow("empty partner numbers") << "wldwzl.dwbh"
                                           << "" << qint64(0) << false;
    QTest::newRow("partner number") << "wldwzl.dwbh"
                                    << "DW-1" << qint64(0) << true;
    QTest::newRow("name under another parent") << "htfl.htfl_name"
                                               << "子" << qint64(0) << true;
    QTest::newRow("project named as a category") << "xmgl.xm_name"
                                                 << "子" << qint64(0) << false;
    // The test expects the fixture's operator table to hold this name already.
    QTest::newRow("operator") << "operator.czy"
                              << "系统管理员" << qint64(0) << true;
    QTest::newRow("a column that may repeat") << "pactinfo.htmc"
                                              << "合同" << qint64(0) << false;
}

void TestColumnRules::anotherRowHoldingTheValue()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(qint64, except);
    QFETCH(bool, held);
    Fixture f;
    // Ids are given so that except can name the row holding HT-1.
    f.env.exec(QStringLiteral(
        "insert into pactinfo (id, htbh, htmc) values (1, 'HT-1', '合同'), (2, 'HT-3', '合同')"));
    f.env.exec(
        QStringLiteral("insert into wldwzl (dwbh, dwmc) values ('', '甲'), ('', '乙'), ('DW-1', '丙')"));
    f.env.exec(QStringLiteral(
        "insert into htfl (id, htfl_name, pid, haschild) values (1, '父', 0, 1), (2, '子', 1, 0)"));
    const ColumnRule &rule = ColumnRuleOf(column.section(u'.', 0, 0), column.section(u'.', 1));
    // HeldElsewhere builds a check for the rule on the live connection; it is called with the
    // value and the id to leave out, where 0 leaves none out here.
    QCOMPARE(HeldElsewhere(*DM->FDCon1, rule)(value, except), held);
}

QTEST_MAIN(TestColumnRules)
#include "tst_columnrules.moc"
