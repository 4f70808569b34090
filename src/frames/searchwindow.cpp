/*
 * SearchWindow builds a dialog from a SearchForm. The constructor creates one control per field
 * into m_controls and one entry into m_pickers, both indexed like form.fields, with a null pair
 * for every non-date field. formShow presets the dates and fills the combo boxes. fill and text
 * find a field's control by its position in form.fields, so the fields they receive must be
 * elements of that list. condition turns the entries into where terms with named parameters, and
 * SearchBtnClick passes them to form.run. m_form is a reference, so the SearchForm must outlive
 * the window.
 */
#include "frames/searchwindow.h"

#include "core/getpy.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/widgets/codebox.h"
#include "platform/widgets/dateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

// Runs the quick-locate when the focus leaves a combo box for another control of the window.
class LocateOnExit : public QObject
{
public:
    // Parented to the box, so the filter is deleted with it; it watches the box's line edit but
    // locates on the box.
    LocateOnExit(QComboBox *box, SearchWindow *window) : QObject(box), m_box(box), m_window(window) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to window deactivation or to a popup, such as the box's own drop-down,
            // does not locate; moving to another control does.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ui::guarded([this] { m_window->quickLocate(m_box); });
        }
        // Returning false lets the line edit still handle its own focus-out.
        return false;
    }

private:
    QComboBox *m_box;
    SearchWindow *m_window;
};

} // namespace

SearchWindow::SearchWindow(const SearchForm &form, QWidget *parent) : FormDialog(parent), m_form(form)
{
    // The first character of className is dropped, so "TFoo" would name the dialog "Foo".
    setObjectName(QLatin1String(form.className).mid(1));
    setWindowTitle(QString::fromUtf8(form.caption));
    setWindowFlags(FixedSize);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    QList<QWidget *> chain;
    int cell = 0; // fields fill two columns; a date box takes a whole row
    for (const SearchField &f : form.fields) {
        const QString label = QString::fromUtf8(f.label);
        if (f.kind == SearchField::Dates) {
            // An odd cell means a row's left half is taken; the date row starts on a fresh row
            // instead. After three fields cell 3 becomes 4, the dates fill row 2, and the next
            // field starts at cell 6, row 3.
            if (cell % 2)
                ++cell;
            auto *check = new QCheckBox(label, this);
            check->setObjectName(QLatin1String(f.control));
            auto *from = new DatePicker(ui::today(), this);
            from->setObjectName(QLatin1String(f.picker1));
            auto *to = new DatePicker(ui::today(), this);
            to->setObjectName(QLatin1String(f.picker2));
            auto *row = new QHBoxLayout;
            row->addWidget(from, 1);
            row->addWidget(new QLabel(QStringLiteral("至"), this));
            row->addWidget(to, 1);
            grid->addWidget(check, cell / 2, 0, Qt::AlignRight);
            // The pickers span grid columns 1 to 3, covering the control columns of both halves.
            grid->addLayout(row, cell / 2, 1, 1, 3);
            cell += 2;
            // Both branches append exactly one entry to m_controls and m_pickers, which keeps
            // their indexes aligned with form.fields.
            m_controls << check;
            m_pickers << std::make_pair(from, to);
            chain << check << from << to;
            continue;
        }
        QWidget *control;
        if (!f.items) {
            control = new QLineEdit(this);
        } else {
            auto *box = new CodeBox(!f.dropDownList, this);
            if (f.locate && box->lineEdit())
                box->lineEdit()->installEventFilter(new LocateOnExit(box, this));
            control = box;
        }
        control->setObjectName(QLatin1String(f.control));
        if (f.hint)
            control->setToolTip(QString::fromUtf8(f.hint));
        // Labels go in column 0 or 2 and controls in column 1 or 3; cell 5 gives row 2, label
        // column 2, control column 3.
        grid->addWidget(new QLabel(label, this), cell / 2, (cell % 2) * 2, Qt::AlignRight);
        grid->addWidget(control, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
        m_controls << control;
        m_pickers << std::make_pair(nullptr, nullptr);
        chain << control;
    }
    // Only the control columns stretch; the labels keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    Opt1 = new QRadioButton(QStringLiteral("模糊查询"), this);
    Opt1->setObjectName(QStringLiteral("Opt1"));
    Opt2 = new QRadioButton(QStringLiteral("精确查询"), this);
    Opt2->setObjectName(QStringLiteral("Opt2"));
    SearchBtn = addButton(QStringLiteral("查询(&S)"), "SearchBtn");
    CancelBtn = addButton(QStringLiteral("取消(&C)"), "CancelBtn");
    for (QPushButton *b : {SearchBtn, CancelBtn})
        b->setMinimumWidth(80);
    connect(SearchBtn, &QPushButton::clicked, this, ui::guardedCall(this, &SearchWindow::SearchBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this, ui::guardedCall(this, &SearchWindow::CancelBtnClick));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("查询方式："), this));
    bottom->addWidget(Opt1);
    bottom->addWidget(Opt2);
    bottom->addStretch();
    bottom->addWidget(SearchBtn);
    bottom->addWidget(CancelBtn);
    // Cancel is left out of the Enter chain, so Enter walks the fields and ends on Search.
    chain << SearchBtn;
    enterChain().add(chain);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(bottom);
    // The dialog is never smaller than form.clientSize nor smaller than its layout needs.
    setFixedSize(sizeHint().expandedTo(form.clientSize));
}

void SearchWindow::formShow()
{
    // Each showing resets the mode to fuzzy.
    Opt1->setChecked(true);
    const QDate today = ui::today();
    // With presetDaysBack 7 the start is seven days before today; with -1 it is 1 January of the
    // current year.
    const QDate first =
        m_form.presetDaysBack >= 0
            ? today.addDays(-m_form.presetDaysBack)
            : QDate::fromString(QString::number(today.year()) + "-01-01", QStringLiteral("yyyy-MM-dd"));
    for (const auto &[from, to] : m_pickers) {
        // Non-date fields carry a null pair.
        if (!from)
            continue;
        from->setDate(first);
        to->setDate(today);
    }
    QList<const SearchField *> order;
    // Fields are taken in fillOrder's order, not in field order; a name carried by several fields
    // adds them all.
    for (const char *name : m_form.fillOrder)
        for (const SearchField &f : m_form.fields)
            if (qstrcmp(f.control, name) == 0)
                order << &f;
    for (const SearchField &f : m_form.fields)
        if (f.items && !order.contains(&f))
            order << &f;
    for (const SearchField *f : order)
        fill(*f);
}

void SearchWindow::fill(const SearchField &field)
{
    // The pointer difference gives the field's index in form.fields; a field with items always
    // holds a combo box.
    auto *box = qobject_cast<QComboBox *>(m_controls[int(&field - m_form.fields.constData())]);
    const QString items = QString::fromUtf8(field.items);
    if (items.startsWith(QLatin1Char('|'))) {
        // "|全部|收款|付款" loses its leading bar and splits into three items.
        box->addItems(items.mid(1).split(QLatin1Char('|')));
    } else {
        // Any other items text is a statement, run on the shared FDQuery9, which is closed first
        // so it can be reused; formClose closes it at the end.
        Query *q = DM->FDQuery9;
        q->close();
        q->clearSql();
        q->addSql(items);
        q->open();
        for (q->first(); !q->eof(); q->next())
            box->addItem(q->field(0).asString());
    }
    // Nothing is chosen at first, the fixed lists included.
    box->setCurrentIndex(-1);
    // Clearing the edit text leaves an editable box empty, so text returns empty and the field
    // adds no term.
    box->setEditText(QString());
}

void SearchWindow::formClose()
{
    // The shared query is closed only if a fill left it open.
    if (DM->FDQuery9->active())
        DM->FDQuery9->close();
}

QString SearchWindow::text(const SearchField &field) const
{
    QWidget *control = m_controls[int(&field - m_form.fields.constData())];
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text().trimmed();
    // A non-date field without items holds a line edit; every other non-date field holds a combo
    // box.
    return qobject_cast<QComboBox *>(control)->currentText().trimmed();
}

std::optional<SearchCondition> SearchWindow::condition()
{
    if (!datesAccepted(this))
        return std::nullopt;
    SearchCondition c;
    // The first pass only decides whether anything was entered, which controls the guard term.
    bool anything = false;
    for (int i = 0; i < m_form.fields.size(); ++i) {
        const SearchField &f = m_form.fields[i];
        if (f.kind == SearchField::Dates) {
            // A start after the end is searched as typed: the between term then admits no day.
            anything = anything || static_cast<QCheckBox *>(m_controls[i])->isChecked();
        } else if (!text(f).isEmpty()) {
            // With guardSkipsArchive, a chosen archive value alone leaves anything false, so the
            // guard term is still added.
            anything = anything || !(f.kind == SearchField::Archive && m_form.guardSkipsArchive);
        }
    }

    QString terms;
    // Values are named in binding order: the first becomes :w1, the second :w2, and so on.
    auto bound = [&](const QVariant &value) {
        const QString name = QStringLiteral("w%1").arg(c.params.size() + 1);
        c.params.insert(name, value);
        return QLatin1Char(':') + name;
    };
    // The guard term carries no parameter and, when present, comes first.
    if (m_form.guardColumn && !anything)
        terms += QStringLiteral(" and %1 like '%%'").arg(QLatin1String(m_form.guardColumn));
    // Fuzzy mode binds likeContaining of the text with a backslash escape; exact mode binds the
    // text for equality.
    const bool fuzzy = Opt1->isChecked();
    for (int i = 0; i < m_form.fields.size(); ++i) {
        const SearchField &f = m_form.fields[i];
        const QString column = QLatin1String(f.column);
        if (f.kind == SearchField::Dates) {
            if (!static_cast<QCheckBox *>(m_controls[i])->isChecked())
                continue;
            const auto [from, to] = m_pickers[i];
            // One date term binds two values, such as :w1 and :w2, each formatted as yyyy-MM-dd.
            terms += QStringLiteral(" and %1 between %2 and %3")
                         .arg(column, bound(from->date().toString(QStringLiteral("yyyy-MM-dd"))),
                              bound(to->date().toString(QStringLiteral("yyyy-MM-dd"))));
            continue;
        }
        const QString t = text(f);
        if (t.isEmpty())
            continue;
        switch (f.kind) {
        case SearchField::Text:
            terms += fuzzy
                         ? QStringLiteral(" and %1 like %2 escape '\\'").arg(column, bound(likeContaining(t)))
                         : QStringLiteral(" and %1=%2").arg(column, bound(t));
            break;
        case SearchField::Type:
            // "全部" stands for both types only where the list offers it.
            terms += t == QStringLiteral("全部") && QByteArray(f.items).contains("|全部")
                         ? QStringLiteral(" and ((%1='收款') or (%1='付款'))").arg(column)
                         : QStringLiteral(" and %1=%2").arg(column, bound(t));
            break;
        case SearchField::Archive:
            // With archiveEmptyItem set, "全部" falls through to the else branch; there "已归档" gives
            // =1 and any other text =0, written inline as a number.
            if (!m_form.archiveEmptyItem && t == QStringLiteral("全部"))
                terms += QStringLiteral(" and ((%1=1) or (%1=0))").arg(column);
            else
                terms += QStringLiteral(" and %1=%2").arg(column).arg(t == QStringLiteral("已归档") ? 1 : 0);
            break;
        case SearchField::Dates:
            break;
        }
    }
    // Each term starts with " and ", five characters; mid(5) drops the first one, and no terms
    // give an empty text.
    c.text = terms.mid(5);
    return c;
}

void SearchWindow::SearchBtnClick()
{
    const auto c = condition();
    if (!c)
        return;
    {
        // The hourglass is scoped so it ends before accept. If run throws, accept is skipped and
        // the window stays open.
        ui::HourGlass wait;
        m_form.run(*c);
    }
    accept();
}

void SearchWindow::CancelBtnClick()
{
    reject();
}

void SearchWindow::quickLocate(QComboBox *box)
{
    const int i = m_controls.indexOf(box);
    // Only controls of this window whose field has a locate are looked up.
    if (i < 0 || !m_form.fields[i].locate)
        return;
    const SearchLocate &l = *m_form.fields[i].locate;
    // A tree locate passes "pid>=0" as an extra condition; on a match the box shows the first
    // value found, otherwise its text stays as typed.
    const auto found = QuickLocate(
        {QLatin1String(l.table), QLatin1String(l.column), {}, l.tree ? QStringLiteral("pid>=0") : QString()},
        box->currentText());
    if (found)
        box->setEditText(found->first());
}
