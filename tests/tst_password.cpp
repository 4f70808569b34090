// Stored operator-password form: cipher, length, round trip and damaged input.

#include "core/lzdata.h"
#include "core/operatorpass.h"

#include <QStringEncoder>
#include <QTest>

#include <cryptopp/cast.h>

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cast128KnownAnswer();
    void knownStoredForms_data();
    void knownStoredForms();
    void equalPasswordsGiveEqualStoredTexts();
    void storedLength_data();
    void storedLength();
    void roundTrip_data();
    void roundTrip();
    void emptyStoredTextIsEmptyPassword();
    void invalidBase64DoesNotCrash_data();
    void invalidBase64DoesNotCrash();
    void onlyTextThatReadsBackIsStored_data();
    void onlyTextThatReadsBackIsStored();
};

void TestPassword::initTestCase()
{
    // initTestCase runs once before the first test function, so every case below is run with this
    // phrase already set.
    PassKeyPhrase = QStringLiteral("46153917");
}

void TestPassword::cast128KnownAnswer()
{
    // 128-bit test vector of RFC 2144, Appendix B.1.
    const QByteArray key = QByteArray::fromHex("0123456712345678234567893456789A");
    // Not const, because ProcessBlock encrypts these 8 bytes in place.
    QByteArray block = QByteArray::fromHex("0123456789ABCDEF");
    // The key is 16 bytes, so the cipher runs with a 128-bit key.
    CryptoPP::CAST128::Encryption cipher(reinterpret_cast<const CryptoPP::byte *>(key.constData()),
                                         key.size());
    cipher.ProcessBlock(reinterpret_cast<CryptoPP::byte *>(block.data()));
    // toHex gives lower-case digits, so the result is upper-cased to compare with the vector as
    // written.
    QCOMPARE(block.toHex().toUpper(), QByteArray("238B4FE5847E44B2"));
}

void TestPassword::knownStoredForms_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");

    // Computed separately with OpenSSL's CAST5 block function and a hand-run 8-bit feedback loop.
    QTest::newRow("shipped administrator") << QStringLiteral("946") << QStringLiteral("mEWu");
    QTest::newRow("chinese") << QStringLiteral("管理员密码") << QStringLiteral("GBwZ1jJSpvRnNw==");
    QTest::newRow("mixed") << QStringLiteral("admin管理2024!") << QStringLiteral("wHFYBloEItGwNBb1hFc=");
}

void TestPassword::knownStoredForms()
{
    QFETCH(QString, password);
    QFETCH(QString, stored);

    // Both directions are checked against the fixed text, so decryption is tested apart from
    // encryption.
    QCOMPARE(EncryptOperatorPassword(password), stored);
    QCOMPARE(DecryptOperatorPassword(stored), password);
}

void TestPassword::equalPasswordsGiveEqualStoredTexts()
{
    const QString first = EncryptOperatorPassword(QStringLiteral("secret"));
    // Equal input must give equal output, so encryption adds no per-call randomness.
    QCOMPARE(EncryptOperatorPassword(QStringLiteral("secret")), first);
    // A change in the case of one letter must show in the stored form.
    QVERIFY(first != EncryptOperatorPassword(QStringLiteral("secreT")));
}

void TestPassword::storedLength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("bytes");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("1 byte") << QStringLiteral("a") << 1;
    QTest::newRow("2 bytes") << QStringLiteral("ab") << 2;
    QTest::newRow("3 bytes") << QStringLiteral("abc") << 3;
    QTest::newRow("4 bytes") << QStringLiteral("abcd") << 4;
    // Five ideographs at two bytes each give 10 bytes.
    QTest::newRow("chinese 5 chars") << QStringLiteral("管理员密码") << 10;
    // Two ideographs take 4 bytes and the digit takes 1, so 5.
    QTest::newRow("chinese and digits") << QStringLiteral("密码1") << 5;
}

void TestPassword::storedLength()
{
    QFETCH(QString, password);
    QFETCH(int, bytes);

    // Guards the table itself: Chinese characters must take two bytes in code page 936.
    const QByteArray encoded = QStringEncoder("GBK").encode(password);
    // The byte count is checked first, so a wrong row fails here and not in the length formula
    // below.
    QCOMPARE(encoded.size(), bytes);
    // The stored form is Base64 of a ciphertext as long as the GBK bytes, giving 4 characters for
    // every started group of 3. For example, 10 bytes give 4 * (12 / 3) = 16 characters, as in
    // "GBwZ1jJSpvRnNw==", and 3 bytes give 4, as in "mEWu".
    QCOMPARE(EncryptOperatorPassword(password).size(), 4 * ((bytes + 2) / 3));
}

void TestPassword::roundTrip_data()
{
    QTest::addColumn<QString>("password");

    QTest::newRow("ascii") << QStringLiteral("946");
    QTest::newRow("longer than a block") << QStringLiteral("Abcdefghij0123456789");
    QTest::newRow("chinese") << QStringLiteral("管理员密码");
    QTest::newRow("mixed") << QStringLiteral("admin管理2024!");
    QTest::newRow("blanks inside") << QStringLiteral("a b  c");
}

void TestPassword::roundTrip()
{
    QFETCH(QString, password);

    const QString stored = EncryptOperatorPassword(password);
    // The password must never come back unchanged as its own stored form.
    QVERIFY(stored != password);
    QCOMPARE(DecryptOperatorPassword(stored), password);
}

void TestPassword::emptyStoredTextIsEmptyPassword()
{
    QCOMPARE(EncryptOperatorPassword(QString()), QString());
    QCOMPARE(DecryptOperatorPassword(QString()), QString());
    // Both a null and an empty string read back as the empty password.
    QCOMPARE(DecryptOperatorPassword(QStringLiteral("")), QString());
}

void TestPassword::invalidBase64DoesNotCrash_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("punctuation") << QStringLiteral("!!!!");
    // Five characters, which is not a whole number of Base64 groups of 4.
    QTest::newRow("odd length") << QStringLiteral("abcde");
    QTest::newRow("padding only") << QStringLiteral("====");
    QTest::newRow("chinese") << QStringLiteral("管理员");
    // A password that was never encrypted, read as if it were stored.
    QTest::newRow("plain password") << QStringLiteral("946");
}

void TestPassword::invalidBase64DoesNotCrash()
{
    QFETCH(QString, stored);
    const QString read = DecryptOperatorPassword(stored);
    // The same text every time, and no password whose stored form is the damaged text (text
    // read with a replacement character is no password at all).
    QCOMPARE(DecryptOperatorPassword(stored), read);
    // This passes when the text read back cannot be stored at all, or when storing it gives a
    // different text.
    QVERIFY(!IsStorablePassword(read) || EncryptOperatorPassword(read) != stored);
}

void TestPassword::onlyTextThatReadsBackIsStored_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");

    QTest::newRow("emoji") << QStringLiteral("密码😀") << false;
    QTest::newRow("beyond the BMP") << QStringLiteral("𠮷野家") << false;
    QTest::newRow("hangul") << QStringLiteral("비밀번호") << false;
    QTest::newRow("bullet") << QStringLiteral("a•b") << false;
    QTest::newRow("replacement character") << QString(QChar::ReplacementCharacter) << false;
    // The empty password is storable and round-trips to empty.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("ascii") << QStringLiteral("Secret-9 !") << true;
    QTest::newRow("chinese") << QStringLiteral("管理员密码") << true;
    // These characters are in GBK but not in the older GB 2312 set, so the whole GBK table must be
    // used.
    QTest::newRow("only in GBK") << QStringLiteral("金堃镕") << true;
    QTest::newRow("symbols of GB 2312") << QStringLiteral("·—…※①") << true;
}

// A text with a character the code page has no code for would be stored with '?' in its
// place and read back as another password.
void TestPassword::onlyTextThatReadsBackIsStored()
{
    QFETCH(QString, password);
    QFETCH(bool, storable);

    // Storable text must round-trip exactly, while text that is not storable makes encryption
    // throw instead of returning a stored form.
    QCOMPARE(IsStorablePassword(password), storable);
    if (storable)
        QCOMPARE(DecryptOperatorPassword(EncryptOperatorPassword(password)), password);
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EncryptOperatorPassword(password));
}

// QTEST_MAIN supplies main, and the .moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestPassword)
#include "tst_password.moc"
