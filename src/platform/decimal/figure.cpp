#include "platform/decimal/figure.h"

namespace decimal
{

namespace
{
// The longest figure: a total of 2^127 ten-thousandths, grouped, signed and with its decimals.
constexpr qsizetype MaxFigure = 64;
} // namespace

bool isFigure(QStringView text)
{
    if (text.size() > MaxFigure)
        return false;
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u"+-.,:/% ").contains(c))
            return false;
    }
    return digit;
}

} // namespace decimal
