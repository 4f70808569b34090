#include "platform/data/connection.h"

#include "platform/data/dberror.h"

#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

QString engineMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("database not open");
}

} // namespace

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
        throw DbError(QStringLiteral("unable to open database file: %1").arg(path));
    // The engine would take an empty file for a new database.
    if (QFileInfo(path).size() == 0)
        throw DbError(QStringLiteral("file is encrypted or is not a database: %1").arg(path));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray key = param(QStringLiteral("Password")).toUtf8();
        if (!key.isEmpty())
            rc = sqlite3_key(db, key.constData(), key.size());
    }
    // A wrong key or a foreign file shows only at the first statement.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(db);
        sqlite3_close(db);
        throw DbError(message);
    }
    sqlite3_busy_timeout(db, 5000);
    // Every page is deciphered on its way in: a larger cache spares rereading the file.
    sqlite3_exec(db, "pragma cache_size=-65536", nullptr, nullptr, nullptr);
    m_db = db;
}

void Connection::close()
{
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_columns.clear();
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
    exec(QStringLiteral("commit"));
}

void Connection::rollback()
{
    if (inTransaction())
        exec(QStringLiteral("rollback"));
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

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    if (!connection.inTransaction())
        connection.startTransaction();
}

Transaction::~Transaction()
{
    if (!m_done && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (...) {
            // The error that brought us here is the one to report.
        }
    }
}

void Transaction::commit()
{
    if (m_connection.inTransaction())
        m_connection.commit();
    m_done = true;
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
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DbError(engineMessage(m_connection.handle()));
}

void Statement::bind(int position, const QVariant &value)
{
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

QString sqlQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
