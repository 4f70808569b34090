// The first sheet of an .xlsx file, unzipped with libzip and parsed with QXmlStreamReader.

#include "platform/workbook/readers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace wb::detail
{

namespace
{

// The largest sheet a spreadsheet program makes.
constexpr qint64 kMaxRows = 1048576;
// The last column on a sheet is XFD, and XFD works out to 24 × 676 + 6 × 26 + 4 = 16384;
// parseReference compares its letter value against this limit.
constexpr qint64 kMaxColumns = 16384;
// Limits that keep a hostile file from eating the memory, beside those all readers share.
constexpr qint64 kMaxPartBytes = 512ll << 20;
// The most bytes the parser reads for one step (a text, a tag with its attributes, an element
// it reads or skips whole): a cell's text that a cell holds takes far fewer, however written.
// The parser keeps a step's text whole in memory.
constexpr qint64 kMaxStepBytes = 4ll << 20;
// A spreadsheet program keeps fewer number formats and cell formats than these.
constexpr int kMaxFormatId = 65535;
// readStyles stops recording xf entries after this many. A cell whose style index lies past the
// recorded ones is shown as a plain number by cellValue.
constexpr qsizetype kMaxCellFormats = 65536;

// This forward declaration is needed because PartStream holds a Package reference, while
// Package::open builds PartStreams.
class Package;

// A part's bytes as the parser asks for them, a chunk at a time: a sheet of a hundred
// thousand rows is never in memory as a whole.
class PartStream : public QIODevice
{
public:
    // The device opens itself so QXmlStreamReader can read from it at once. Unbuffered passes each
    // request straight to readData, so the byte counts there match what the parser actually
    // pulled.
    PartStream(Package &package, zip_file_t *file, const QString &name)
        : m_package(package), m_file(file), m_name(name)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // The stream owns the zip entry. readXlsx declares Package first, so every stream is closed
    // before the archive is discarded.
    ~PartStream() override { zip_fclose(m_file); }
    // Zip entries are only read forward, so the device offers no seeking.
    bool isSequential() const override { return true; }
    // The parser takes its next step from here.
    void startStep() { m_stepStart = m_bytes; }
    // What went wrong underneath the parser, which sees only that the bytes stopped.
    void rethrowFailure() const
    {
        // A failure is recorded only by readData, and readData stops returning data once one is
        // recorded.
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

protected:
    qint64 readData(char *data, qint64 size) override;
    // Writing is refused because the device is opened read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // The Package is used for its path in messages and for the running total of unpacked bytes.
    Package &m_package;
    zip_file_t *m_file;
    QString m_name;
    // These are the bytes unpacked from this part so far. They are the per-part size passed to
    // Package::unpacked.
    qint64 m_bytes = 0;
    // This is the value of m_bytes when the current parser step began. The step limit is measured
    // from here.
    qint64 m_stepStart = 0;
    // This holds whatever readData caught. It is kept until XmlPart::check rethrows it outside the
    // parser.
    std::exception_ptr m_failure;
};

// Package owns the read-only archive and hands out parts one stream at a time. The constructor
// reports failure unless m_zip was opened. Files that are not zips, or are inconsistent ones, go
// to notExcel. Running out of memory and open, read or missing-file errors go to fail. Every other
// libzip error also goes to notExcel.
class Package
{
public:
    explicit Package(const QString &path) : m_path(path)
    {
        int error = 0;
        // encodeName turns the path into the local file system's encoding before libzip sees it.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (m_zip)
            return;
        if (error == ZIP_ER_NOZIP || error == ZIP_ER_INCONS)
            notExcel(path, QStringLiteral("文件已损坏"));
        if (error == ZIP_ER_MEMORY)
            fail(path, QStringLiteral("内存不足。"));
        // libzip's message for a bare error code comes from a zip_error_t built from that code.
        // zip_error_fini releases it once the text is copied.
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&details));
        zip_error_fini(&details);
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ || error == ZIP_ER_NOENT)
            fail(path, reason);
        notExcel(path, reason);
    }
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    // Copying is refused because the Package owns m_zip, and each PartStream keeps a reference to
    // its Package.
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // The bytes of a part; nothing when the package lacks it.
    std::unique_ptr<PartStream> open(const QString &name)
    {
        if (name.isEmpty())
            return nullptr;
        // Part names are looked up without regard to case, as UTF-8.
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        // A part that is absent yields nullptr for the caller to decide about. A part that exists
        // but cannot be opened means the package is broken.
        if (!file)
            notExcel(
                m_path,
                QStringLiteral("无法解压“%1”：%2").arg(name, QString::fromLocal8Bit(zip_strerror(m_zip))));
        return std::make_unique<PartStream>(*this, file, name);
    }

    const QString &path() const { return m_path; }
    // Counts what the parts unpack to, and refuses more than any real workbook holds.
    void unpacked(qint64 partBytes, qint64 more)
    {
        // partBytes is the running size of one part. more is only the chunk just read, so summing
        // it across all parts gives the package total. Both limits are checked after every chunk.
        m_total += more;
        if (partBytes > kMaxPartBytes || m_total > kMaxTotalBytes)
            fail(m_path, QStringLiteral("解压后的内容太大。"));
    }

private:
    QString m_path;
    zip_t *m_zip = nullptr;
    qint64 m_total = 0;
};

// Exceptions are not let out through the Qt read path. Any exception is caught and stored, and -1
// makes the parser see the bytes end. XmlPart::check then rethrows the real cause.
qint64 PartStream::readData(char *data, qint64 size)
{
    if (m_failure)
        return -1;
    try {
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(size));
        if (got < 0)
            notExcel(m_package.path(), QStringLiteral("无法解压“%1”：%2")
                                           .arg(m_name, QString::fromLocal8Bit(zip_file_strerror(m_file))));
        // At the end of the entry got is 0, which QIODevice treats as no more data.
        m_bytes += got;
        m_package.unpacked(m_bytes, got);
        // One text or tag larger than 4 MiB (4194304 bytes), counted from the last startStep,
        // stops the read.
        if (m_bytes - m_stepStart > kMaxStepBytes)
            fail(m_package.path(), QStringLiteral("“%1”中有一段内容太大（单元格最多只能容纳%2个字符）。")
                                       .arg(m_name)
                                       .arg(kMaxCellText));
        return got;
    } catch (...) {
        m_failure = std::current_exception();
        return -1;
    }
}

struct Relationship {
    // External relationships are dropped before they get here, so target is always a part name
    // inside the package.
    QString id, type, target;
};

// A part name from a relationship's target, relative to the folder of the part that holds it.
QString resolvePart(const QString &folder, const QString &target)
{
    // A leading slash makes the target relative to the package root. For example, folder "xl" with
    // target "/xl/styles.xml" gives "xl/styles.xml", and "worksheets/sheet1.xml" under "xl" gives
    // "xl/worksheets/sheet1.xml". cleanPath folds away "..".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

QString folderOf(const QString &part)
{
    // "xl/workbook.xml" gives "xl". A part at the root gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

QString relationshipsOf(const QString &part)
{
    const QString folder = folderOf(part);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A root part such as "a.xml" gives
    // "_rels/a.xml.rels".
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") + name +
           QStringLiteral(".rels");
}

// The value of an attribute by its local name, whatever its prefix.
QString attributeOf(const QXmlStreamAttributes &attributes, QStringView name)
{
    // The first attribute with that local name wins, so a prefixed r:id and a plain id are matched
    // alike.
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == name)
            return attribute.value().toString();
    return {};
}

// XmlPart owns a part's stream together with the reader that parses it. It turns both kinds of
// failure, a stream failure and malformed XML, into one error that names the part and the line.
class XmlPart
{
public:
    XmlPart(const QString &path, const QString &part, std::unique_ptr<PartStream> bytes)
        : xml(bytes.get()), m_bytes(std::move(bytes)), m_path(path), m_part(part)
    {
    }

    // Throws when the document is broken; false at its end.
    bool next()
    {
        // The step budget restarts before every token, so only one oversized token can trip the
        // limit.
        m_bytes->startStep();
        xml.readNext();
        check();
        return !xml.atEnd();
    }
    void check() const
    {
        // The stream's own failure is checked first, because the parser reports it only as an
        // early end or a generic error.
        m_bytes->rethrowFailure();
        if (xml.hasError())
            notExcel(
                m_path,
                QStringLiteral("“%1”第%2行：%3").arg(m_part).arg(xml.lineNumber()).arg(xml.errorString()));
    }
    [[noreturn]] void corrupt(const QString &what) const
    {
        notExcel(m_path, QStringLiteral("“%1”：%2").arg(m_part, what));
    }
    bool startOf(QStringView name) const { return xml.isStartElement() && xml.name() == name; }
    bool endOf(QStringView name) const { return xml.isEndElement() && xml.name() == name; }
    void skip()
    {
        // The whole skipped subtree is read within one step, so it must stay under kMaxStepBytes.
        xml.skipCurrentElement();
        check();
    }
    QString elementText()
    {
        // Nested elements inside the text element are skipped rather than treated as an error.
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        check();
        return text;
    }
    QString attribute(QStringView name) const { return attributeOf(xml.attributes(), name); }
    const QString &path() const { return m_path; }

    QXmlStreamReader xml;

private:
    std::unique_ptr<PartStream> m_bytes;
    // This is only a reference, so the caller's path string must outlive the XmlPart.
    const QString &m_path;
    QString m_part;
};

std::vector<Relationship> readRelationships(const QString &path, Package &package, const QString &part)
{
    std::vector<Relationship> relationships;
    auto bytes = package.open(part);
    // A part with no relationships file simply has no relationships.
    if (!bytes)
        return relationships;
    XmlPart xml(path, part, std::move(bytes));
    while (xml.next()) {
        if (xml.startOf(u"Relationship") && xml.attribute(u"TargetMode") != u"External")
            relationships.push_back({xml.attribute(u"Id"), xml.attribute(u"Type"), xml.attribute(u"Target")});
    }
    return relationships;
}

const Relationship *findByType(const std::vector<Relationship> &relationships, QStringView type)
{
    // Types are matched by suffix, whatever namespace URI comes before it, and the first match is
    // returned.
    for (const Relationship &relationship : relationships)
        if (relationship.type.endsWith(type))
            return &relationship;
    return nullptr;
}

// OOXML writes characters that XML cannot hold as _xHHHH_.
QString decodeEscapes(const QString &text)
{
    // Text with no "_x" anywhere is returned as it is, without copying.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The escape needs seven characters, from the opening underscore through the closing one
        // at i + 6. For example, "A_x000D_B" becomes A, U+000D, B. Here i += 6 plus the loop's ++i
        // step past the closing underscore. Non-hex digits leave the text untouched.
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// The text of a string item (<si> or <is>), named by where: its plain text or the runs of its
// rich text, without the phonetic guide; the caller decodes its escapes and checks the length.
// Runs past what a cell holds, even written as escapes of seven characters each, stop here.
QString readStringItem(XmlPart &xml, QStringView element, const QString &where)
{
    QString text;
    // Reading continues into elements other than t and rPh. That way the t of each rich-text run
    // is collected in order, up to the matching end of element.
    while (xml.next()) {
        if (xml.endOf(element))
            break;
        if (!xml.xml.isStartElement())
            continue;
        if (xml.startOf(u"t")) {
            text += xml.elementText();
            if (text.size() > 7 * kMaxCellText)
                checkCellText(xml.path(), text.size(), where);
        } else if (xml.startOf(u"rPh")) {
            xml.skip();
        }
    }
    return text;
}

std::vector<QString> readSharedStrings(const QString &path, const QString &part,
                                       std::unique_ptr<PartStream> bytes)
{
    std::vector<QString> strings;
    XmlPart xml(path, part, std::move(bytes));
    while (xml.next()) {
        if (!xml.startOf(u"si"))
            continue;
        // The count is checked before each item is read, so an overlong table stops early.
        checkSharedCount(path, qsizetype(strings.size()) + 1);
        const QString where = QStringLiteral("第%1个共享字符串").arg(strings.size() + 1);
        // Escapes are decoded before the length check, so each escape counts as the one character
        // it becomes.
        strings.push_back(decodeEscapes(readStringItem(xml, u"si", where)));
        checkCellText(path, strings.back().size(), where);
    }
    return strings;
}

// What each cell format index shows.
std::vector<Shown> readStyles(const QString &path, const QString &part, std::unique_ptr<PartStream> bytes)
{
    // Format ids outside 0 to kMaxFormatId are dropped, so cells using them fall back to
    // builtInFormat.
    std::map<int, Shown> custom;
    std::vector<int> formatIds;
    XmlPart xml(path, part, std::move(bytes));
    while (xml.next()) {
        if (xml.startOf(u"numFmt")) {
            bool ok = false;
            const int id = xml.attribute(u"numFmtId").toInt(&ok);
            if (ok && id >= 0 && id <= kMaxFormatId)
                custom[id] = classifyFormat(xml.attribute(u"formatCode"));
        } else if (xml.startOf(u"cellXfs")) {
            // The position of each xf in formatIds is the style index that cells name in their s
            // attribute.
            while (xml.next() && !xml.endOf(u"cellXfs")) {
                if (!xml.xml.isStartElement())
                    continue;
                if (xml.startOf(u"xf") && qsizetype(formatIds.size()) < kMaxCellFormats)
                    formatIds.push_back(xml.attribute(u"numFmtId").toInt());
                // Each child is skipped whole, so elements nested inside an xf are never mistaken
                // for more xf entries.
                xml.skip();
            }
        }
    }
    std::vector<Shown> shown;
    shown.reserve(formatIds.size());
    for (const int id : formatIds) {
        const auto it = custom.find(id);
        // A custom format overrides the built-in format with the same id.
        shown.push_back(it != custom.end() ? it->second : builtInFormat(id));
    }
    return shown;
}

// "AB12" as 0-based row and column; false for anything that is not a reference on the sheet.
bool parseReference(QStringView reference, qint64 &row, qint64 &column)
{
    // For example, "AB12": A is 1 and B is 2, so 1 × 26 + 2 = 28, giving column 27. The number 12
    // gives row 11. Lowercase letters are accepted. Reading stops after four letters, and then any
    // fifth letter fails the digit loop.
    qsizetype i = 0;
    qint64 letters = 0;
    while (i < reference.size() && i < 4) {
        const char16_t ch = QChar::toUpper(reference.at(i).unicode());
        if (ch < u'A' || ch > u'Z')
            break;
        letters = letters * 26 + (ch - u'A' + 1);
        ++i;
    }
    if (i == 0 || letters > kMaxColumns)
        return false;
    qint64 number = 0;
    const qsizetype digitsStart = i;
    for (; i < reference.size(); ++i) {
        const char16_t ch = reference.at(i).unicode();
        // The check fails on a ninth digit or on any non-digit, such as a '$' mark.
        if (ch < u'0' || ch > u'9' || i - digitsStart >= 8)
            return false;
        number = number * 10 + (ch - u'0');
    }
    if (i == digitsStart || number < 1 || number > kMaxRows)
        return false;
    row = number - 1;
    column = letters - 1;
    return true;
}

struct Book {
    // Only the shared-string count is kept here, because the strings themselves are moved into
    // Cells. Worksheet indexes are checked against this count.
    qsizetype sharedStrings = 0;
    std::vector<Shown> styles;
    bool date1904 = false;
};

// Booleans become TRUE or FALSE, and explicit strings and errors have their escapes decoded. The
// style picks how dates and numbers are shown, and a style index out of range shows a plain
// number. Values that do not parse are returned as written.
QString cellValue(const Book &book, const QString &type, const QString &value, qint64 style)
{
    if (type == u"b")
        return value.trimmed() == u"1"   ? QStringLiteral("TRUE")
               : value.trimmed() == u"0" ? QStringLiteral("FALSE")
                                         : value;
    if (type == u"str" || type == u"inlineStr" || type == u"e")
        return decodeEscapes(value);
    const Shown shown =
        style >= 0 && style < qint64(book.styles.size()) ? book.styles[size_t(style)] : Shown::Number;
    if (type == u"d") {
        // Dates that do not parse as ISO are returned as written. A midnight time is dropped
        // unless the style shows date and time.
        const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        if (!when.isValid())
            return value;
        if (shown == Shown::Time)
            return when.time().toString(QStringLiteral("HH:mm:ss"));
        if (shown == Shown::DateTime || when.time() != QTime(0, 0))
            return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return when.toString(QStringLiteral("yyyy-MM-dd"));
    }
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Values that are not numbers, or are not finite, are kept as text.
    if (!ok || !std::isfinite(number))
        return value;
    return numberShown(number, shown, book.date1904);
}

void readWorksheet(const QString &path, const QString &part, std::unique_ptr<PartStream> bytes,
                   const Book &book, Cells &cells)
{
    XmlPart xml(path, part, std::move(bytes));
    // row and column always hold the last position used, so a cell or row without r continues from
    // there. Both start before the first position.
    qint64 row = -1, column = -1;
    while (xml.next()) {
        if (xml.startOf(u"dimension")) {
            // A used range beyond the sheet's edge marks a damaged or forged file.
            const QString range = xml.attribute(u"ref");
            // The corners are parsed only to validate them. The parsed values are discarded.
            qint64 r = 0, c = 0;
            for (const QString &corner : range.split(u':', Qt::SkipEmptyParts))
                if (!parseReference(corner, r, c))
                    xml.corrupt(QStringLiteral("工作表的范围“%1”无效").arg(range.left(40)));
        } else if (xml.startOf(u"row")) {
            const QString number = xml.attribute(u"r");
            if (number.isEmpty()) {
                // A row without r comes right after the previous one.
                ++row;
            } else {
                bool ok = false;
                row = number.toLongLong(&ok) - 1;
                if (!ok || row < 0 || row >= kMaxRows)
                    xml.corrupt(QStringLiteral("行号“%1”无效").arg(number.left(20)));
            }
            // An unnumbered row after the sheet's last row steps past the edge here.
            if (row >= kMaxRows)
                xml.corrupt(QStringLiteral("行数超出了工作表的范围"));
            // The next cell without r in this row lands in column 0.
            column = -1;
        } else if (xml.startOf(u"c")) {
            // The attributes are copied now, because reading the children moves the reader past
            // this element.
            const QXmlStreamAttributes attributes = xml.xml.attributes();
            const QString reference = attributeOf(attributes, u"r");
            if (reference.isEmpty()) {
                // A cell that comes before any row element lands in row 0.
                row = std::max<qint64>(row, 0);
                if (++column >= kMaxColumns)
                    xml.corrupt(QStringLiteral("列数超出了工作表的范围"));
            } else if (!parseReference(reference, row, column)) {
                xml.corrupt(QStringLiteral("单元格位置“%1”无效").arg(reference.left(20)));
            }
            const QString type = attributeOf(attributes, u"t");
            const QString styleText = attributeOf(attributes, u"s");
            // A missing style means style 0, and so does text that is not a number.
            qint64 style = styleText.isEmpty() ? 0 : styleText.toLongLong();
            QString value;
            bool hasValue = false;
            while (xml.next() && !xml.endOf(u"c")) {
                if (!xml.xml.isStartElement())
                    continue;
                if (xml.startOf(u"v")) {
                    value = xml.elementText();
                    hasValue = true;
                } else if (xml.startOf(u"is")) {
                    // Inline text is not decoded here. cellValue decodes it because its type is
                    // inlineStr.
                    value = readStringItem(xml, u"is", cellName(row, column));
                    hasValue = true;
                } else {
                    xml.skip();
                }
            }
            // A cell with neither v nor is, such as one that only carries a style, adds nothing.
            if (!hasValue)
                continue;
            if (type == u"s") {
                bool ok = false;
                const qint64 index = value.trimmed().toLongLong(&ok);
                // When there is no shared-strings part the count is 0, so every cell of type s is
                // rejected.
                if (!ok || index < 0 || index >= book.sharedStrings)
                    xml.corrupt(QStringLiteral("共享字符串的序号“%1”无效").arg(value.left(20)));
                cells.addShared(row, column, qsizetype(index));
            } else {
                cells.add(row, column, cellValue(book, type, value, style));
            }
        }
    }
}

} // namespace

// Each part is located before it is read. The package relationships name the workbook, which
// defaults to xl/workbook.xml. The workbook gives the first sheet's relationship id, and its
// relationships locate the sheet, shared strings and styles. Strings and styles are read before
// the sheet because readWorksheet checks indexes against both. A missing strings or styles part is
// allowed.
void readXlsx(const QString &path, Cells &cells)
{
    Package package(path);

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const auto packageRelationships = readRelationships(path, package, QStringLiteral("_rels/.rels"));
    if (const Relationship *main = findByType(packageRelationships, u"/officeDocument"))
        workbookPart = resolvePart(QString(), main->target);
    auto workbookBytes = package.open(workbookPart);
    if (!workbookBytes)
        notExcel(path, QStringLiteral("缺少工作簿“%1”").arg(workbookPart));

    Book book;
    QString sheetId;
    bool hasSheet = false;
    {
        // The workbook is parsed inside its own block, so its entry is closed before the next part
        // is opened.
        XmlPart xml(path, workbookPart, std::move(workbookBytes));
        while (xml.next()) {
            if (xml.startOf(u"workbookPr")) {
                const QString date1904 = xml.attribute(u"date1904");
                // date1904 is on only when written as "1" or "true".
                book.date1904 = date1904 == u"1" || date1904 == u"true";
            } else if (xml.startOf(u"sheet") && !hasSheet) {
                hasSheet = true;
                sheetId = xml.attribute(u"id");
            }
        }
    }
    if (!hasSheet)
        notExcel(path, QStringLiteral("工作簿中没有工作表"));

    const QString folder = folderOf(workbookPart);
    const auto relationships = readRelationships(path, package, relationshipsOf(workbookPart));
    QString sheetPart;
    // If several relationships share the id, the last one read wins.
    for (const Relationship &relationship : relationships)
        if (relationship.id == sheetId)
            sheetPart = resolvePart(folder, relationship.target);
    if (sheetPart.isEmpty())
        notExcel(path, QStringLiteral("找不到第一个工作表"));

    const Relationship *strings = findByType(relationships, u"/sharedStrings");
    // With no relationship, the conventional name in the workbook's folder is tried instead.
    const QString stringsPart = strings ? resolvePart(folder, strings->target)
                                        : resolvePart(folder, QStringLiteral("sharedStrings.xml"));
    if (auto bytes = package.open(stringsPart)) {
        std::vector<QString> strings = readSharedStrings(path, stringsPart, std::move(bytes));
        book.sharedStrings = qsizetype(strings.size());
        cells.setShared(std::move(strings));
    }

    const Relationship *styles = findByType(relationships, u"/styles");
    const QString stylesPart =
        styles ? resolvePart(folder, styles->target) : resolvePart(folder, QStringLiteral("styles.xml"));
    if (auto bytes = package.open(stylesPart))
        book.styles = readStyles(path, stylesPart, std::move(bytes));

    auto sheetBytes = package.open(sheetPart);
    if (!sheetBytes)
        notExcel(path, QStringLiteral("缺少工作表“%1”").arg(sheetPart));
    readWorksheet(path, sheetPart, std::move(sheetBytes), book, cells);
}

} // namespace wb::detail
