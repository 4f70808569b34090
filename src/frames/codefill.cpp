/*
 * Fills combo boxes from statements run on the shared query DM->FDQuery9, and keeps a pointer to
 * the one form that a code-table picker fills back into.
 */
#include "frames/codefill.h"

#include "core/lzdata.h"
#include "platform/data/dataset.h"

#include <QComboBox>
#include <QPointer>

namespace
{
// A QPointer becomes null when the form is destroyed, so a picker that returns after the form has
// closed fills nothing.
QPointer<QWidget> pickForm;
}

void AppendCodes(QComboBox *combo, const QString &sql)
{
    const QString shown = combo->currentText();
    Query *q = DM->FDQuery9;
    // Closing and clearing the shared query first drops whatever statement ran on it before this
    // one.
    q->close();
    q->clearSql();
    q->addSql(sql);
    q->open();
    for (q->first(); !q->eof(); q->next())
        combo->addItem(q->field(0).asString());
    // Clearing the index before putting back the text keeps the new items from replacing what the
    // user had typed.
    combo->setCurrentIndex(-1);
    combo->setEditText(shown);
}

void setCodePickForm(QWidget *form)
{
    pickForm = form;
}

QWidget *codePickForm()
{
    return pickForm;
}

void FillPickedCodes(const char *comboName, const QStringList &values, const QString &chosen)
{
    if (!pickForm)
        return;
    auto *combo = pickForm->findChild<QComboBox *>(QLatin1String(comboName));
    combo->clear();
    combo->addItems(values);
    combo->setCurrentIndex(-1);
    combo->setEditText(chosen);
}
