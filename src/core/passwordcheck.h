#pragma once

#include <QString>
#include <optional>

// The deciphered password of an operator, read through DM->FDQuery9; no value when no
// operator of that name exists. An empty or missing stored value is the empty password.
std::optional<QString> OperatorPassword(const QString &name);

// The sign-in check: the typed text, trimmed, equals the operator's password exactly.
// An operator that does not exist never passes, nor does a text the stored form cannot hold.
bool OperatorPasswordMatches(const QString &name, const QString &typed);
