/*
 * Turns one band's objects into items on the last prepared page, with the bookkeeping that
 * painting needs. Each font gets one index in the report's font list and each picture one decoded
 * image, shared by every item that uses it. A memo that holds the page total is remembered by
 * page, item and offsets, so that fillTotal can insert the number once the last page exists;
 * setFont runs for such a memo again then, since the longer text needs its fit or line breaks
 * anew.
 */
#include "platform/report/pagewriter.h"

namespace report
{

// Each memo brings at most one font of its own.
static_assert(Template::MaxObjects <= std::numeric_limits<decltype(PageItem::font)>::max() + 1);

// Each object of a slice in [from, to) that is not hidden goes at y plus its slice's distance
// below slice from, less the slice's own top, so that template coordinates become page
// coordinates. An object whose top lies below clipBottom is dropped; one that runs past it, or
// that belongs to a cut band, carries the clip into painting.
void PageWriter::put(const Band &b, const std::vector<Slice> &slices, const std::vector<int> &sliceOf,
                     Grown &g, size_t from, size_t to, double y, double clipBottom, bool cut)
{
    PreparedPage &page = m_out->pages.back();
    for (size_t i = 0; i < b.objects.size(); ++i) {
        const size_t s = size_t(sliceOf[i]);
        MemoText &m = g.texts[i];
        if (s < from || s >= to || m.hidden)
            continue;
        const ReportObject &o = b.objects[i];
        const double top = y + g.top[s] - g.top[from], bottom = top + g.extent[s];
        // A slice counts as grown only when measuring made it more than 0.01 dots taller than
        // designed, so rounding alone stretches nothing.
        const bool grown = g.extent[s] > slices[s].bottom - slices[s].top + 0.01;
        PageItem it;
        it.rect = QRectF(m_left + mmToDots(o.rect.x()), top + mmToDots(o.rect.y()) - slices[s].top,
                         mmToDots(o.rect.width()), mmToDots(o.rect.height()));
        // Growing memos, and framed objects that reach the bottom of a grown slice, stretch to the
        // grown bottom so that frames in one row line up; textBottom is set only when the box ends
        // more than half a dot below the text's own height.
        if (m.grows || (grown && o.frame && mmToDots(o.rect.bottom()) >= slices[s].bottom - 0.01)) {
            // In a row grown taller, the text keeps to its own lines at the top.
            const double own = it.rect.top() + (m.grows ? m.height : it.rect.height());
            it.rect.setBottom(bottom);
            if (o.kind == ObjectKind::Memo && own < it.rect.bottom() - 0.5)
                it.textBottom = float(own);
        }
        if (it.rect.top() > clipBottom)
            continue;
        if (cut || it.rect.bottom() > clipBottom)
            it.clipBottom = float(clipBottom);
        it.frame = quint8(o.frame);
        it.lineWidth = float(mmToDots(o.lineWidth));
        switch (o.kind) {
        case ObjectKind::Memo:
            it.kind = PageItem::Text;
            // The measured text is moved out of g, so these texts are put once.
            it.text = std::move(m.text);
            it.align = quint16(o.align);
            it.wrap = m.grows || (o.wordWrap && !m.fit);
            setFont(page, int(page.items.size()), it, o, &m);
            if (!m.totals.isEmpty())
                m_totals.push_back({m_out->pages.size() - 1, page.items.size(), &o, m.totals});
            break;
        case ObjectKind::Line:
            it.kind = PageItem::Line;
            break;
        case ObjectKind::Rect:
            it.kind = PageItem::Rect;
            break;
        case ObjectKind::Picture:
            it.kind = PageItem::Picture;
            it.picture = pictureIndex(o);
            break;
        }
        page.items.push_back(std::move(it));
    }
}

// Offsets are filled from last to first so each earlier offset still points where it did: with
// offsets 3 and 7 and a total of 12, inserting at 7 first leaves 3 in place. setFont gets no
// measurement here, so the fit or line breaks are worked out for the longer text.
void PageWriter::fillTotal(int pages)
{
    const QString total = QString::number(pages);
    for (const TotalAt &at : m_totals) {
        PreparedPage &page = m_out->pages[at.page];
        PageItem &it = page.items[at.item];
        for (qsizetype k = at.offsets.size() - 1; k >= 0; --k)
            it.text.insert(at.offsets[k], total);
        setFont(page, int(at.item), it, *at.object);
    }
}

// One FontSpec always gets one index; a new one is appended to the report's fonts.
quint16 PageWriter::fontIndex(const FontSpec &f)
{
    auto it = m_fontIndex.constFind(f);
    if (it == m_fontIndex.cend()) {
        it = m_fontIndex.insert(f, quint16(m_out->fonts.size()));
        m_out->fonts.push_back(f);
    }
    return *it;
}

void PageWriter::setFont(PreparedPage &page, int index, PageItem &it, const ReportObject &o,
                         const MemoText *m)
{
    // Lines stored for this item by an earlier call are dropped first, so a second call from
    // fillTotal leaves no stale breaks.
    page.lines.remove(index);
    if (!it.wrap) {
        // An unwrapped text uses the fit measuring found if there is one, else a fresh fit, whose
        // font can differ from the object's.
        const Fit fit = m && m->fit ? *m->fit : m_measure.fitted(o, it.text);
        it.font = fontIndex(fit.font);
        it.width = float(fit.width);
        return;
    }
    it.font = fontIndex(o.font);
    it.width = -1;
    if (it.text.isEmpty())
        return;
    if (m && m->broken) {
        page.lines.insert(index, m->lines);
        return;
    }
    // The room is the box width less the text padding on both sides.
    const double room = it.rect.width() - 2 * MemoPad;
    // A single-line text that fits is kept with its width and no lines; a wider one, or any text
    // with a newline, is broken into lines stored in page.lines under the item's index.
    if (!it.text.contains(QLatin1Char('\n'))) {
        double width = m ? m->advance : -1;
        if (width < 0)
            width = m_measure.advance(o.font, it.text);
        if (width <= room) {
            it.width = float(width);
            return;
        }
    }
    page.lines.insert(index, m_measure.breakLines(o, it.text, room));
}

int PageWriter::pictureIndex(const ReportObject &o)
{
    // Pictures are keyed by the object's address, so one object printed on many pages shares one
    // image.
    if (auto it = m_pictures.constFind(&o); it != m_pictures.cend())
        return *it;
    // Each picture is decoded once, and all of them together within the template's cap.
    QImage image = decodePicture(o.picture, m_pixelsLeft);
    // decodePicture is given the pixels still allowed, and this image's pixel count is taken from
    // that budget.
    m_pixelsLeft -= qint64(image.width()) * image.height();
    m_out->pictures.push_back(std::move(image));
    const int index = int(m_out->pictures.size() - 1);
    m_pictures.insert(&o, index);
    return index;
}

} // namespace report
