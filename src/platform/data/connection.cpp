#include "platform/data/connection.h"

#include "platform/data/cipher.h"
#include "platform/data/currency.h"
#include "platform/data/dataset.h"
#include "platform/data/dberror.h"
#include "platform/data/unitfunctions.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlcipher/sqlite3.h>
#include <utility>

namespace
{

QString engineMessage(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("database not open");
    return engineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

// The engine's text for a result code, about a file.
QString engineMessage(int resultCode, const QString &path)
{
    return engineErrorText(resultCode,
                           QString::fromUtf8(sqlite3_errstr(resultCode)) + QStringLiteral(": ") + path);
}

// The engine writes its journal beside the file: a folder it may not write in would show
// only at the first save. One write, rolled back, finds it at once; the reason, or nothing.
QString probeWrite(sqlite3 *db, const QString &path)
{
    sqlite3_stmt *st = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "pragma user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray write = "begin; pragma user_version = " + QByteArray::number(version) + ';';
    const int rc = sqlite3_exec(db, write.constData(), nullptr, nullptr, nullptr);
    QString reason;
    if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        reason =
            QStringLiteral("数据库文件所在的文件夹“%1”不能写入，不能保存修改。请检查这个文件夹的写入权限。")
                .arg(folder) +
            QStringLiteral("\n(") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(": ") + path +
            QLatin1Char(')');
    } else if (rc != SQLITE_OK) {
        reason = engineMessage(db);
    }
    if (sqlite3_get_autocommit(db) == 0)
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
    return reason;
}

} // namespace

QString engineErrorText(int resultCode, const QString &engineText)
{
    QString text;
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
        text = QStringLiteral("数据库被其他程序锁定，请稍后重试。");
        break;
    case SQLITE_LOCKED:
        text = QStringLiteral("数据库中的表正被使用，请稍后重试。");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("磁盘已满，数据没有保存。请腾出磁盘空间后重试。");
        break;
    case SQLITE_READONLY:
        text = QStringLiteral("数据库文件是只读的，不能保存修改。请检查数据库文件的写入权限。");
        break;
    case SQLITE_CORRUPT:
        text = QStringLiteral("数据库文件已损坏，请用备份恢复数据库。");
        break;
    case SQLITE_NOTADB:
        text = QStringLiteral("这不是本系统的数据库文件，或者数据库文件已损坏。");
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("无法打开数据库文件。");
        break;
    case SQLITE_ERROR:
        // What the program adds up in the database is amounts; past 2^63 the engine gives up.
        // The engine's words would only repeat the message in English.
        if (engineText != QLatin1String("integer overflow"))
            return engineText;
        return QStringLiteral("金额合计超出范围，无法计算。请检查金额过大的记录。");
    default:
        return engineText;
    }
    return text + QStringLiteral("\n(") + engineText + QLatin1Char(')');
}

Connection::Connection(QObject *parent) : QObject(parent) {}

Connection::~Connection()
{
    close();
}

QString Connection::param(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &p : params)
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return p.mid(prefix.size());
    return {};
}

void Connection::open()
{
    if (m_db)
        return;
    const QString path = param(QStringLiteral("Database"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw DbError(engineMessage(SQLITE_CANTOPEN, path));
    // The engine would take an empty file for a new database.
    if (QFileInfo(path).size() == 0)
        throw DbError(engineMessage(SQLITE_NOTADB, path));
    sqlite3 *db = nullptr;
    // One thread uses the connection: the engine's lock around every call is pure cost.
    int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray key = param(QStringLiteral("Password")).toUtf8();
        if (!key.isEmpty())
            rc = keyDatabase(db, key);
    }
    // A wrong key or a foreign file shows only at the first statement.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(db);
        sqlite3_close(db);
        throw DbError(message);
    }
    // The engine falls back to reading when it may not write; that would show only at the first save.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        throw DbError(engineMessage(SQLITE_READONLY, path));
    }
    sqlite3_busy_timeout(db, 5000);
    const QString notWritable = probeWrite(db, path);
    if (!notWritable.isEmpty()) {
        sqlite3_close(db);
        throw DbError(notWritable);
    }
    // The program works in rollback-journal mode, whatever mode the file was left in: then the
    // file holds every committed row and a copy of it is the whole database.
    rc = sqlite3_exec(db, "pragma journal_mode = delete", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(db);
        sqlite3_close(db);
        throw DbError(message);
    }
    // Every page is deciphered on its way in: a larger cache spares rereading the file.
    sqlite3_exec(db, "pragma cache_size=-65536", nullptr, nullptr, nullptr);
    registerUnitFunctions(db);
    m_db = db;
}

void Connection::close()
{
    if (!m_db)
        return;
    // Closing ends a running transaction as a rollback: the rows in memory must follow.
    if (inTransaction() || !m_enlisted.empty()) {
        try {
            rollback();
        } catch (...) {
            // The file is closed either way; the engine rolls back what it still holds.
        }
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_columns.clear();
    m_enlisted.clear();
    m_savepoints.clear();
}

sqlite3 *Connection::handle() const
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库连接没有打开"));
    return m_db;
}

bool Connection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void Connection::startTransaction()
{
    exec(QStringLiteral("begin"));
}

void Connection::commit()
{
    try {
        exec(QStringLiteral("commit"));
    } catch (...) {
        try {
            rollback();
        } catch (...) {
            // The commit's error is the one to report.
        }
        throw;
    }
    forgetDataSets();
}

void Connection::rollback()
{
    try {
        if (inTransaction())
            exec(QStringLiteral("rollback"));
    } catch (...) {
        restoreDataSets(0);
        throw;
    }
    restoreDataSets(0);
}

void Connection::savepoint()
{
    if (!inTransaction())
        throw DbError(QStringLiteral("没有进行中的事务"));
    exec(QStringLiteral("savepoint sp%1").arg(m_savepoints.size() + 1));
    m_savepoints.push_back(m_step);
}

void Connection::releaseSavepoint()
{
    if (m_savepoints.empty())
        throw DbError(QStringLiteral("没有可以释放的保存点"));
    exec(QStringLiteral("release sp%1").arg(m_savepoints.size()));
    m_savepoints.pop_back();
}

void Connection::rollbackToSavepoint()
{
    if (m_savepoints.empty())
        throw DbError(QStringLiteral("没有可以回滚的保存点"));
    const QString name = QStringLiteral("sp%1").arg(m_savepoints.size());
    exec(QStringLiteral("rollback to ") + name);
    exec(QStringLiteral("release ") + name);
    const qint64 mark = m_savepoints.back();
    m_savepoints.pop_back();
    restoreDataSets(mark);
}

qint64 Connection::enlist(DataSet *dataSet)
{
    if (std::find(m_enlisted.begin(), m_enlisted.end(), dataSet) == m_enlisted.end())
        m_enlisted.emplace_back(dataSet);
    return ++m_step;
}

void Connection::statementFailed()
{
    if (m_db && !m_restoring && !inTransaction() && (!m_enlisted.empty() || !m_savepoints.empty()))
        restoreDataSets(0);
}

// Undoes in memory what the file no longer holds: every step after mark, or the whole
// transaction when mark is 0.
void Connection::restoreDataSets(qint64 mark)
{
    const std::vector<QPointer<DataSet>> enlisted = m_enlisted;
    // A dataset that fails to read its rows again closes itself; that is no new rollback.
    m_restoring = true;
    for (const QPointer<DataSet> &ds : enlisted)
        if (ds)
            ds->restore(mark);
    m_restoring = false;
    if (mark == 0) {
        forgetDataSets();
        m_savepoints.clear();
    }
}

void Connection::forgetDataSets()
{
    const std::vector<QPointer<DataSet>> enlisted = std::exchange(m_enlisted, {});
    for (const QPointer<DataSet> &ds : enlisted)
        if (ds)
            ds->forgetWrites();
}

void Connection::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
}

const QStringList &Connection::tableColumns(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_columns.find(key);
    if (it == m_columns.end()) {
        QStringList columns;
        Statement st(*this, QStringLiteral("pragma table_info(%1)").arg(sqlQuoted(table)));
        while (st.step())
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 1)))
                           .toLower();
        it = m_columns.insert(key, columns);
    }
    return *it;
}

qint64 Connection::rowIdsLeft(const QString &table)
{
    Statement st(*this,
                 QStringLiteral("select max(coalesce((select seq from sqlite_sequence where name=?),0),"
                                "coalesce((select max(rowid) from %1),0))")
                     .arg(table));
    st.bind(1, table);
    st.step();
    return kRowIdLimit - 1 - sqlite3_column_int64(st.handle(), 0);
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    if (connection.inTransaction()) {
        connection.savepoint();
        m_level = connection.savepointDepth();
    } else {
        connection.startTransaction();
        m_level = 0;
    }
}

// Whether what this guard began is still running: the engine may have rolled it back.
bool Transaction::running() const
{
    return m_connection.inTransaction() && m_connection.savepointDepth() == m_level;
}

Transaction::~Transaction()
{
    if (m_done || !running())
        return;
    try {
        if (m_level == 0)
            m_connection.rollback();
        else
            m_connection.rollbackToSavepoint();
    } catch (...) {
        // The error that brought us here is the one to report.
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!running())
        throw DbError(QStringLiteral("事务已经回滚，修改没有保存"));
    if (m_level == 0)
        m_connection.commit();
    else
        m_connection.releaseSavepoint();
}

Statement::Statement(Connection &connection, const QString &sql) : m_connection(connection)
{
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &m_stmt, nullptr));
    if (!m_stmt)
        throw DbError(QStringLiteral("empty statement"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    const QString message = engineMessage(m_connection.handle());
    m_connection.statementFailed();
    throw DbError(message);
}

void Statement::bind(int position, const QVariant &value)
{
    // An amount read as currency is written as amounts are kept.
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        bind(position, value.value<Currency>().toValue());
        return;
    }
    int rc;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, position);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int(m_stmt, position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, position);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
    check(rc);
}

void Statement::bind(const QString &name, const QVariant &value)
{
    const QByteArray key = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    const int position = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (position == 0)
        throw DbError(QStringLiteral("parameter %1 not found").arg(name));
    bind(position, value);
}

void Statement::bindAll(const QVariantList &positional)
{
    for (int i = 0; i < positional.size(); ++i)
        bind(i + 1, positional[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    check(rc);
    return rc == SQLITE_ROW;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

qint64 Statement::columnInteger(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

QString likeContaining(const QString &text)
{
    QString pattern = text;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

QString sqlQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
