/*
 * Builds each kind's day prefix, and on the shared query DM->FDQuery9 tests whether a number is
 * taken and derives the next one. AutoNumberBox ties a form's checkbox to NextNumber and to the
 * kind's baseset switch. It acts only while the form's add-mode flag is true.
 */
#include "frames/autonumber.h"

#include "core/lzdata.h"
#include "core/settings.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <stdexcept>

namespace
{

constexpr int DigitCount = 4;

} // namespace

// Two letters, a dash, eight digits and a dash make 12 characters, the length the queries compare
// with substr.
QString DayPrefix(const NumberKind &kind)
{
    return QLatin1String(kind.prefix) + QLatin1Char('-') + ui::today().toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('-');
}

bool NumberUsed(const NumberKind &kind, const QString &number)
{
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as IDCount from %1 where ").arg(QLatin1String(kind.table)));
    q->addSql(QStringLiteral("%1=:number").arg(QLatin1String(kind.column)));
    q->bindValue(QStringLiteral("number"), number);
    q->open();
    return q->field(QStringLiteral("IDCount")).asInteger() >= 1;
}

std::optional<QString> NextNumber(const NumberKind &kind)
{
    const QString prefix = DayPrefix(kind);
    const QString table = QLatin1String(kind.table);
    const QString column = QLatin1String(kind.column);
    Query *q = DM->FDQuery9;
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select count(*) as IDCount from %1 where ").arg(table));
    // substr(...,1,12) matches exactly the 12-character prefix, which leaves out other days and
    // other kinds.
    q->addSql(QStringLiteral("substr(%1,1,12)=:prefix").arg(column));
    q->bindValue(QStringLiteral("prefix"), prefix);
    q->open();
    if (q->field(QStringLiteral("IDCount")).asInteger() == 0)
        return prefix + QStringLiteral("0001");

    // The day's most recently stored number decides, whatever its value.
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("select %1 from %2 where substr(%1,1,12)=:prefix").arg(column, table));
    // Highest id first, so field(0) reads the number stored last, even if a larger number was
    // stored earlier.
    q->addSql(QStringLiteral(" order by id desc"));
    q->bindValue(QStringLiteral("prefix"), prefix);
    q->open();
    const QString tail = q->field(0).asString().right(DigitCount);
    // Leading whitespace and a sign pass; a tail such as "00a1" throws.
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+$"));
    if (!integer.match(tail).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(tail).toStdString());
    const QString next = QString::number(tail.trimmed().toInt() + 1);
    // Example: tail "0041" gives "0042", while tail "9999" gives 10000, which has five digits, so
    // no number.
    if (next.size() > DigitCount)
        return std::nullopt;
    return prefix + QString(DigitCount - next.size(), QLatin1Char('0')) + next;
}

AutoNumberBox::AutoNumberBox(QCheckBox *box, const NumberKind &kind, const bool &addMode,
                             QLineEdit *numberBox, QWidget *firstField)
    : QObject(box), m_box(box), m_kind(kind), m_addMode(addMode), m_numberBox(numberBox),
      m_firstField(firstField)
{
    connect(box, &QCheckBox::toggled, this, [this](bool ticked) { ui::guarded([&] { toggled(ticked); }); });
}

void AutoNumberBox::generate()
{
    if (const auto number = NextNumber(m_kind))
        m_numberBox->setText(*number);
}

void AutoNumberBox::toggled(bool ticked)
{
    // Outside add mode a toggle, including one caused by loadSwitch or untick, leaves the number
    // box alone.
    if (!m_addMode)
        return;
    if (ticked) {
        generate();
        m_firstField->setFocus();
    } else {
        m_numberBox->clear();
        m_numberBox->setFocus();
    }
}

void AutoNumberBox::loadSwitch()
{
    // setChecked emits toggled only when the state changes, so in add mode, loading a ticked
    // switch onto an unticked box generates a number at once.
    m_box->setChecked(settings::flag(QLatin1String(m_kind.setting)));
}

void AutoNumberBox::untick()
{
    m_box->setChecked(false);
}

void AutoNumberBox::saveSwitch()
{
    if (!m_addMode)
        return;
    settings::write({{QLatin1String(m_kind.setting), m_box->isChecked()}});
}
