#include "platform/data/unitfunctions.h"

#include "platform/data/currency.h"
#include "platform/data/dberror.h"

#include <cstring>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace
{

void fail(sqlite3_context *context, const QString &message)
{
    const QByteArray text = message.toUtf8();
    sqlite3_result_error(context, text.constData(), int(text.size()));
}

QString textOf(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

void unitsFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    QVariant value;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        value = qint64(sqlite3_value_int64(argv[0]));
        break;
    case SQLITE_FLOAT:
        value = sqlite3_value_double(argv[0]);
        break;
    default:
        value = textOf(argv[0]);
    }
    try {
        sqlite3_result_int64(context, Currency::fromValue(value).units());
    } catch (const DbError &e) {
        fail(context, e.message());
    }
}

// How a total or difference past 64 bits is written, and the one text the functions take back:
// its ten-thousandths as an amount with all four places ("-1234.5000"). The lists and prints read
// it as the amount it is; a text that is not in this form (an amount such as '5', which would
// otherwise read as 50000 where the integer 5 reads as 5) is refused rather than guessed at.
QByteArray unitsText(decimal::Wide units)
{
    return decimal::format(units, QStringLiteral("0.0000")).toLatin1();
}

std::optional<decimal::Wide> fromUnitsText(const char *text, int size)
{
    const bool negative = size > 0 && text[0] == '-';
    const int point = size - 1 - decimal::Places;
    if (point <= int(negative) || text[point] != '.')
        return std::nullopt;
    for (int i = int(negative); i < size; ++i)
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return std::nullopt;
    // In that form, the decimal reading is exact: up to what a total may be, -2^127 to 2^127 - 1.
    return decimal::wideUnits(QString::fromLatin1(text, size));
}

// Ten-thousandths as an integer, or a figure past 64 bits as unitsText writes it; null as 0.
std::optional<decimal::Wide> wideOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return fromUnitsText(text, sqlite3_value_bytes(value));
    }
    default:
        return std::nullopt;
    }
}

void result(sqlite3_context *context, decimal::Wide units)
{
    if (units >= std::numeric_limits<qint64>::min() && units <= std::numeric_limits<qint64>::max()) {
        sqlite3_result_int64(context, qint64(units));
        return;
    }
    const QByteArray text = unitsText(units);
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

const QString NotUnits = QStringLiteral("金额不是以万分之一为单位的数值，无法计算");
const QString Overflow = QStringLiteral("金额合计超出范围，无法计算");

// The engine aligns an aggregate's state to 8 bytes only: the 16-byte sum is kept as bytes.
struct Total {
    char sum[sizeof(decimal::Wide)];
    bool failed;

    decimal::Wide value() const
    {
        decimal::Wide v;
        std::memcpy(&v, sum, sizeof v);
        return v;
    }
};

void sumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *total = static_cast<Total *>(sqlite3_aggregate_context(context, sizeof(Total)));
    if (!total) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (total->failed)
        return;
    const auto units = wideOf(argv[0]);
    if (!units) {
        total->failed = true;
        fail(context, NotUnits);
        return;
    }
    decimal::Wide sum;
    if (__builtin_add_overflow(total->value(), *units, &sum)) {
        total->failed = true;
        fail(context, Overflow);
        return;
    }
    std::memcpy(total->sum, &sum, sizeof sum);
}

void sumFinal(sqlite3_context *context)
{
    const auto *total = static_cast<Total *>(sqlite3_aggregate_context(context, 0));
    if (total && total->failed)
        return;
    result(context, total ? total->value() : 0);
}

void subFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto a = wideOf(argv[0]);
    const auto b = wideOf(argv[1]);
    decimal::Wide difference;
    if (!a || !b)
        fail(context, NotUnits);
    else if (__builtin_sub_overflow(*a, *b, &difference))
        fail(context, Overflow);
    else
        result(context, difference);
}

} // namespace

void registerUnitFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "units", 1, flags, nullptr, unitsFunction, nullptr, nullptr);
    sqlite3_create_function(db, "units_sum", 1, flags, nullptr, nullptr, sumStep, sumFinal);
    sqlite3_create_function(db, "units_sub", 2, flags, nullptr, subFunction, nullptr, nullptr);
}
