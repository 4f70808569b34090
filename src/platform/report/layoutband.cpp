/*
 * Cuts each band of a template into slices: its objects are sorted by top edge and merged while
 * their spans from top to bottom overlap, so layout can grow one slice and push the later ones
 * down. sliceIndex turns that grouping around into a lookup from object to slice.
 */
#include "platform/report/layoutband.h"

#include <numeric>

namespace report
{

namespace
{

std::vector<Slice> slicesOf(const Band &b)
{
    auto extent = [&b](size_t i) {
        const QRectF &r = b.objects[i].rect;
        return std::pair(mmToDots(std::min(r.top(), r.bottom())), mmToDots(std::max(r.top(), r.bottom())));
    };
    std::vector<size_t> order(b.objects.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return extent(x).first < extent(y).first; });
    std::vector<Slice> out;
    for (const size_t i : order) {
        const auto [top, bottom] = extent(i);
        // Objects that only touch, within 0.01 dot, start a new slice. Spans 0–10, 5–20 and 20–30
        // give two slices: 0–20 holding the first two, and 20–30.
        if (out.empty() || top >= out.back().bottom - 0.01)
            out.push_back({top, bottom, {}});
        out.back().bottom = std::max(out.back().bottom, bottom);
        out.back().objects.push_back(i);
    }
    return out;
}

} // namespace

std::vector<std::vector<Slice>> slicesOf(const Template &t)
{
    std::vector<std::vector<Slice>> out;
    for (const Band &b : t.bands)
        out.push_back(slicesOf(b));
    return out;
}

std::vector<std::vector<int>> sliceIndex(const std::vector<std::vector<Slice>> &slices)
{
    std::vector<std::vector<int>> out;
    for (const std::vector<Slice> &band : slices) {
        std::vector<int> &sliceOf = out.emplace_back();
        for (size_t s = 0; s < band.size(); ++s)
            for (const size_t i : band[s].objects) {
                sliceOf.resize(std::max(sliceOf.size(), i + 1));
                sliceOf[i] = int(s);
            }
    }
    return out;
}

} // namespace report
