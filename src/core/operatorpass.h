#pragma once
// Stored form of an operator's password (column operator.pass).
// The key comes from PassKeyPhrase at each call, so the result depends only on the argument.

#include <QString>

QString EncryptOperatorPassword(const QString &password);
// Empty stored text gives empty text. Characters outside the Base64 alphabet are skipped, as
// QByteArray::fromBase64 does, so a damaged value decrypts to some text rather than failing.
QString DecryptOperatorPassword(const QString &stored);
