#pragma once
// What the sign-in and lock windows share: the banner over the operator and password boxes,
// the hint shown while the operator keeps the initial password, Enter in the password
// confirming, and a refused password selected so that the next try replaces it.

#include "platform/widgets/formdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordForm : public FormDialog
{
    Q_OBJECT
public:
    QPushButton *SureBtn = nullptr;

    virtual void SureBtnClick() = 0;

protected:
    // Each window's own names and texts of the shared controls.
    struct Texts {
        const char *passwordName;
        const char *hintName;
        const char *hint;
        const char *userLabel;
        const char *passwordLabel;
        const char *closeName;
        const char *closeCaption;
    };

    PasswordForm(const Texts &texts, QWidget *parent);
    // Makes the shared controls and lays them out around the box that names the operator,
    // which comes first in the tab order.
    void build(QWidget *user);
    void showHintFor(const QString &operatorName);
    // Refuses a password that differs from the operator's with `refusal`; false then.
    bool passwordAccepted(const QString &operatorName, const QString &refusal);
    bool formKeyDown(QWidget *control, QKeyEvent *event) override;

    QLabel *m_banner = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_hint = nullptr;
    QPushButton *m_close = nullptr;

private:
    const Texts m_texts;
};
