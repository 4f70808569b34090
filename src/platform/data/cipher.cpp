#include "platform/data/cipher.h"

#include "platform/data/dberror.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <crypto++/aes.h>
#include <crypto++/hmac.h>
#include <crypto++/modes.h>
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

namespace
{

// SQLCipher 3's defaults: the file starts with the key's salt; every page ends in a reserve
// of IV and HMAC-SHA1, over the page's ciphertext, IV and little-endian page number, under
// a key derived from the cipher key with a salt of its own.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kIvSize = 16;
constexpr int kHmacSize = CryptoPP::SHA1::DIGESTSIZE;
constexpr int kReserveSize = 48; // IV and HMAC, rounded up to the AES block
constexpr unsigned kKeyIterations = 64000;
constexpr unsigned kHmacKeyIterations = 2;
constexpr CryptoPP::byte kHmacSaltMask = 0x3a;

using Bytes = const CryptoPP::byte *;

constexpr qint64 kBlockSize = 4 << 20;
constexpr qint64 kMaxWorkers = 4;

DbError readError(const QFile &file)
{
    return DbError(
        QStringLiteral("〖%1〗%2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// The keys a password and a file's salt give: the cipher's and the pages' HMACs'.
struct Keys {
    CryptoPP::SecByteBlock cipher, mac;
};

// Their derivation is slow on purpose, and the program derives the same ones over and over:
// a backup and its copies share the database's salt, and a restore opens the chosen file, its
// copy and the database. The last ones are kept.
Keys derivedKeys(const QByteArray &password, Bytes salt)
{
    static std::mutex lock;
    static QByteArray lastPassword, lastSalt;
    static Keys last;
    const QByteArray saltBytes(reinterpret_cast<const char *>(salt), kSaltSize);
    const std::lock_guard<std::mutex> held(lock);
    if (!last.mac.empty() && lastPassword == password && lastSalt == saltBytes)
        return last;
    const CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA1> kdf;
    Keys keys{CryptoPP::SecByteBlock(kKeySize), CryptoPP::SecByteBlock(kKeySize)};
    kdf.DeriveKey(keys.cipher, keys.cipher.size(), 0, reinterpret_cast<Bytes>(password.constData()),
                  password.size(), salt, kSaltSize, kKeyIterations);
    CryptoPP::byte macSalt[kSaltSize];
    for (int i = 0; i < kSaltSize; ++i)
        macSalt[i] = salt[i] ^ kHmacSaltMask;
    kdf.DeriveKey(keys.mac, keys.mac.size(), 0, keys.cipher, keys.cipher.size(), macSalt, kSaltSize,
                  kHmacKeyIterations);
    lastPassword = password;
    lastSalt = saltBytes;
    last = keys;
    return keys;
}

// What the engine is keyed with for the file it opens on db: the cipher key itself, in the
// engine's raw form, when the file already has its salt, so that the engine need not derive
// it again; the password for a new file.
QByteArray engineKey(sqlite3 *db, const QByteArray &password)
{
    const char *name = sqlite3_db_filename(db, "main");
    QFile file(QString::fromUtf8(name ? name : ""));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return password;
    const QByteArray salt = file.read(kSaltSize);
    if (salt.size() != kSaltSize)
        return password;
    const Keys keys = derivedKeys(password, reinterpret_cast<Bytes>(salt.constData()));
    const QByteArray raw(reinterpret_cast<const char *>(keys.cipher.data()), int(keys.cipher.size()));
    return "x'" + raw.toHex() + '\'';
}

bool authentic(CryptoPP::HMAC<CryptoPP::SHA1> &mac, Bytes page, int pageSize, quint32 number)
{
    // The salt in front of page 1 is not part of its ciphertext.
    const int start = number == 1 ? kSaltSize : 0;
    const int signedEnd = pageSize - kReserveSize + kIvSize;
    mac.Update(page + start, signedEnd - start);
    const CryptoPP::byte le[4] = {CryptoPP::byte(number), CryptoPP::byte(number >> 8),
                                  CryptoPP::byte(number >> 16), CryptoPP::byte(number >> 24)};
    mac.Update(le, sizeof le);
    CryptoPP::byte digest[kHmacSize];
    mac.Final(digest);
    return std::memcmp(digest, page + signedEnd, kHmacSize) == 0;
}

// The first damaged page of pages from..to of the file, 0 when there is none.
qint64 firstDamagedIn(const QString &path, const CryptoPP::SecByteBlock &macKey, int pageSize, qint64 from,
                      qint64 to, const std::function<void(int percent)> &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek((from - 1) * pageSize))
        throw readError(file);
    CryptoPP::HMAC<CryptoPP::SHA1> mac(macKey, macKey.size());
    QByteArray block(kBlockSize / pageSize * pageSize, Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<Bytes>(block.constData());
    const qint64 unwritten = lockBytePage(pageSize);
    for (qint64 number = from; number <= to;) {
        const qint64 n =
            file.read(block.data(), std::min<qint64>(block.size(), (to - number + 1) * pageSize));
        if (n <= 0)
            throw readError(file);
        for (qint64 at = 0; at < n; at += pageSize, ++number)
            if (n - at < pageSize ||
                (number != unwritten && !authentic(mac, bytes + at, pageSize, quint32(number))))
                return number;
        if (progress)
            progress(int(100 * (number - from) / (to - from + 1)));
    }
    return 0;
}

} // namespace

int keyDatabase(sqlite3 *db, const QByteArray &key, int pageSize)
{
    const QByteArray given = engineKey(db, key);
    const int rc = sqlite3_key(db, given.constData(), int(given.size()));
    if (rc != SQLITE_OK)
        return rc;
    const QByteArray pragma = "pragma cipher_page_size = " + QByteArray::number(pageSize);
    return sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

qint64 firstDamagedPage(const QString &path, const QByteArray &key, int pageSize,
                        const std::function<void(int percent)> &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readError(file);
    const qint64 total = file.size();
    if (total == 0)
        return 0;
    if (total < pageSize)
        return 1;
    const QByteArray salt = file.read(kSaltSize);
    if (salt.size() != kSaltSize)
        throw readError(file);
    const CryptoPP::SecByteBlock macKey = derivedKeys(key, reinterpret_cast<Bytes>(salt.constData())).mac;
    // Each page stands on its own, so slices of the file are checked side by side.
    const qint64 pages = (total + pageSize - 1) / pageSize;
    const qint64 workers = std::clamp<qint64>(QThread::idealThreadCount(), 1, kMaxWorkers);
    const qint64 slice = (pages + workers - 1) / workers;
    std::vector<std::future<qint64>> others;
    for (qint64 from = 1 + slice; from <= pages; from += slice)
        others.push_back(std::async(std::launch::async, [&, from] {
            return firstDamagedIn(path, macKey, pageSize, from, std::min(pages, from + slice - 1), {});
        }));
    qint64 first = firstDamagedIn(path, macKey, pageSize, 1, std::min(pages, slice), progress);
    for (auto &other : others) {
        const qint64 found = other.get();
        if (first == 0)
            first = found;
    }
    return first;
}

int firstPageSize(const QByteArray &head, const QByteArray &key)
{
    if (head.size() < kLegacyCipherPageSize)
        return 0;
    const CryptoPP::SecByteBlock macKey = derivedKeys(key, reinterpret_cast<Bytes>(head.constData())).mac;
    CryptoPP::HMAC<CryptoPP::SHA1> mac(macKey, macKey.size());
    for (const int pageSize : {kCipherPageSize, kLegacyCipherPageSize})
        if (head.size() >= pageSize && authentic(mac, reinterpret_cast<Bytes>(head.constData()), pageSize, 1))
            return pageSize;
    return 0;
}

qint64 declaredPages(const QByteArray &head, const QByteArray &key, int pageSize)
{
    // The header past the salt is enciphered with the page; what it says of the file lies in
    // its first 96 bytes: page size at 16, change counter at 24, pages at 28, and at 92 the
    // counter under which the page count was written.
    constexpr int kHeaderSize = 96;
    if (head.size() < pageSize)
        return 0;
    const auto *page = reinterpret_cast<Bytes>(head.constData());
    const Keys keys = derivedKeys(key, page);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption aes(keys.cipher, keys.cipher.size(),
                                                      page + pageSize - kReserveSize);
    CryptoPP::byte plain[kHeaderSize - kSaltSize];
    aes.ProcessData(plain, page + kSaltSize, sizeof plain);
    const auto at = [&plain](int offset) {
        const Bytes b = plain + offset - kSaltSize;
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
    };
    const int size = int(at(16) >> 16);
    if ((size == 1 ? 65536 : size) != pageSize || at(24) != at(92))
        return 0;
    return at(28);
}
