#pragma once

#include <QString>
#include <stdexcept>

// An error of the database or of a dataset operation; its text is what the user sees.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What the user reads for an engine's result code: the common failures in Chinese, with the
// engine's own text kept on a second line for support; any other failure as the engine says it.
QString engineErrorText(int resultCode, const QString &engineText);
