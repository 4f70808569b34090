/*
 * Paints prepared pages and exports them. Each page's items are drawn in their stored order onto
 * any QPainter, be it a printer, the PDF writer, a preview widget or an image, in dots scaled to
 * the device. Fonts are made from the report's font list only when an item uses them, and
 * PaintFonts keeps them across the pages of one print. writePdf prints into memory, then rewrites
 * the PDF's text map so that glyphs shared by two characters name the one that was drawn, and
 * saves the file whole.
 */
#include "platform/report/engine.h"

#include "platform/files/atomicfile.h"
#include "platform/report/drawnline.h"
#include "platform/report/pdftext.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QVarLengthArray>
#include <cmath>
#include <unordered_map>

namespace report
{

namespace
{

// Paints a text in the lines preparation broke it into, else in the lines it was written in.
void drawText(QPainter &p, const QRectF &rect, const PageItem &it, const QList<TextLine> *wrapped,
              const QFont &font, const QFontMetricsF &fm)
{
    struct Line {
        QString text;
        double width; // negative when not measured
    };
    // Up to four lines are kept without a heap allocation.
    QVarLengthArray<Line, 4> lines;
    // Stored lines give substrings with their measured widths; a text without a newline is one
    // line with the width measured when it was prepared; any other text is painted in its own
    // lines, unmeasured.
    if (wrapped) {
        for (const TextLine &l : *wrapped)
            lines.append({it.text.mid(l.start, l.length), l.width});
    } else if (!it.text.contains(QLatin1Char('\n'))) {
        lines.append({it.text, it.width});
    } else {
        for (const QString &line : it.text.split(QLatin1Char('\n')))
            lines.append({line, -1});
    }
    const int align = it.align;
    const double total = fm.height() * lines.size();
    double y = rect.top();
    if (align & Qt::AlignBottom)
        y = rect.bottom() - total;
    else if (align & Qt::AlignVCenter)
        y = rect.top() + (rect.height() - total) / 2;
    for (Line &line : lines) {
        const qsizetype length = line.text.size();
        // Trailing blanks are dropped before drawing, so right and centred texts line up by their
        // visible ends.
        line.text = withoutTrailingBlanks(line.text);
        const DrawnLine drawn(line.text, font, fm);
        double x = rect.left();
        if (align & (Qt::AlignRight | Qt::AlignHCenter)) {
            // The stored width is used only when dropping blanks removed nothing, since it was
            // measured with them; otherwise the drawn line's own width is used.
            const double w = line.width >= 0 && line.text.size() == length ? line.width : drawn.width();
            x = align & Qt::AlignRight ? rect.right() - w : rect.left() + (rect.width() - w) / 2;
        }
        // The baseline lies one ascent below the line's top.
        drawn.draw(p, QPointF(x, y + fm.ascent()));
        y += fm.height();
    }
}
} // namespace

QString PreparedReport::pageText(int page) const
{
    QStringList texts;
    for (const PageItem &it : pages.at(page).items)
        if (it.kind == PageItem::Text && !it.text.isEmpty())
            texts << it.text;
    // One string per page, each text on its own line, which the preview searches.
    return texts.join(QLatin1Char('\n'));
}

// The fonts painting has used so far, only those: a report may hold thousands. Kept across the
// pages of one print, so that each font is made and measured once.
class PaintFonts
{
public:
    explicit PaintFonts(const std::vector<FontSpec> &fonts) : m_fonts(fonts) {}

    // Makes the font and its metrics on the first use of an index; at() throws for an index
    // outside the report's fonts. The reference returned stays valid while more fonts are added,
    // since unordered_map elements keep their place when others are inserted.
    const std::pair<QFont, QFontMetricsF> &operator()(quint16 index)
    {
        auto it = m_used.find(index);
        if (it == m_used.end()) {
            const QFont f = layoutFont(m_fonts.at(index));
            it = m_used.emplace(index, std::pair(f, QFontMetricsF(f))).first;
        }
        return it->second;
    }

private:
    const std::vector<FontSpec> &m_fonts;
    std::unordered_map<quint16, std::pair<QFont, QFontMetricsF>> m_used;
};

void PreparedReport::paintPage(QPainter &p, int page) const
{
    // A single page painted on its own gets a font cache that ends with the call.
    PaintFonts fonts(this->fonts);
    paintPage(p, page, fonts);
}

void PreparedReport::paintPage(QPainter &p, int page, PaintFonts &font) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The painter copies a font it is given and finds its glyphs anew: it is given one only
    // when the font changes.
    int current = -1;
    const PreparedPage &pg = pages.at(page);
    for (int i = 0; i < int(pg.items.size()); ++i) {
        const PageItem &it = pg.items[size_t(i)];
        // An item carries a finite clipBottom only when put gave it one.
        const bool clipped = std::isfinite(it.clipBottom);
        const int before = current;
        if (clipped) {
            // The clip is set inside its own save and restore, so it reaches no later item.
            p.save();
            p.setClipRect(QRectF(0, 0, mmToDots(pageSize.width()), it.clipBottom), Qt::IntersectClip);
        }
        // A line width under one dot is painted one dot wide.
        QPen pen(Qt::black, std::max(1.0f, it.lineWidth));
        p.setPen(pen);
        switch (it.kind) {
        case PageItem::Text:
            if (!it.text.isEmpty()) {
                const auto &[qfont, metrics] = font(it.font);
                // current tracks the font the painter holds, so a run of items in one font sets it
                // once.
                if (it.font != current) {
                    p.setFont(qfont);
                    current = it.font;
                }
                // Wrapped lines are found by the item's index on the page, the key setFont stored
                // them under.
                const auto wrapped = pg.lines.constFind(i);
                QRectF area = it.rect;
                // The text keeps above textBottom while the frame uses the whole rect.
                if (it.textBottom < area.bottom())
                    area.setBottom(it.textBottom);
                // The text is inset by MemoPad at the sides and half of it at top and bottom.
                drawText(p, area.adjusted(MemoPad, MemoPad / 2, -MemoPad, -MemoPad / 2), it,
                         wrapped == pg.lines.cend() ? nullptr : &*wrapped, qfont, metrics);
            }
            break;
        case PageItem::Line:
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case PageItem::Rect:
            p.drawRect(it.rect);
            break;
        case PageItem::Picture:
            if (it.picture >= 0)
                p.drawImage(it.rect, pictures.at(it.picture));
            break;
        }
        // Lines and rects are their own outline; other items get the sides their frame bits name,
        // or a whole unfilled rectangle.
        if (it.kind != PageItem::Line && it.kind != PageItem::Rect && it.frame) {
            const QRectF &r = it.rect;
            if (it.frame == FrameAll) {
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            } else {
                if (it.frame & FrameLeft)
                    p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.frame & FrameTop)
                    p.drawLine(r.topLeft(), r.topRight());
                if (it.frame & FrameRight)
                    p.drawLine(r.topRight(), r.bottomRight());
                if (it.frame & FrameBottom)
                    p.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
        if (clipped) {
            p.restore();
            // restore also brings back the painter's font from before the save, so current goes
            // back with it.
            current = before;
        }
    }
    p.restore();
}

void PreparedReport::print(QPagedPaintDevice &device, int fromPage, int toPage) const
{
    // A negative or too large toPage means through to the last page.
    if (toPage < 0 || toPage >= pageCount())
        toPage = pageCount() - 1;
    // Margins are zero because item positions already include the template's margins.
    device.setPageLayout(QPageLayout(QPageSize(pageId), orientation, QMarginsF()));
    QPainter p(&device);
    if (!p.isActive())
        throw TemplateError("无法输出报表");
    // Items are in dots at DotsPerInch; the painter is scaled by the device's dpi over that, so on
    // a device at twice DotsPerInch each dot becomes two device pixels.
    const double scale = device.logicalDpiX() / DotsPerInch;
    p.scale(scale, device.logicalDpiY() / DotsPerInch);
    PaintFonts fonts(this->fonts);
    // One font cache serves every page; newPage comes before each page but the first.
    for (int i = fromPage; i <= toPage; ++i) {
        if (i > fromPage)
            device.newPage();
        paintPage(p, i, fonts);
    }
}

void PreparedReport::writePdf(const QString &path) const
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope so that it finishes the PDF into the buffer before the
        // buffer is read below.
        QPdfWriter w(&pdf);
        w.setResolution(int(DotsPerInch));
        w.setCreator(QStringLiteral("htgl"));
        print(w);
    }
    // The characters drawn, each once, in the fonts they were drawn in.
    QString drawn;
    QSet<char16_t> seen;
    // Gathers each UTF-16 unit once, in the order it first appears, across all pages.
    for (const PreparedPage &page : pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                for (QChar c : item.text)
                    if (!seen.contains(c.unicode())) {
                        seen.insert(c.unicode());
                        drawn += c;
                    }
    QList<QFont> used;
    // Every font of the report goes in, so each face drawn is covered.
    for (const FontSpec &font : fonts)
        used << layoutFont(font);
    // A non-empty result from saveWhole is taken as the reason the save failed and thrown with the
    // path.
    if (const QString why = files::saveWhole(path, unifyPdfText(pdf.data(), drawnNames(used, drawn)));
        !why.isEmpty())
        throw TemplateError(QStringLiteral("无法写入“%1”：%2").arg(path, why).toStdString());
}

QImage PreparedReport::pageImage(int page, double dpi) const
{
    // The image is the page size in millimetres times dpi over 25.4: A4 at 96 dpi rounds to 794 ×
    // 1123 pixels.
    QImage img((pageSize * dpi / 25.4).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(dpi / DotsPerInch, dpi / DotsPerInch);
    paintPage(p, page);
    return img;
}

qint64 PreparedReport::memoryUsed() const
{
    // An estimate from capacities: the page structs, their items, 2 bytes per UTF-16 unit of text,
    // stored lines and image bytes.
    qint64 bytes = qint64(pages.capacity() * sizeof(PreparedPage));
    for (const PreparedPage &pg : pages) {
        bytes += qint64(pg.items.capacity() * sizeof(PageItem));
        for (const PageItem &it : pg.items)
            bytes += it.text.capacity() * 2;
        for (const QList<TextLine> &lines : pg.lines)
            bytes += qint64(lines.capacity() * sizeof(TextLine));
    }
    for (const QImage &img : pictures)
        bytes += img.sizeInBytes();
    return bytes;
}

} // namespace report
