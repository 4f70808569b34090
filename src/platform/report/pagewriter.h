#pragma once
// Puts the objects of bands on the pages being prepared: each text with its font, and the lines
// of a wrapped one, so that painting neither measures nor lays out; each picture decoded once.
// The texts that name the total of pages get it once the last page is laid out.

#include "platform/report/layoutband.h"

#include <limits>

namespace report
{

class PageWriter
{
public:
    // left: the page's left margin in dots.
    PageWriter(PreparedReport *out, TextMeasure &measure, double left)
        : m_out(out), m_measure(measure), m_left(left)
    {
    }

    // The objects of slices [from, to) of b on the last page, slice from's top at y; cut: the
    // band was shortened, so its texts may overrun.
    void put(const Band &b, const std::vector<Slice> &slices, const std::vector<int> &sliceOf, Grown &g,
             size_t from, size_t to, double y, double clipBottom = std::numeric_limits<double>::infinity(),
             bool cut = false);
    // The texts that name the total of pages get it, and a one-line text its fitting size again.
    void fillTotal(int pages);

private:
    quint16 fontIndex(const FontSpec &f);
    // The font the item's text prints in, and for a wrapped text the lines it breaks into. m:
    // what measuring found of the text, if any.
    void setFont(PreparedPage &page, int index, PageItem &it, const ReportObject &o,
                 const MemoText *m = nullptr);
    int pictureIndex(const ReportObject &o);

    PreparedReport *m_out;
    TextMeasure &m_measure;
    double m_left;
    struct TotalAt {
        size_t page, item;
        const ReportObject *object;
        QList<qsizetype> offsets;
    };
    std::vector<TotalAt> m_totals;
    QHash<FontSpec, quint16> m_fontIndex;
    QHash<const ReportObject *, int> m_pictures;
    qint64 m_pixelsLeft = Template::MaxPicturePixels;
};

} // namespace report
