#pragma once
// A band as the layout takes it: the slices it stacks in, and its memos' texts as one placing
// grows them.

#include "platform/report/engine.h"
#include "platform/report/textmeasure.h"

#include <optional>

namespace report
{

// A memo's text for one placing, and what measuring the band found of it.
struct MemoText {
    QString text;
    double advance = -1; // of a text of one line; negative when not measured
    // Where the total of pages goes into the text once it is known.
    QList<qsizetype> totals;
    std::optional<Fit> fit; // the size a one-line text keeps to its cell in
    // The text grows its memo and the band with it: a memo that stretches or wraps, a one-line
    // text that would shrink past reading, one holding line breaks. A figure never does.
    bool grows = false;
    double height = 0; // of a text that grows its band: its own, with its padding
    // A piece of a text broken over pages: the lines it prints here, already broken.
    bool broken = false;
    QList<TextLine> lines;
    bool hidden = false; // not printed on this part of a band broken over pages
};

// Objects of a band that overlap from top to bottom, laid out together: the slices of a band
// stack, and one that grows pushes those below it down.
struct Slice {
    double top = 0, bottom = 0; // dots, in the band as designed
    std::vector<size_t> objects;
};

// By band, its slices, top to bottom.
std::vector<std::vector<Slice>> slicesOf(const Template &t);
// By band and object, the slice the object lies in.
std::vector<std::vector<int>> sliceIndex(const std::vector<std::vector<Slice>> &slices);

// A band as its content grows it for one placing.
struct Grown {
    std::vector<MemoText> texts;     // by object
    std::vector<double> top, extent; // by slice, dots in the band as grown
    double height = 0;
};

} // namespace report
