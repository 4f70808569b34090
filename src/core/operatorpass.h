#pragma once
// Stored form of an operator's password (column operator.pass).
// The key comes from PassKeyPhrase at each call, so the result depends only on the argument.

#include <QString>

// The passphrase the sign-in window puts into PassKeyPhrase: every stored password is
// enciphered under it.
inline constexpr char kSignInKeyPhrase[] = "46153917";

// Whether the stored form can hold the text and give it back unchanged: every character has
// a code in code page 936. Emoji, characters beyond the BMP and Hangul have none.
bool IsStorablePassword(const QString &password);
// What the operator is told when a new password is not storable.
QString UnstorablePasswordMessage();
// Throws std::invalid_argument with that message for a text that is not storable, rather
// than storing a lookalike with '?' in its place.
QString EncryptOperatorPassword(const QString &password);
// Empty stored text gives empty text. Characters outside the Base64 alphabet are skipped, as
// QByteArray::fromBase64 does, so a damaged value decrypts to some text rather than failing.
QString DecryptOperatorPassword(const QString &stored);
// The same under kSignInKeyPhrase, whatever PassKeyPhrase holds: what sign-in will read, for a
// check of the stored rows that runs before anyone signs in (the start's) as well as after.
QString SignInPassword(const QString &stored);
