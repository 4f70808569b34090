// The generated lzdeal.mdb: enciphered, with the rows the program expects at
// its first start, and a schema that keeps ids and amounts as the program
// relies on.

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/lzdata.h"
#include "platform/data/cipher.h"
#include "core/operatorpass.h"

namespace
{

// Deleter for the connection handle, so a Db closes its connection when it leaves scope.
struct DbClose {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

// key == nullptr opens without a key.
Db openDb(const QString &path, const char *key, bool writable = false)
{
    // SQLite can hand back a handle even when opening fails. The handle is kept and keyed whenever
    // it is non-null, and any error then shows at the first statement.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                    nullptr);
    // The key is applied before any statement runs on the connection.
    if (db && key)
        keyDatabase(db, key);
    return Db(db);
}

Db openShipped(bool writable = false)
{
    // The path comes from a macro set at build time. The file is read-only unless writable is
    // asked for.
    return openDb(QStringLiteral(SHIPPED_DB_PATH), kDatabasePassword, writable);
}

QVariant columnValue(sqlite3_stmt *stmt, int i)
{
    // Maps the value's storage class to a QVariant: integers become qint64, reals become double,
    // NULL becomes an invalid QVariant, and text or blobs become UTF-8 text.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    }
}

// Runs one statement with optional bound values and collects every row.
bool query(sqlite3 *db, const QString &sql, QList<QVariantList> &rows, const QVariantList &params = {})
{
    // Cleared first, so a failed call leaves no rows from an earlier query in the caller's list.
    rows.clear();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // A length of -1 reads the SQL up to its terminating NUL. Only the first statement in sql is
    // prepared.
    bool ok = sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    // Parameters bind by position from index 1, and the loop stops at the first failed prepare or
    // bind.
    for (int i = 0; ok && i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        // Doubles and integer types bind as numbers. Anything else binds as its string form, with
        // SQLITE_TRANSIENT so SQLite copies the text before the temporary QByteArray is freed.
        if (p.typeId() == QMetaType::Double)
            ok = sqlite3_bind_double(stmt, i + 1, p.toDouble()) == SQLITE_OK;
        else if (p.typeId() == QMetaType::LongLong || p.typeId() == QMetaType::Int)
            ok = sqlite3_bind_int64(stmt, i + 1, p.toLongLong()) == SQLITE_OK;
        else
            ok = sqlite3_bind_text(stmt, i + 1, p.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT) ==
                 SQLITE_OK;
    }
    // rc starts as an error, so a failed prepare or bind never counts as finished.
    int rc = SQLITE_ERROR;
    // Each step that yields a row appends all of that row's columns.
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            row << columnValue(stmt, i);
        rows << row;
    }
    // Success needs the steps to reach SQLITE_DONE. A statement stopped by an error keeps the rows
    // read so far but returns false.
    ok = ok && rc == SQLITE_DONE;
    if (!ok)
        qWarning("%s: %s", text.constData(), sqlite3_errmsg(db));
    // sqlite3_finalize accepts the null statement that a failed prepare leaves.
    sqlite3_finalize(stmt);
    return ok;
}

// The first column of every row.
QVariantList column(const QList<QVariantList> &rows)
{
    QVariantList values;
    for (const QVariantList &row : rows)
        values << row.value(0);
    return values;
}

QStringList columnNames(sqlite3 *db, const QString &table)
{
    QList<QVariantList> rows;
    QStringList names;
    if (query(db, QStringLiteral("PRAGMA table_info(%1)").arg(table), rows))
        for (const QVariantList &row : rows)
            names << row.value(1).toString();
    return names;
}

// A writable copy, so that a test never changes the shipped file.
QString copyShipped(const QTemporaryDir &dir)
{
    // The copy goes into the temporary folder under the database's usual file name. An empty
    // result means the copy failed, which callers check.
    const QString path = dir.filePath(QString::fromLatin1(kDatabaseFileName));
    return QFile::copy(QStringLiteral(SHIPPED_DB_PATH), path) ? path : QString();
}

} // namespace

class TestShippedDb : public QObject
{
    Q_OBJECT

private slots:
    void keyIsRequired_data();
    void keyIsRequired();
    void oneSettingsRow();
    void gridFieldsFollowContractColumns();
    void customFieldCaptions();
    void superuserHoldsEveryRight();
    void idsKeepGrowingAfterDeletingNewest_data();
    void idsKeepGrowingAfterDeletingNewest();
    void amountsKeepFourDecimals_data();
    void amountsKeepFourDecimals();
};

void TestShippedDb::keyIsRequired_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("expected");
    // SQLITE_NOTADB is the result when the pages cannot be read as a database, both with no key
    // and with a different one.
    QTest::newRow("no key") << QByteArray() << SQLITE_NOTADB;
    QTest::newRow("wrong key") << QByteArray("qzroutk_518") << SQLITE_NOTADB;
    QTest::newRow("data module's key") << QByteArray(kDatabasePassword) << SQLITE_OK;
}

void TestShippedDb::keyIsRequired()
{
    QFETCH(QByteArray, key);
    QFETCH(int, expected);
    // A null QByteArray means no key, so openDb skips keying entirely.
    Db db = openDb(QStringLiteral(SHIPPED_DB_PATH), key.isNull() ? nullptr : key.constData());
    // The handle is checked here because opening succeeds even with a wrong key.
    QVERIFY(db);
    // A wrong key only shows at the first statement that reads a page.
    QCOMPARE(sqlite3_exec(db.get(), "select count(*) from sqlite_master", nullptr, nullptr, nullptr),
             expected);
}

void TestShippedDb::oneSettingsRow()
{
    Db db = openShipped();
    QList<QVariantList> rows;
    QVERIFY(query(db.get(), QStringLiteral("select count(*) from baseset"), rows));
    // baseset must hold exactly one row.
    QCOMPARE(rows.value(0).value(0).toLongLong(), 1);
}

void TestShippedDb::gridFieldsFollowContractColumns()
{
    Db db = openShipped();
    // pactinfo's columns in declared order. id must come first and is then dropped, leaving the 38
    // data columns.
    QStringList contractColumns = columnNames(db.get(), QStringLiteral("pactinfo"));
    QCOMPARE(contractColumns.value(0), QStringLiteral("id"));
    contractColumns.removeFirst();
    QCOMPARE(contractColumns.size(), 38);

    // In grid order the fields are the contract list's select order.
    QList<QVariantList> rows;
    // The shown fields, in grid order, must equal the contract columns name for name and in the
    // same order.
    QVERIFY(query(db.get(),
                  QStringLiteral("select field_name from fieldshow where table_name='pactinfo' and is_show=1 "
                                 "order by index_id"),
                  rows));
    QStringList fields;
    for (const QVariant &v : column(rows))
        fields << v.toString();
    QCOMPARE(fields, contractColumns);

    // Over every fieldshow row in id order, index_id must run 0 to 37 with no gap. That also means
    // the table holds exactly 38 rows.
    QVERIFY(query(db.get(), QStringLiteral("select index_id from fieldshow order by id"), rows));
    QVariantList expected;
    for (qint64 i = 0; i < 38; ++i)
        expected << i;
    QCOMPARE(column(rows), expected);
}

void TestShippedDb::customFieldCaptions()
{
    Db db = openShipped();
    QList<QVariantList> rows;
    // The left join leaves f_name null for a custom field with no fieldshow row, and the last
    // compare then fails.
    QVERIFY(query(db.get(),
                  QStringLiteral("select z.zd, z.old_name, z.new_name, f.f_name from zdsz z "
                                 "left join fieldshow f on f.field_name = z.zd order by z.id"),
                  rows));
    // Six custom fields, zdy1 to zdy6, in id order, each with a numbered default caption.
    QCOMPARE(rows.size(), 6);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList &row = rows.at(i);
        QCOMPARE(row.value(0).toString(), QStringLiteral("zdy%1").arg(i + 1));
        QCOMPARE(row.value(1).toString(), QStringLiteral("自定义%1").arg(i + 1));
        // Shipped captions are not renamed yet, so new_name equals old_name.
        QCOMPARE(row.value(2), row.value(1));
        // The grid and the contract form must show the same caption.
        QCOMPARE(row.value(3), row.value(2));
    }
}

void TestShippedDb::superuserHoldsEveryRight()
{
    Db db = openShipped();
    // Every operator column other than id, czy and pass is a right. Each of those three must
    // appear exactly once.
    QStringList rights = columnNames(db.get(), QStringLiteral("operator"));
    for (const char *name : {"id", "czy", "pass"})
        QVERIFY2(rights.removeAll(QLatin1String(name)) == 1, name);
    QCOMPARE(rights.size(), 73);

    QList<QVariantList> rows;
    QVERIFY(
        query(db.get(), QStringLiteral("select czy, pass, %1 from operator").arg(rights.join(u',')), rows));
    QCOMPARE(rows.size(), 1);
    const QVariantList row = rows.first();
    QCOMPARE(row.value(0).toString(), QStringLiteral("系统管理员"));
    for (int i = 0; i < rights.size(); ++i)
        QVERIFY2(row.value(i + 2) == QVariant(qint64(1)), qPrintable(rights.at(i)));

    // The key phrase must be set before decrypting. The shipped administrator's stored password
    // then decrypts to 946.
    PassKeyPhrase = QStringLiteral("46153917");
    QCOMPARE(DecryptOperatorPassword(row.value(1).toString()), QStringLiteral("946"));
}

void TestShippedDb::idsKeepGrowingAfterDeletingNewest_data()
{
    QTest::addColumn<QString>("table");
    // Each table must not hand out the id of a deleted newest row again.
    for (const char *table : {"pactinfo", "sfkjl", "htzxqk", "htbgqk", "htwyqk", "htspqk", "tongzhi",
                              "wldwzl", "moneytypeset", "htxsset", "htzxfsset", "jsfsset", "departset",
                              "zrrset", "ywyset", "htztset", "operator", "fieldshow", "zdsz"})
        QTest::newRow(table) << QString::fromLatin1(table);
}

void TestShippedDb::idsKeepGrowingAfterDeletingNewest()
{
    QFETCH(QString, table);
    // Each row works on its own copy in a fresh temporary folder.
    QTemporaryDir dir;
    const QString path = copyShipped(dir);
    QVERIFY(!path.isEmpty());
    Db db = openDb(path, kDatabasePassword, true);
    QList<QVariantList> rows;

    // default values needs every column to have a default or allow null. The new row's id is read
    // back as the last rowid.
    QVERIFY(query(db.get(), QStringLiteral("insert into %1 default values").arg(table), rows));
    const qint64 first = sqlite3_last_insert_rowid(db.get());
    // Deleting the newest row: a plain rowid table would reuse its id, while AUTOINCREMENT keeps
    // counting past it.
    QVERIFY(query(db.get(), QStringLiteral("delete from %1 where id=%2").arg(table).arg(first), rows));
    QVERIFY(query(db.get(), QStringLiteral("insert into %1 default values").arg(table), rows));
    QVERIFY(sqlite3_last_insert_rowid(db.get()) > first);
}

void TestShippedDb::amountsKeepFourDecimals_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("scaled");
    // scaled is the value times 10,000. For example, 1234.5678 gives 12345678.
    QTest::newRow("bound as double") << QVariant(1234.5678) << qint64(12345678);
    QTest::newRow("bound as text") << QVariant(QStringLiteral("1234.5678")) << qint64(12345678);
    // One ten-thousandth below zero scales to -1.
    QTest::newRow("negative, smallest unit") << QVariant(QStringLiteral("-0.0001")) << qint64(-1);
    QTest::newRow("whole number") << QVariant(qint64(100)) << qint64(1000000);
    // Sixteen significant digits. Scaled, 1234567890123456 stays under 2^53, so a double still
    // holds it as an exact integer.
    QTest::newRow("twelve integer digits")
        << QVariant(QStringLiteral("123456789012.3456")) << qint64(1234567890123456);
}

void TestShippedDb::amountsKeepFourDecimals()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, scaled);
    QTemporaryDir dir;
    const QString path = copyShipped(dir);
    QVERIFY(!path.isEmpty());
    Db db = openDb(path, kDatabasePassword, true);
    QList<QVariantList> rows;

    // The QVariant's type picks the bind call, so the text rows test the column's own conversion
    // of text.
    QVERIFY(query(db.get(), QStringLiteral("insert into pactinfo (htje) values (?)"), rows, {value}));
    // typeof reports the storage class of the stored value.
    QVERIFY(query(db.get(), QStringLiteral("select htje, typeof(htje) from pactinfo where id=?"), rows,
                  {qint64(sqlite3_last_insert_rowid(db.get()))}));
    QCOMPARE(rows.size(), 1);
    // llround absorbs the binary rounding of the double. For example, 1234.5678 times 10,000 can
    // land a hair below 12345678.
    QCOMPARE(qint64(std::llround(rows.first().value(0).toDouble() * 10000)), scaled);
    // Stored as a number, so that conditions such as htje>=100 and sorting compare values, not text.
    QVERIFY2(rows.first().value(1) != QVariant(QStringLiteral("text")), "amount stored as text");
}

QTEST_MAIN(TestShippedDb)
#include "tst_shippeddb.moc"
