#pragma once
// A report template: page, bands and the objects on them, kept in a versioned XML file (.rmf).
// Lengths are millimetres; font sizes are points.

#include <QByteArray>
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

struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect;    // within the band
    QString text;   // literal text with [expressions]
    QString format; // display format of the expressions' values
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool stretch = false; // grows with its text, and the band with it
    int frame = 0;        // FrameSide bits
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

    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 15, 15, 15};
    std::vector<Band> bands;

    bool operator==(const Template &) const = default;

    QSizeF pageSizeMM() const;
    ReportObject *findObject(const QString &name);

    QByteArray toXml() const;
    // Throws TemplateError naming fileName.
    static Template fromXml(const QByteArray &xml, const QString &fileName);
    static Template load(const QString &path);
    // Written through a temporary file renamed over path; throws TemplateError on failure.
    void save(const QString &path) const;
};

QString bandKindName(BandKind kind);

} // namespace report
