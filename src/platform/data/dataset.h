#pragma once
// Datasets with a current row: all rows of a statement are held in memory; appends, edits
// and deletes go to the row's own table by its rowid, which the dataset selects itself.

#include "platform/data/currency.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Connection;
class DataSet;

// One column of the current row (or of the row being edited).
class Field {
public:
    Field(DataSet *dataSet, int column) : m_ds(dataSet), m_col(column) {}

    QString name() const;
    bool isNull() const;
    QVariant value() const; // null, qint64, double, Currency, QString or QByteArray
    // Null and an empty dataset read as empty text, 0 or false.
    QString asString() const;
    qint64 asInteger() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    double asFloat() const;

    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(value); }
    void setAsCurrency(Currency value) { setValue(value.toValue()); }
    void setAsBoolean(bool value) { setValue(qint64(value ? 1 : 0)); }
    void clear() { setValue(QVariant()); }

private:
    QVariant numeric() const;
    DataSet *m_ds;
    int m_col;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = qint64;

    explicit DataSet(Connection *connection, QObject *parent = nullptr);
    ~DataSet() override;

    Connection *connection() const { return m_connection; }

    void open();
    void close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Reads the rows again and keeps the current row where it can.
    void refresh();

    int fieldCount() const { return int(m_fields.size()); }
    QString fieldName(int column) const { return m_fields.at(column); }
    int fieldIndex(const QString &name) const; // -1 when absent
    Field field(const QString &name);           // throws when absent
    Field field(int column);

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // 0-based, -1 when empty
    void setRecNo(int row);
    void first();
    void prior();
    void next();
    void last();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current row

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark mark);

    // While disabled, bound views are not told of moves or changes.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Local sort of the loaded rows: "a;b:D" (":D" descending); empty restores loading order.
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexFieldNames; }

    // Values of a row for display without moving the current row.
    QVariant cell(int row, int column) const;
    QString cellText(int row, int column) const;

    // Bytes held by the loaded rows.
    qint64 memoryUsed() const;

    // The most bytes the cells of one row may hold together: a row keeps where each cell ends
    // in 29 bits. A row that needs more is refused with DbError, when read or written.
    static constexpr qint64 MaxRowBytes = (qint64(1) << 29) - 1;
    static void requireRowFits(qint64 cellBytes);

signals:
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();

protected:
    // The statement that open() runs, and the table it reads from when it is a simple one.
    virtual QString selectText() const = 0;
    virtual QVariantMap bindings() const { return {}; }
    // Fields whose integers are amounts in ten-thousandths: they read as Currency.
    virtual QStringList unitFields() const { return {}; }

private:
    friend class Field;
    friend class Connection;
    struct Row {
        qint64 rowid = 0;
        qint64 serial = 0;
        QByteArray data;
    };
    // A write inside a transaction, kept until the transaction ends to take it back.
    struct Undo {
        enum Kind { Inserted, Changed, Removed } kind;
        qint64 step;
        int position;
        Row row; // as it was; of an inserted row only the serial
        qint64 currentSerial;
    };

    void load(qint64 keepSerialOrRowid, bool byRowid);
    // Room for a loaded row's bytes in the load's blocks.
    char *rowSpace(qsizetype size);
    // Drops the loaded rows and their blocks; returns how many rows there were.
    size_t dropRows();
    QVariant readBuffer(int column) const;
    void writeBuffer(int column, const QVariant &value);
    void requireBrowse(const char *operation) const;
    void setState(State state);
    void moveTo(int row);
    void sortRows();
    Row encode(const std::vector<QVariant> &values, qint64 rowid, qint64 serial) const;
    QVariant decode(const Row &row, int column) const;
    int indexOfBookmark(Bookmark mark) const;
    qint64 bookmarkOf(const Row &row) const { return m_table.isEmpty() ? row.serial : row.rowid; }
    int indexOfSerial(qint64 serial, int hint) const;
    bool applySort(const QString &names); // false when a field is missing
    void noteWrite(Undo::Kind kind, int position, Row before);
    // After a rollback to step mark (0: the whole transaction), the rows the file holds.
    void restore(qint64 mark);
    // The transaction ended: its writes stay.
    void forgetWrites();

    Connection *m_connection;
    State m_state = State::Inactive;
    QStringList m_fields;
    QString m_table;
    std::vector<Row> m_rows;
    // The bytes of the loaded rows; rows written since own their bytes.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_blockFree = nullptr;
    qsizetype m_blockLeft = 0;
    qsizetype m_blockBytes = 0;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    qint64 m_nextSerial = 0;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_modified;
    int m_disabled = 0;
    QString m_indexFieldNames;
    std::vector<std::pair<int, bool>> m_sortKeys;
    mutable QHash<qint64, int> m_bookmarks; // bookmark to row, built when first needed
    mutable bool m_bookmarksValid = false;
    std::vector<Undo> m_undo;
    qint64 m_loadedAt = 0; // the step of a load inside the running transaction
    bool m_sortedSinceWrite = false;
    bool m_loading = false;
};

// A dataset over SQL text; execSQL() runs statements that return no rows.
class Query : public DataSet {
    Q_OBJECT
public:
    using DataSet::DataSet;

    QStringList sql() const { return m_sql; }
    void clearSql();              // also forgets the parameters
    void addSql(const QString &line);
    void setSql(const QStringList &lines);
    void bindValue(const QString &name, const QVariant &value);
    // Totals beyond what a double holds exactly come as integers of ten-thousandths; these
    // fields read them as Currency. Forgotten with the statement.
    void setUnitFields(const QStringList &names);
    void execSQL();

protected:
    QString selectText() const override;
    QVariantMap bindings() const override { return m_params; }
    QStringList unitFields() const override { return m_unitFields; }

private:
    QStringList m_sql;
    QVariantMap m_params;
    QStringList m_unitFields;
};

// Every row of one table.
class Table : public DataSet {
    Q_OBJECT
public:
    using DataSet::DataSet;
    QString tableName;

protected:
    QString selectText() const override;
};
