#pragma once
// A report template: page, bands and the objects on them, kept in a versioned XML file (.rmf).
// Lengths are millimetres; font sizes are points.

#include <QByteArray>
#include <QHashFunctions>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <stdexcept>
#include <vector>

namespace report
{

// A template that cannot be read; the message names the file.
class TemplateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

enum class ObjectKind { Memo, Line, Rect, Picture };

// Frame sides of a memo or rectangle.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double size = 10.5;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

inline size_t qHash(const FontSpec &f, size_t seed = 0)
{
    return qHashMulti(seed, f.family, f.size, f.bold, f.italic);
}

// What a memo's value is, which decides how it is laid out. A figure (an amount, a total, a
// count, a date) is kept whole on its line and printed where its row starts; a name (a number,
// a title, a person) prints again on each part of a row broken over pages, so that every part
// says whose row it is. Auto: the memo's format and totals tell, else its text as it prints.
enum class Role { Auto, Name, Amount, Total, Count, Date };

struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect;    // within the band
    QString text;   // literal text with [expressions]
    QString format; // display format of the expressions' values
    Role role = Role::Auto;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // A memo that neither wraps nor stretches keeps its text to one line, shrinking it down to
    // about 7 pt; a longer text, or one holding line breaks, wraps and grows the band as a
    // stretching memo does. A figure (an amount, a total, a count, a date) never wraps: it
    // shrinks as far as it must to stay whole on its line.
    bool wordWrap = false;
    // Grows with its text, and the band with it, pushing the objects below it down. A band
    // taller than a page breaks between the lines of its growing texts; the labels and numbers
    // beside them print again on each page it goes on to, the first marked （续）, so that each
    // part says whose row it is, and its figures only where the row starts.
    bool stretch = false;
    int frame = 0; // FrameSide bits
    double lineWidth = 0.2;
    QByteArray picture; // PNG data
    bool operator==(const ReportObject &) const = default;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailHeader,
    DetailData,
    PageFooter,
    ReportSummary
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;
    QString dataset; // link whose rows a data band prints
    std::vector<ReportObject> objects;
    bool operator==(const Band &) const = default;
};

struct Template {
    static constexpr int Version = 1;
    // What one template may hold; a file beyond these is refused rather than laid out.
    static constexpr int MaxObjects = 20000;
    static constexpr int MaxPictures = 100;
    static constexpr qint64 MaxPicturePixels = 64'000'000;
    static constexpr double MinFontSize = 1;
    static constexpr double MaxFontSize = 500;
    // A file larger than this is refused before it is read, and never saved: a real template,
    // pictures and all, stays far below it.
    static constexpr qint64 MaxFileBytes = 256LL << 20;

    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 15, 15, 15};
    std::vector<Band> bands;

    bool operator==(const Template &) const = default;

    QSizeF pageSizeMM() const;
    double printableHeight() const; // the page's height within its margins
    // Whether one more picture of size keeps the template within its caps.
    bool canAddPicture(QSize size) const;
    ReportObject *findObject(const QString &name);

    QByteArray toXml() const;
    // Throws TemplateError naming fileName.
    static Template fromXml(const QByteArray &xml, const QString &fileName);
    static Template load(const QString &path);
    // Written whole or not at all, leaving path as it was; throws TemplateError on failure.
    void save(const QString &path) const;
};

QString bandKindName(BandKind kind);

// o's role as it says, or as its format or its totals tell; Auto when neither does.
Role roleOf(const ReportObject &o);

// Pictures are PNG data. The size comes from the header alone; decoding gives a null image when
// the data is not a picture or holds more than maxPixels.
QSize pictureSize(const QByteArray &png);
QImage decodePicture(const QByteArray &png, qint64 maxPixels);

} // namespace report
