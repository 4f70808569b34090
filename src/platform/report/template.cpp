/*
 * Reads and writes report templates as XML. Reader walks the document with a pull parser and maps
 * attribute strings to enums through the same name tables that toXml writes with. It checks
 * numbers, lengths, font sizes, frames and counts as it reads, and any failure throws
 * TemplateError through fail, naming the file and the parser's line. After reading, fitToPage
 * brings bands and objects within the page. load bounds the file's size before parsing; save
 * serialises with toXml and hands the bytes to files::saveWhole. Pictures are PNG only, sized from
 * their headers without decoding.
 */
#include "platform/report/template.h"

#include "platform/files/atomicfile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace report
{

namespace
{

// Each table pairs an enum value with its name in the file. Reading and writing search the same
// table, so renaming an entry changes the file format in both directions.
const std::pair<BandKind, const char *> BandNames[] = {
    {BandKind::ReportTitle, "ReportTitle"},   {BandKind::PageHeader, "PageHeader"},
    {BandKind::ColumnHeader, "ColumnHeader"}, {BandKind::MasterData, "MasterData"},
    {BandKind::DetailHeader, "DetailHeader"}, {BandKind::DetailData, "DetailData"},
    {BandKind::PageFooter, "PageFooter"},     {BandKind::ReportSummary, "ReportSummary"},
};

const std::pair<ObjectKind, const char *> ObjectNames[] = {{ObjectKind::Memo, "memo"},
                                                           {ObjectKind::Line, "line"},
                                                           {ObjectKind::Rect, "rect"},
                                                           {ObjectKind::Picture, "picture"}};

// Flags combine: alignText joins every set flag with '|', so AlignLeft|AlignVCenter becomes
// "left|vcenter", and readObject ORs the parts back together.
const std::pair<Qt::AlignmentFlag, const char *> AlignNames[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignRight, "right"},   {Qt::AlignHCenter, "hcenter"},
    {Qt::AlignTop, "top"},   {Qt::AlignBottom, "bottom"}, {Qt::AlignVCenter, "vcenter"}};

const std::pair<Role, const char *> RoleNames[] = {{Role::Name, "name"},
                                                   {Role::Amount, "amount"},
                                                   {Role::Total, "total"},
                                                   {Role::Count, "count"},
                                                   {Role::Date, "date"}};

// These five are the only paper names readPage accepts; the comparison is case-sensitive, so "a4"
// is refused.
const std::pair<QPageSize::PageSizeId, const char *> PageNames[] = {{QPageSize::A4, "A4"},
                                                                    {QPageSize::A3, "A3"},
                                                                    {QPageSize::A5, "A5"},
                                                                    {QPageSize::B5, "B5"},
                                                                    {QPageSize::Letter, "Letter"}};

QString num(double v)
{
    // Ten significant digits in 'g' form: 15 is written "15" and 10.5 "10.5", so round values stay
    // short while fractional millimetres keep their precision.
    return QString::number(v, 'g', 10);
}

QString alignText(Qt::Alignment a)
{
    QStringList parts;
    for (const auto &[flag, name] : AlignNames)
        if (a & flag)
            parts << QLatin1String(name);
    return parts.join(QLatin1Char('|'));
}

// Always throws, so error, tooLarge and load's open check can end a path without returning a
// value.
[[noreturn]] void fail(const QString &fileName, const QString &what)
{
    throw TemplateError(QStringLiteral("报表文件“%1”无法读取：%2").arg(fileName, what).toStdString());
}

// A one-shot parser over one byte array. Its band, object, picture and pixel counters run across
// the whole document, so each cap applies to the template as a whole rather than to one band.
class Reader
{
public:
    Reader(const QByteArray &xml, const QString &fileName) : m_xml(xml), m_file(fileName) {}

    Template read()
    {
        Template t;
        // The root element must be <report>. An empty or malformed document fails here with the
        // parser's own message when it has one.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            error(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("不是报表模板"));
        // A missing or non-numeric version reads as 0 and is refused, as is any version above
        // Template::Version.
        const int version = attr("version").toInt();
        if (version < 1 || version > Template::Version)
            error(QStringLiteral("不支持的版本 %1").arg(attr("version")));
        t.title = attr("title");
        // This loop ends at </report> or at a parse error. Unknown children are refused rather
        // than skipped.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                readPage(t);
            else if (m_xml.name() == QLatin1String("band"))
                t.bands.push_back(readBand());
            else
                unknown();
        }
        // readNextStartElement also stops on a parse error, so a broken document is caught here
        // rather than returned half read.
        if (m_xml.hasError())
            error(m_xml.errorString());
        // Runs after every child is read, because <page> may come after the bands and the clamps
        // depend on the final paper and margins.
        fitToPage(t);
        return t;
    }

private:
    [[noreturn]] void error(const QString &what)
    {
        fail(m_file, QStringLiteral("第 %1 行：%2").arg(m_xml.lineNumber()).arg(what));
    }
    [[noreturn]] void unknown() { error(QStringLiteral("未知的元素 <%1>").arg(m_xml.name().toString())); }

    QString attr(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    // An absent or empty attribute gives the fallback; "12.5" gives 12.5; "abc", "inf" and "nan"
    // are errors.
    double number(const char *name, double fallback = 0)
    {
        const QString s = attr(name);
        if (s.isEmpty())
            return fallback;
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            error(QStringLiteral("属性 %1 不是数值：%2").arg(QLatin1String(name), s));
        return v;
    }
    // A width, height or margin.
    double length(const char *name, double fallback = 0)
    {
        // The sign check runs on the value after the fallback, so a missing attribute passes only
        // because every fallback passed here is non-negative.
        const double v = number(name, fallback);
        if (v < 0)
            error(QStringLiteral("属性 %1 不能为负数：%2").arg(QLatin1String(name), attr(name)));
        return v;
    }

    // What the designer can leave beyond the page, such as a band dragged taller than it, is
    // brought back within it, so that every band fits on a page of its own.
    static void fitToPage(Template &t)
    {
        const QSizeF page = t.pageSizeMM();
        for (Band &b : t.bands) {
            // Heights are capped at the printable height: A4 portrait with 15 mm margins gives 297
            // − 30 = 267, so a band 300 mm tall becomes 267. Positions are clamped to ±page size,
            // and widths, heights and line widths to the page.
            b.height = std::min(b.height, t.printableHeight());
            for (ReportObject &o : b.objects) {
                o.rect =
                    QRectF(std::clamp(o.rect.x(), -page.width(), page.width()),
                           std::clamp(o.rect.y(), -page.height(), page.height()),
                           std::min(o.rect.width(), page.width()), std::min(o.rect.height(), page.height()));
                o.lineWidth = std::min(o.lineWidth, page.width());
            }
        }
    }

    void readPage(Template &t)
    {
        const QString size = attr("size");
        bool found = false;
        // Finds the entry with the same name. A size attribute that is missing or not in the table
        // leaves found false and is an error.
        for (const auto &[id, name] : PageNames)
            if (size == QLatin1String(name)) {
                t.pageSize = id;
                found = true;
            }
        if (!found)
            error(QStringLiteral("未知的纸张 %1").arg(size));
        // Anything but "landscape", a missing attribute included, reads as portrait.
        t.orientation = attr("orientation") == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait;
        // Each margin defaults to 15 mm, and none may be negative.
        t.margins = {length("left", 15), length("top", 15), length("right", 15), length("bottom", 15)};
        const QSizeF page = t.pageSizeMM();
        // The margins must leave some room on the paper, which keeps printableHeight positive for
        // fitToPage. On A5 portrait (148 mm wide), left 80 and right 70 sum to 150 and are
        // refused.
        if (t.margins.left() + t.margins.right() >= page.width() ||
            t.margins.top() + t.margins.bottom() >= page.height())
            error(QStringLiteral("页边距超出纸张"));
        // Moves to </page>, so anything nested inside <page> is ignored rather than refused.
        m_xml.skipCurrentElement();
    }

    Band readBand()
    {
        // The counter rises before the check, so the 1001st band fails. The cap lives in Reader,
        // unlike the others, which are Template's.
        if (++m_bands > MaxBands)
            error(QStringLiteral("栏超过 %1 个").arg(MaxBands));
        Band b;
        const QString kind = attr("kind");
        bool found = false;
        for (const auto &[k, name] : BandNames)
            if (kind == QLatin1String(name)) {
                b.kind = k;
                found = true;
            }
        if (!found)
            error(QStringLiteral("未知的栏 %1").arg(kind));
        b.name = attr("name");
        // A missing height gives 10 mm, the same as Band's default.
        b.height = length("height", 10);
        b.dataset = attr("dataset");
        // Each child must be one of the object elements. readObject consumes up to the object's
        // end tag, so the next call here lands on its next sibling.
        while (m_xml.readNextStartElement()) {
            bool known = false;
            for (const auto &[k, name] : ObjectNames)
                if (m_xml.name() == QLatin1String(name)) {
                    if (++m_objects > Template::MaxObjects)
                        error(QStringLiteral("对象超过 %1 个").arg(Template::MaxObjects));
                    b.objects.push_back(readObject(k));
                    known = true;
                    break;
                }
            if (!known)
                unknown();
        }
        return b;
    }

    ReportObject readObject(ObjectKind kind)
    {
        ReportObject o;
        o.kind = kind;
        o.name = attr("name");
        // x and y may be negative; w and h may not. Each one missing reads as 0.
        o.rect = QRectF(number("x"), number("y"), length("w"), length("h"));
        o.format = attr("format");
        // Without a role attribute the role stays Auto. Auto has no entry in RoleNames, so
        // role="auto" is an unknown role and an error.
        if (const QString role = attr("role"); !role.isEmpty()) {
            const auto *it = std::find_if(std::begin(RoleNames), std::end(RoleNames),
                                          [&](const auto &r) { return role == QLatin1String(r.second); });
            if (it == std::end(RoleNames))
                error(QStringLiteral("未知的取值类别 %1").arg(role));
            o.role = it->first;
        }
        if (!attr("font").isEmpty())
            o.font.family = attr("font");
        // A missing size keeps the default of 10.5 pt. The range 1 to 500 is inclusive.
        o.font.size = number("size", o.font.size);
        if (o.font.size < Template::MinFontSize || o.font.size > Template::MaxFontSize)
            error(QStringLiteral("字号 %1 不在 %2 到 %3 之间")
                      .arg(attr("size"))
                      .arg(Template::MinFontSize)
                      .arg(Template::MaxFontSize));
        // Only "1" sets a flag, so "true" reads as false.
        o.font.bold = attr("bold") == QLatin1String("1");
        o.font.italic = attr("italic") == QLatin1String("1");
        // An align attribute replaces the default entirely. An empty part, as in "left|", matches
        // no name and is an error.
        if (!attr("align").isEmpty()) {
            o.align = {};
            for (const QString &part : attr("align").split(QLatin1Char('|'))) {
                bool found = false;
                for (const auto &[flag, name] : AlignNames)
                    if (part == QLatin1String(name)) {
                        o.align |= flag;
                        found = true;
                    }
                if (!found)
                    error(QStringLiteral("未知的对齐方式 %1").arg(part));
            }
        }
        o.wordWrap = attr("wrap") == QLatin1String("1");
        o.stretch = attr("stretch") == QLatin1String("1");
        // The frame must be a whole number from 0 to 15: 3.5 and 16 are refused, and a missing
        // frame reads as 0.
        const double frame = number("frame");
        if (frame < 0 || frame > double(FrameAll) || frame != std::floor(frame))
            error(QStringLiteral("边框 %1 无效").arg(attr("frame")));
        o.frame = int(frame);
        o.lineWidth = length("linewidth", o.lineWidth);
        // A child element inside an object is a parse error. On success the reader stands on the
        // object's end tag.
        const QString body = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            error(m_xml.errorString());
        if (kind == ObjectKind::Picture) {
            if (++m_pictures > Template::MaxPictures)
                error(QStringLiteral("图片超过 %1 张").arg(Template::MaxPictures));
            o.picture = QByteArray::fromBase64(body.toLatin1());
            // Counted from the headers: nothing is decoded until a page shows the picture.
            const QSize size = pictureSize(o.picture);
            // Widened to qint64 so that width times height cannot overflow int. pictureSize
            // returns 0×0 for unreadable data, so such a picture counts towards MaxPictures but
            // adds no pixels.
            m_pixels += qint64(size.width()) * size.height();
            if (m_pixels > Template::MaxPicturePixels)
                error(QStringLiteral("图片合计超过 %1 万像素").arg(Template::MaxPicturePixels / 10000));
        } else
            o.text = body;
        return o;
    }

    static constexpr int MaxBands = 1000;

    QXmlStreamReader m_xml;
    QString m_file;
    int m_bands = 0;
    int m_objects = 0;
    int m_pictures = 0;
    qint64 m_pixels = 0;
};

} // namespace

QString bandKindName(BandKind kind)
{
    // A kind with no entry in the table gives an empty name.
    for (const auto &[k, name] : BandNames)
        if (k == kind)
            return QLatin1String(name);
    return {};
}

Role roleOf(const ReportObject &o)
{
    // Only a memo that is one expression is its value; one that also says something around it
    // ("金额：[...]。") is a text, whatever format its value takes.
    static const QRegularExpression one(
        QStringLiteral(R"re(^\s*\[\s*(?:(SUM|AVG|COUNT)\()?[^\[\]]*\]\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    // An explicit role, or any object that is not a memo, is returned as it stands.
    if (o.role != Role::Auto || o.kind != ObjectKind::Memo)
        return o.role;
    // The text must be one bracketed expression with no nested brackets. "[SUM(x)]" and "[avg(x)]"
    // give Total, and "[count(x)]" gives Count. "[x]" gives Amount with format "#,##0.00", Date
    // with "yyyy-MM-dd" and Auto with no format. "金额：[x]" gives Auto.
    const auto m = one.match(o.text);
    if (!m.hasMatch())
        return Role::Auto;
    if (!m.captured(1).isEmpty())
        return m.captured(1).compare(QLatin1String("COUNT"), Qt::CaseInsensitive) == 0 ? Role::Count
                                                                                       : Role::Total;
    // The display format is the one formatValue follows: a number's, else a date's.
    if (o.format.contains(QLatin1Char('0')) || o.format.contains(QLatin1Char('#')))
        return Role::Amount;
    return o.format.isEmpty() ? Role::Auto : Role::Date;
}

QSizeF Template::pageSizeMM() const
{
    // Landscape swaps the sides: A4 210×297 becomes 297×210.
    const QSizeF s = QPageSize::size(pageSize, QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

double Template::printableHeight() const
{
    return pageSizeMM().height() - margins.top() - margins.bottom();
}

bool Template::canAddPicture(QSize size) const
{
    // Starts at 1 to count the candidate; an invalid size adds no pixels. With 99 pictures already
    // placed, count reaches 100 and the picture is allowed; with 100 it reaches 101 and is
    // refused.
    int count = 1;
    qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
    for (const Band &b : bands)
        for (const ReportObject &o : b.objects)
            if (o.kind == ObjectKind::Picture) {
                const QSize s = pictureSize(o.picture);
                pixels += qint64(s.width()) * s.height();
                ++count;
            }
    return count <= MaxPictures && pixels <= MaxPicturePixels;
}

ReportObject *Template::findObject(const QString &name)
{
    // Returns the first object in band order with that name; names may repeat, and an empty name
    // finds the first unnamed object. The pointer points into the vectors, so it lasts only until
    // bands or objects are added or removed.
    for (Band &b : bands)
        for (ReportObject &o : b.objects)
            if (o.name == name)
                return &o;
    return nullptr;
}

QByteArray Template::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QString::number(Version));
    w.writeAttribute(QStringLiteral("title"), title);
    // writeAttribute applies to the element just started, so the following attributes land on
    // <page> until the next element.
    w.writeEmptyElement(QStringLiteral("page"));
    for (const auto &[id, name] : PageNames)
        if (id == pageSize)
            w.writeAttribute(QStringLiteral("size"), QLatin1String(name));
    w.writeAttribute(QStringLiteral("orientation"), orientation == QPageLayout::Landscape
                                                        ? QStringLiteral("landscape")
                                                        : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(margins.left()));
    w.writeAttribute(QStringLiteral("top"), num(margins.top()));
    w.writeAttribute(QStringLiteral("right"), num(margins.right()));
    w.writeAttribute(QStringLiteral("bottom"), num(margins.bottom()));
    for (const Band &b : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKindName(b.kind));
        if (!b.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.dataset.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), b.dataset);
        for (const ReportObject &o : b.objects) {
            for (const auto &[k, name] : ObjectNames)
                if (k == o.kind)
                    w.writeStartElement(QLatin1String(name));
            if (!o.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), o.name);
            w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), num(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), num(o.rect.height()));
            // Font, alignment, wrap, stretch, format and role are written only for memos. Other
            // kinds read them back with their defaults.
            if (o.kind == ObjectKind::Memo) {
                w.writeAttribute(QStringLiteral("font"), o.font.family);
                w.writeAttribute(QStringLiteral("size"), num(o.font.size));
                if (o.font.bold)
                    w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.font.italic)
                    w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), alignText(o.align));
                if (o.wordWrap)
                    w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (o.stretch)
                    w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
                if (!o.format.isEmpty())
                    w.writeAttribute(QStringLiteral("format"), o.format);
                // Auto has no table entry, so no role attribute is written and reading leaves the
                // role as Auto.
                for (const auto &[role, name] : RoleNames)
                    if (o.role == role)
                        w.writeAttribute(QStringLiteral("role"), QLatin1String(name));
            }
            // A frame of 0 is omitted; readObject reads a missing frame as 0.
            if (o.frame)
                w.writeAttribute(QStringLiteral("frame"), QString::number(o.frame));
            w.writeAttribute(QStringLiteral("linewidth"), num(o.lineWidth));
            // Picture bytes are written as Base64 text, which readObject decodes. Other text goes
            // through the writer's escaping.
            if (o.kind == ObjectKind::Picture)
                w.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
            else if (!o.text.isEmpty())
                w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

namespace
{

// Only PNG, the designer's own format: a template is no way to reach every image decoder.
struct PngReader {
    // Fixing the format and turning off autodetection means data that is not PNG gives an invalid
    // size or a null image rather than reaching another decoder.
    explicit PngReader(const QByteArray &png)
    {
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    // The buffer is declared before the reader, so the reader is destroyed first and never
    // outlives the device it reads from.
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

QSize pictureSize(const QByteArray &png)
{
    const QSize size = PngReader(png).reader.size();
    // QImageReader reports an unknown size as −1×−1. Returning 0×0 instead keeps the pixel sums in
    // Reader and canAddPicture from adding 1 for a picture that cannot be read.
    return size.isValid() ? size : QSize(0, 0);
}

QImage decodePicture(const QByteArray &png, qint64 maxPixels)
{
    PngReader r(png);
    const QSize size = r.reader.size();
    // The pixel bound is checked from the header before anything is decoded.
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    return r.reader.read();
}

Template Template::fromXml(const QByteArray &xml, const QString &fileName)
{
    return Reader(xml, fileName).read();
}

Template Template::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(path, f.errorString());
    const auto tooLarge = [&] {
        fail(path, QStringLiteral("文件超过了报表文件的上限 %1 MB。").arg(MaxFileBytes >> 20));
    };
    // The cap is shown in MB: 256 << 20 shifted right by 20 is 256.
    if (f.size() > MaxFileBytes)
        tooLarge();
    // What is not a regular file tells no size: it is read no further than the bound.
    const QByteArray xml = f.read(MaxFileBytes + 1);
    if (xml.size() > MaxFileBytes)
        tooLarge();
    return fromXml(xml, path);
}

void Template::save(const QString &path) const
{
    const auto refuse = [&](const QString &why) {
        throw TemplateError(QStringLiteral("报表文件“%1”无法保存：%2").arg(path, why).toStdString());
    };
    const QByteArray xml = toXml();
    // The serialised size is checked before anything is written.
    if (xml.size() > MaxFileBytes)
        refuse(QStringLiteral("报表超过了报表文件的上限 %1 MB，请减少图片。").arg(MaxFileBytes >> 20));
    // saveWhole returns an empty string on success; otherwise its text becomes the reason in the
    // TemplateError.
    if (const QString why = files::saveWhole(path, xml); !why.isEmpty())
        refuse(why);
}

} // namespace report
