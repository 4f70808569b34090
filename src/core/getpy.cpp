#include "core/getpy.h"

#include "core/lzdata.h"
#include "core/substrcount.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <iterator>

namespace
{

constexpr auto kCodePage = "GBK";

// GB2312 level 1 is ordered by pinyin, so each initial covers one run of codes
// (first byte * 256 + second byte). I, U and V start no reading.
struct Level1Row {
    int first;
    int last;
    char letter;
};

constexpr Level1Row kLevel1[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

static_assert(
    [] {
        for (size_t i = 1; i < std::size(kLevel1); ++i)
            if (kLevel1[i].first != kLevel1[i - 1].last + 1)
                return false;
        return kLevel1[0].first == 0xB0A1 && std::end(kLevel1)[-1].last == 0xD7F9;
    }(),
    "level-1 rows must be contiguous");

// Level 2 is ordered by radical and needs one entry per character.
struct RareInitial {
    char16_t code;
    char letter;
};

constexpr RareInitial kRare[] = {
#include "core/getpy_rare.inc"
};

static_assert(std::size(kRare) == 3013);
static_assert(std::ranges::adjacent_find(kRare, std::greater_equal{}, &RareInitial::code) == std::end(kRare),
              "rare table must be sorted by code unit without repeats");

QByteArray toCodePage(QChar c)
{
    const QByteArray unwritable("?");
    // A lone surrogate is held back by the encoder instead of being reported.
    if (c.isSurrogate())
        return unwritable;
    // A fresh encoder per character: its error flag does not reset.
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(QStringView(&c, 1));
    return encoder.hasError() || bytes.isEmpty() ? unwritable : bytes;
}

} // namespace

QString GetPY(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const auto x = static_cast<uchar>(GetPYChar(toCodePage(c)));
        // No letter, or a blank or control character, keeps the code unit.
        result += x > ' ' ? QChar(QLatin1Char(char(x))) : c;
    }
    return result;
}

char GetPYChar(const QByteArray &gbkBytes)
{
    int k = 0;
    if (!gbkBytes.isEmpty())
        k = static_cast<uchar>(gbkBytes[0]) * 256 +
            (gbkBytes.size() > 1 ? static_cast<uchar>(gbkBytes[1]) : 0);
    // Whole-number comparison: GBK-only codes inside a row take its letter too.
    for (const Level1Row &row : kLevel1)
        if (k >= row.first && k <= row.last)
            return row.letter;
    QStringDecoder decoder(kCodePage);
    return GetPYRare(decoder.decode(gbkBytes));
}

char GetPYRare(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const char16_t c = text.at(0).unicode();
    const auto *it = std::ranges::lower_bound(kRare, c, {}, &RareInitial::code);
    return it != std::end(kRare) && it->code == c ? it->letter : 0;
}

QString PinyinInitials(const QString &name)
{
    if (name.trimmed().isEmpty())
        return {};
    QString initials = GetPY(name);
    for (QChar &c : initials)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return initials;
}

std::optional<QStringList> QuickLocate(const QuickLocateSource &source, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || SubStrCount(t, QStringLiteral("'")) > 0)
        return std::nullopt;

    QStringList columns{source.nameColumn};
    columns += source.extraColumns;
    QString nameTest = source.nameColumn + QStringLiteral(" like :t escape '\\'");
    // No parentheses: AND binds to the name test only, so a row found by its initials skips it.
    if (!source.nameCondition.isEmpty())
        nameTest += QStringLiteral(" and ") + source.nameCondition;

    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select %1 from %2 where ").arg(columns.join(QLatin1Char(',')), source.table));
    if (source.rowCondition.isEmpty()) {
        q->addSql(QStringLiteral("pyjm like :t escape '\\' or ") + nameTest);
    } else {
        q->addSql(QStringLiteral("(pyjm like :t escape '\\' or ") + nameTest + QStringLiteral(") and "));
        q->addSql(source.rowCondition);
    }
    q->bindValue(QStringLiteral("t"), likeContaining(t));
    q->open();
    if (q->isEmpty())
        return std::nullopt;

    QStringList values;
    for (int i = 0; i < columns.size(); ++i)
        values << q->field(i).asString();
    return values;
}
