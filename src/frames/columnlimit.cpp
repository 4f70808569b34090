#include "frames/columnlimit.h"

#include "core/columns.h"
#include "frames/textfields.h"
#include "platform/ui/ui.h"
#include "platform/widgets/memoedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QValidator>

namespace
{

constexpr char FieldProperty[] = "fieldCaption";
constexpr char GuardedProperty[] = "limitGuarded";

// The limit BindColumnLimit gave editor.
int limitOf(const QWidget *editor)
{
    const QString column = editor->property(StoredColumnProperty).toString();
    return TextLimit(column.section(QLatin1Char('.'), 0, 0), column.section(QLatin1Char('.'), 1));
}

void tellTooLong(const QWidget *editor)
{
    const int limit = limitOf(editor);
    ui::messageBox(TooLongMessage(FieldCaption(editor), limit) + QStringLiteral("，不能输入！"),
                   QStringLiteral("提示"), ui::Icon::Information);
}

// Tells the user that what they put into editor would not fit, once the edit is over.
void tellRefused(QWidget *editor)
{
    QMetaObject::invokeMethod(
        editor, [editor] { tellTooLong(editor); }, Qt::QueuedConnection);
}

// A line edit cuts an insertion at its maximum length and says so only by inputRejected. The
// validator then finds the edit invalid, so the line edit undoes it whole.
class WholeOrNothing : public QValidator
{
public:
    WholeOrNothing(QLineEdit *edit, QWidget *field) : QValidator(edit), m_edit(edit)
    {
        connect(edit, &QLineEdit::inputRejected, this, [this, field] {
            // The undo below is reported as rejected too; a full edit is where a cut leaves it.
            if (m_refusing || m_edit->text().size() < m_edit->maxLength())
                return;
            m_refusing = true;
            tellRefused(field);
            QMetaObject::invokeMethod(
                this, [this] { m_refusing = false; }, Qt::QueuedConnection);
        });
    }

    State validate(QString &, int &) const override { return m_refusing ? Invalid : Acceptable; }

private:
    QLineEdit *m_edit;
    bool m_refusing = false;
};

// A caption as the user reads it: "业 务 员：" names 业务员.
QString plainCaption(const QString &caption)
{
    QString plain;
    for (const QChar c : caption)
        if (!c.isSpace() && c != QLatin1Char('&'))
            plain += c;
    while (plain.endsWith(QChar(u'：')) || plain.endsWith(QLatin1Char(':')))
        plain.chop(1);
    return plain;
}

// The label just before widget in its row of a grid or a box.
const QLabel *labelBefore(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    for (auto *layout : parent->findChildren<QLayout *>()) {
        const int index = layout->indexOf(widget);
        if (index < 0)
            continue;
        QLayoutItem *before = nullptr;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int row, column, rows, columns;
            grid->getItemPosition(index, &row, &column, &rows, &columns);
            before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        } else if (qobject_cast<QBoxLayout *>(layout)) {
            before = index > 0 ? layout->itemAt(index - 1) : nullptr;
        }
        return before ? qobject_cast<QLabel *>(before->widget()) : nullptr;
    }
    return nullptr;
}

} // namespace

void BindColumnLimit(QWidget *editor, const QString &table, const QString &column, const QString &field)
{
    const int limit = TextLimit(table, column);
    LimitLength(editor, limit);
    editor->setProperty(StoredColumnProperty, ColumnRuleOf(table, column).key());
    if (!field.isEmpty())
        editor->setProperty(FieldProperty, field);
    // An editor bound anew, to another column, keeps its one guard.
    if (editor->property(GuardedProperty).toBool())
        return;
    editor->setProperty(GuardedProperty, true);
    if (auto *memo = qobject_cast<MemoEdit *>(editor))
        QObject::connect(memo, &MemoEdit::inputRefused, memo, [memo] { tellRefused(memo); });
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setValidator(new WholeOrNothing(edit, edit));
    else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
        combo->lineEdit()->setValidator(new WholeOrNothing(combo->lineEdit(), combo));
}

bool SetChosenText(QWidget *editor, const QString &text)
{
    if (text.size() > limitOf(editor)) {
        tellTooLong(editor);
        return false;
    }
    SetControlText(editor, text);
    return true;
}

QString FieldCaption(const QWidget *editor)
{
    if (const QString field = editor->property(FieldProperty).toString(); !field.isEmpty())
        return field;
    // The editor, or the row it lies in with its buttons, is named by its label or its tab.
    const QList<QLabel *> labels = editor->window()->findChildren<QLabel *>();
    for (const QWidget *w = editor; w && !w->isWindow(); w = w->parentWidget()) {
        QString caption;
        for (const QLabel *label : labels)
            if (label->buddy() == w && caption.isEmpty())
                caption = plainCaption(label->text());
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()); stack && caption.isEmpty())
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                caption = plainCaption(tabs->tabText(tabs->indexOf(w)));
        if (const QLabel *label = labelBefore(w); label && caption.isEmpty())
            caption = plainCaption(label->text());
        if (!caption.isEmpty())
            return caption;
    }
    return {};
}

QString NulFault(const QString &field, const QString &number)
{
    if (!number.contains(QChar(u'\0')))
        return {};
    return QStringLiteral("%1中含有不可见的空字符（NUL），请删除后重新输入！").arg(field);
}
