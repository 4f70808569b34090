/*
 * Lays out a password dialog with a product banner, a row for a user widget the caller supplies, a
 * masked password field, a red hint, and confirm and close buttons. Captions and object names come
 * from Texts. The constructor only stores the texts, so build must run before the dialog is used.
 * passwordAccepted checks the entry through OperatorPasswordMatches. Enter in the password field
 * runs SureBtnClick, the same slot the confirm button uses.
 */
#include "app/passwordform.h"

#include "app/brand.h"
#include "core/passwordcheck.h"
#include "frames/columnlimit.h"
#include "platform/ui/ui.h"
#include "platform/widgets/keys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordForm::PasswordForm(const Texts &texts, QWidget *parent) : FormDialog(parent), m_texts(texts) {}

void PasswordForm::build(QWidget *user)
{
    // Text fields of m_texts are read as UTF-8, object names as Latin-1.
    m_banner = new QLabel(this);
    m_banner->setPixmap(ProductBanner(400, 90));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QLatin1String(m_texts.passwordName));
    m_password->setEchoMode(QLineEdit::Password);
    // No password is longer than its column holds.
    BindColumnLimit(m_password, QStringLiteral("operator"), QStringLiteral("pass"));
    m_hint = new QLabel(QString::fromUtf8(m_texts.hint), this);
    m_hint->setObjectName(QLatin1String(m_texts.hintName));
    m_hint->setStyleSheet(QStringLiteral("color: red"));
    SureBtn = addButton(QStringLiteral("确定(&O)"), "SureBtn");
    m_close = addButton(QString::fromUtf8(m_texts.closeCaption), m_texts.closeName);
    connect(SureBtn, &QPushButton::clicked, this, [this] { ui::guarded([this] { SureBtnClick(); }); });

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8(m_texts.userLabel), this), 0, 0);
    grid->addWidget(user, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(m_texts.passwordLabel), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_hint, 2, 0, 1, 2);
    auto *body = new QVBoxLayout;
    body->addWidget(m_banner);
    body->addLayout(grid);
    layOutAboveButtons(body, {SureBtn, m_close});
}

void PasswordForm::showHintFor(const QString &operatorName)
{
    // The hint shows only when a stored password is found for the operator and equals one fixed
    // value; otherwise it is hidden.
    const auto password = OperatorPassword(operatorName);
    m_hint->setVisible(password && *password == QLatin1String("946"));
}

bool PasswordForm::passwordAccepted(const QString &operatorName, const QString &refusal)
{
    // On a mismatch, the refusal text given by the caller is shown and false is returned.
    if (OperatorPasswordMatches(operatorName, m_password->text()))
        return true;
    ui::messageBox(refusal, QStringLiteral("密码错误"), ui::Icon::Warning);
    // Selected, so the next try replaces the refused one.
    m_password->selectAll();
    m_password->setFocus();
    return false;
}

bool PasswordForm::formKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter in the password field confirms and is consumed; other keys and controls go on to
    // FormDialog.
    if (control == m_password && isEnterKey(*event)) {
        ui::guarded([this] { SureBtnClick(); });
        return true;
    }
    return FormDialog::formKeyDown(control, event);
}
