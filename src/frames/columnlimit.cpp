#include "frames/columnlimit.h"

#include "core/columns.h"
#include "frames/textfields.h"

#include <QWidget>

void BindColumnLimit(QWidget *editor, const QString &table, const QString &column)
{
    LimitLength(editor, TextLimit(table, column));
    editor->setProperty(StoredColumnProperty, ColumnRuleOf(table, column).key());
}

QString NulFault(const QString &field, const QString &number)
{
    if (!number.contains(QChar(u'\0')))
        return {};
    return QStringLiteral("%1中含有不可见的空字符（NUL），请删除后重新输入！").arg(field);
}
