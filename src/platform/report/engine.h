#pragma once
// Prepares a template against named data links into page descriptions, and paints them on
// demand onto any device: the preview, a printer or a PDF file. Knows nothing of where the
// rows come from.

#include "platform/report/template.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QVariant>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report
{

// Rows of one data link.
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldIndex(const QString &name) const = 0; // -1 when absent
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

// Layout unit: 1/720 inch, so that pages lay out the same on every device.
inline constexpr double DotsPerInch = 720.0;
inline double mmToDots(double mm)
{
    return mm / 25.4 * DotsPerInch;
}

// Space between a memo's frame and its text: about a third of a millimetre.
inline constexpr double MemoPad = 10;

class PaintFonts;

// One thing drawn on a prepared page.
struct PageItem {
    enum Kind : quint8 { Text, Line, Rect, Picture } kind = Text;
    quint8 frame = 0;
    quint16 font = 0; // index into PreparedReport::fonts
    quint16 align = 0;
    bool wrap = false;
    float lineWidth = 0;
    // The width of a one-line text as preparation measured it, so that painting need not
    // measure it again; negative when not measured or not one line.
    float width = -1;
    QRectF rect; // dots, page coordinates
    QString text;
    int picture = -1; // index into PreparedReport::pictures
    // Nothing is painted below this: a header or footer taller than its room is cut off.
    float clipBottom = std::numeric_limits<float>::infinity();
    // The text is set between the top and this, so that a cell keeps to the top of a row that
    // another cell made taller; the frame still takes the whole rect.
    float textBottom = std::numeric_limits<float>::infinity();
};

// One line of a wrapped text as preparation broke it: where it lies in the text, trailing
// spaces left off, and its width when the text is centred or set right (else negative).
struct TextLine {
    int start = 0;
    int length = 0;
    float width = -1;
};

struct PreparedPage {
    std::vector<PageItem> items;
    // The lines each wrapped text breaks into, by the text's index among the items; a text not
    // here is painted in the lines it was written in.
    QHash<int, QList<TextLine>> lines;
};

struct PreparedReport {
    QSizeF pageSize; // millimetres
    QPageSize::PageSizeId pageId = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<FontSpec> fonts;
    std::vector<QImage> pictures;
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    QString pageText(int page) const; // the texts of a page, for finding
    // Paints a page with the painter set to dots.
    void paintPage(QPainter &painter, int page) const;
    // Paints every page onto a printer or PDF writer, a page each.
    void print(QPagedPaintDevice &device, int fromPage = 0, int toPage = -1) const;
    void writePdf(const QString &path) const;
    QImage pageImage(int page, double dpi) const;
    qint64 memoryUsed() const;

private:
    void paintPage(QPainter &painter, int page, PaintFonts &fonts) const;
};

// A font at the layout's scale.
QFont layoutFont(const FontSpec &font);

// Called after each row laid out with the rows done and the rows in all; false cancels.
using Progress = std::function<bool(int done, int total)>;

class Report
{
public:
    Report();
    ~Report();

    Template &templ() { return m_template; }
    const Template &templ() const { return m_template; }
    QString fileName() const { return m_fileName; }
    // The report's name for people: its template's title, else its file's name.
    QString title() const;

    // Throws TemplateError; the report keeps what it held when loading fails.
    void loadFromFile(const QString &path);
    // An empty template for path, as when its file is missing.
    void newTemplate(const QString &path);
    void saveToFile(const QString &path);

    // Data links by name; the report does not own them.
    void bind(const QString &link, const DataSource *source);
    const DataSource *link(const QString &name) const { return m_links.value(name); }
    QStringList linkNames() const { return m_links.keys(); }

    // When set, every page knows the total of pages, filled in once the last is laid out.
    bool doublePass = false;
    QDate today;

    // Returns false when cancelled through progress.
    bool prepare(const Progress &progress = {});
    const PreparedReport &prepared() const { return *m_prepared; }

private:
    Template m_template;
    QString m_fileName;
    QHash<QString, const DataSource *> m_links;
    std::unique_ptr<PreparedReport> m_prepared;
};

// Formats a value as a memo's display format ("#,##0.00", "yyyy-MM-dd") asks.
QString formatValue(const QVariant &value, const QString &format);

} // namespace report
