#pragma once
// Days of note that the lunar date of the status bar and the calendar control show.

namespace lunar
{

// Which lists a Gregorian observance belongs to.
enum ObservanceList { StatusBarList = 1, ControlList = 2, WindowList = 4 };

struct Observance {
    int month;
    int day; // a lunar day of 0 means the last day before the month begins
    const char *text;
    int lists = StatusBarList | ControlList | WindowList;
};

extern const Observance SolarObservances[129];
extern const Observance LunarObservances[13];

} // namespace lunar
