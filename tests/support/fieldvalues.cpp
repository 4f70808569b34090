/*
 * Builds limit values from ColumnRules: which columns are walked, and a text that fills a column
 * to exactly its length.
 */
#include "fieldvalues.h"

bool IsMemoColumn(const ColumnRule &rule)
{
    return rule.kind == ColumnRule::Text && rule.length >= kLongTextLength;
}

QList<ColumnRule> LimitColumns()
{
    QList<ColumnRule> columns;
    // Text columns longer than kLongTextLength are left out; one of exactly that length is kept
    // and also counts as a memo.
    for (const ColumnRule &rule : ColumnRules())
        if (rule.kind == ColumnRule::Amount ||
            (rule.kind == ColumnRule::Text && rule.length <= kLongTextLength))
            columns << rule;
    return columns;
}

QString LimitText(const ColumnRule &rule, int variant)
{
    // For table T, column c and variant 2 the text starts "T.c#2 ".
    QString text = QStringLiteral("%1.%2#%3 ").arg(rule.table, rule.column).arg(variant);
    if (IsMemoColumn(rule)) {
        for (int clause = 1; text.size() < rule.length; ++clause)
            text += QStringLiteral("\n第%1条 Clause %1：甲方与乙方按期履约，pay 100元整。").arg(clause);
    } else {
        while (text.size() < rule.length)
            text += QStringLiteral("合同甲乙Contract丙丁12 ");
    }
    text.truncate(rule.length);
    // A truncation that ends on a blank, or on a memo's line break, ends with 止 instead.
    if (text.back().isSpace())
        text.back() = u'止';
    return text;
}

QString LargestAmountText()
{
    return QString(Currency::MaxWholeDigits, u'9') + QStringLiteral(".9");
}

Currency LargestAmount()
{
    return *Currency::parse(LargestAmountText());
}
