/*
 * Stores and reads operator passwords: text is encoded in code page 936, enciphered with CAST-128
 * in 8-bit cipher feedback mode under a passphrase, and saved as Base64. Encryption uses
 * PassKeyPhrase each time it runs; SignInPassword decrypts under the fixed sign-in phrase instead.
 * A text is stored only if it converts to the code page and back unchanged.
 */
#include "core/operatorpass.h"

#include "core/lzdata.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cryptopp/cast.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace
{

constexpr auto kCodePage = "GBK"; // stored passwords are code page 936 bytes

// Characters without a code come out as '?'; ok tells whether any did.
QByteArray toCodePage(const QString &text, bool *ok = nullptr)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(text);
    if (ok)
        *ok = !encoder.hasError();
    return bytes;
}

QString fromCodePage(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

// CAST-128 keyed from the passphrase, running 8-bit cipher feedback from a fresh register.
class Cfb8
{
public:
    // CAST-128 is keyed with the first 16 of SHA-1's 20 digest bytes, taken from the passphrase's
    // code page bytes.
    explicit Cfb8(const QString &keyPhrase)
    {
        const QByteArray digest = QCryptographicHash::hash(toCodePage(keyPhrase), QCryptographicHash::Sha1);
        m_cipher.SetKey(reinterpret_cast<const CryptoPP::byte *>(digest.constData()), 16);
        // The initial vector is the encryption of an all-zero block.
        m_register.fill(0);
        m_cipher.ProcessBlock(m_register.data());
    }

    QByteArray encrypt(const QByteArray &plain)
    {
        QByteArray out(plain.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // Each output byte uses the first byte of the enciphered register. The ciphertext byte
            // is then shifted in, so decryption, which also shifts in ciphertext, stays in step
            // with encryption.
            const auto c = static_cast<CryptoPP::byte>(plain[i] ^ keystreamByte());
            out[i] = static_cast<char>(c);
            shiftIn(c);
        }
        return out;
    }

    QByteArray decrypt(const QByteArray &cipherText)
    {
        QByteArray out(cipherText.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < cipherText.size(); ++i) {
            const auto c = static_cast<CryptoPP::byte>(cipherText[i]);
            out[i] = static_cast<char>(c ^ keystreamByte());
            shiftIn(c);
        }
        return out;
    }

private:
    CryptoPP::byte keystreamByte() const
    {
        std::array<CryptoPP::byte, 8> block;
        m_cipher.ProcessBlock(m_register.data(), block.data());
        return block[0];
    }

    void shiftIn(CryptoPP::byte c)
    {
        // Drops the oldest register byte; the eight-byte register always holds the last eight
        // ciphertext bytes.
        std::memmove(m_register.data(), m_register.data() + 1, m_register.size() - 1);
        m_register.back() = c;
    }

    CryptoPP::CAST128::Encryption m_cipher;
    std::array<CryptoPP::byte, 8> m_register;
};

} // namespace

bool IsStorablePassword(const QString &password)
{
    bool ok = false;
    const QByteArray bytes = toCodePage(password, &ok);
    // Some characters map one way only; what is stored must read back as typed.
    return ok && fromCodePage(bytes) == password;
}

QString UnstorablePasswordMessage()
{
    return QStringLiteral("密码中含有系统无法保存的字符（如表情符号、韩文或扩展区生僻字），"
                          "请改用汉字、字母、数字或常用符号！");
}

QString EncryptOperatorPassword(const QString &password)
{
    if (!IsStorablePassword(password))
        throw std::invalid_argument(UnstorablePasswordMessage().toStdString());
    const QByteArray plain = toCodePage(password);
    // An empty password is stored as empty text, which decrypt turns back into empty text.
    if (plain.isEmpty())
        return QString();
    // Base64 output is plain ASCII, so Latin-1 conversion loses nothing.
    return QString::fromLatin1(Cfb8(PassKeyPhrase).encrypt(plain).toBase64());
}

namespace
{

QString decrypt(const QString &stored, const QString &keyPhrase)
{
    const QByteArray cipherText = QByteArray::fromBase64(stored.toLatin1());
    // Empty stored text, or text with no Base64 characters, decrypts to the empty password.
    if (cipherText.isEmpty())
        return QString();
    return fromCodePage(Cfb8(keyPhrase).decrypt(cipherText));
}

} // namespace

QString DecryptOperatorPassword(const QString &stored)
{
    return decrypt(stored, PassKeyPhrase);
}

QString SignInPassword(const QString &stored)
{
    return decrypt(stored, QLatin1String(kSignInKeyPhrase));
}
