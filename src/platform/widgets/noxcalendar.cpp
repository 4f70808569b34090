/*
 * Paints a month grid of 42 days starting on a Sunday, each cell showing the solar day, a lunar
 * text and festival names, and keeps a separate hint window that follows the pointer. relayout
 * runs on every resize. It splits the widget into a title row, a weekday row and six day rows, and
 * sizes the fonts to fit them. paintEvent then draws from those rectangles and from m_date and
 * m_first. Date changes from keys and clicks go through moveTo, which rejects years outside 1900
 * to 2100 and decides how much to repaint. GetFtv builds festival text for each date from the
 * three keyed lists in FtvList.
 */
#include "platform/widgets/noxcalendar.h"

#include "platform/lunar/festivals.h"
#include "platform/lunar/lunar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace
{

QString u8(const std::string &s)
{
    return QString::fromStdString(s);
}

// Every lunar lookup passes the Julian day of 31 December 2100 as the second argument, the same
// upper year that moveTo allows.
lunar::Date lunarOf(const QDate &date)
{
    return lunar::fromJulianDay(date.toJulianDay(), QDate(2100, 12, 31).toJulianDay());
}

// Builds the four-digit list keys with each part zero-padded to two digits, so key(3, 5) gives
// "0305" and key(1, 0) gives the lunar eve key "0100".
QString key(int a, int b)
{
    return QStringLiteral("%1%2").arg(a, 2, 10, QLatin1Char('0')).arg(b, 2, 10, QLatin1Char('0'));
}

// Keys follow the MMWD form that GetFtv builds. W is the occurrence in the month: 1 to 4 counting
// from the start, 5 for the last, 6 for the one before it. D is the weekday, with Sunday as 0.
const char *const WeekEntries[12][2] = {{"0110", "黑人日"},
                                        {"0150", "世界麻风日"},
                                        {"0520", "国际母亲节"},
                                        {"0530", "全国助残日"},
                                        {"0630", "父亲节"},
                                        {"0911", "劳动节"},
                                        {"0932", "国际和平日"},
                                        {"0940", "国际聋人节 世界儿童日"},
                                        {"0950", "世界海事日"},
                                        {"1011", "国际住房日"},
                                        {"1013", "国际减轻自然灾害日(减灾日)"},
                                        {"1144", "感恩节"}};

// Solar observances are taken only when their lists bits share a bit with solarList; every lunar
// observance and every week entry is taken. Default QColors leave each entry's colour invalid, and
// the cell painter then falls back to FtvTextColor.
TFestivalList makeList(int solarList, const QColor &solar, const QColor &lunarColour, const QColor &week)
{
    TFestivalList list;
    for (const lunar::Observance &o : lunar::SolarObservances)
        if (o.lists & solarList)
            list.addFestival(0, key(o.month, o.day), solar, QString::fromUtf8(o.text));
    for (const lunar::Observance &o : lunar::LunarObservances)
        list.addFestival(1, key(o.month, o.day), lunarColour, QString::fromUtf8(o.text));
    for (const auto &w : WeekEntries)
        list.addFestival(2, QString::fromLatin1(w[0]), week, QString::fromUtf8(w[1]));
    return list;
}

// The largest point size below the first one, counting up from 5, at which text no longer fits.
int fittingSize(QFont font, const QString &text, double width, double height)
{
    // Builds fresh metrics for each size. Returns 1000 when even that size fits, and never less
    // than 1.
    for (int size = 5; size <= 1000; ++size) {
        font.setPointSize(size);
        const QFontMetrics fm(font);
        if (fm.horizontalAdvance(text) > width || fm.height() > height)
            return std::max(size - 1, 1);
    }
    return 1000;
}

} // namespace

bool TFestivalList::addFestival(int list, const QString &key, const QColor &colour, const QString &text)
{
    // Rejects a list outside 0 to 2, an empty key, or text that is blank after trimming. Otherwise
    // stores the trimmed text, replacing any entry that has the same key.
    if (list < 0 || list > 2 || key.isEmpty() || text.trimmed().isEmpty())
        return false;
    m_lists[list].insert(key, {colour, text.trimmed()});
    return true;
}

const TFestivalList::Entry *TFestivalList::find(int list, const QString &key) const
{
    // list must be 0 to 2, since nothing here checks it. Returns a pointer into the map, or null
    // when the key is absent; GetFtv reads it at once.
    const auto it = m_lists[list].constFind(key);
    return it == m_lists[list].constEnd() ? nullptr : &*it;
}

TFestivalList TFestivalList::builtIn()
{
    return makeList(lunar::ControlList, Qt::red, QColor(128, 0, 128), QColor(0, 0, 128));
}
TFestivalList TFestivalList::forWindow()
{
    return makeList(lunar::WindowList, {}, {}, {});
}

// Colours follow the application palette at construction. The point sizes of the title, day,
// lunar, festival and back-month fonts are only starting values that relayout replaces; the
// weekday font keeps its size.
TNoxCalColors::TNoxCalColors()
{
    const QPalette pal = QApplication::palette();
    TitleBackColor = HightlightBackColor = pal.color(QPalette::Active, QPalette::Highlight);
    WeekBackColor = DayBackColor = pal.color(QPalette::Base);
    TrailingTextColor = pal.color(QPalette::Disabled, QPalette::Text);
    LunarTermColor = QColor(0, 0, 128);
    SundayColor = Qt::red;
    SaturdayColor = QColor(128, 0, 0);
    HightlightTextColor = ArrowColor = Qt::white;
    BorderColor = Qt::gray;
    GridColor = QColor(192, 192, 192);
    TitleTextFont = QFont(QStringLiteral("Arial Black"), 14, QFont::Bold);
    TitleTextColor = Qt::white;
    WeekTextFont = QFont(QStringLiteral("宋体"), 12);
    WeekTextColor = TitleBackColor;
    DayTextFont = QFont(QStringLiteral("Arial Black"), 10, QFont::Bold);
    DayTextColor = pal.color(QPalette::Text);
    LunarTextFont = QFont(QStringLiteral("宋体"), 8);
    LunarTextColor = pal.color(QPalette::Text);
    FtvTextFont = QFont(QStringLiteral("宋体"), 8);
    FtvTextColor = Qt::red;
    BackMonthTextFont = QFont(QStringLiteral("Times New Roman"), 240, QFont::Bold, true);
    BackMonthTextColor = QColor(192, 192, 192);
}

// A parentless tool-tip window. Mouse events pass through it and showing it does not take
// activation, so the calendar under it keeps hover and focus. TNoxCalendar's destructor deletes
// it.
TCalendarHint::TCalendarHint()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
}

void TCalendarHint::setText(const QString &text)
{
    // An unchanged text returns at once, so calling this on every mouse move is cheap.
    if (text == m_text)
        return;
    m_text = text;
    m_lines.clear();
    m_nameWidth = 0;
    const QFontMetrics fm(font());
    // When any '=' is present, each line is split at its first '=' into a name shown as "name:"
    // and a value; other lines get an empty name. For "a=b\nc" the lines are ("a:", "b") and ("",
    // "c").
    const bool named = text.contains(QLatin1Char('='));
    int width = 0;
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const int eq = named ? line.indexOf(QLatin1Char('=')) : -1;
        const QString name = eq >= 0 ? line.left(eq).trimmed() + QLatin1Char(':') : QString();
        const QString value = eq >= 0 ? line.mid(eq + 1) : line;
        m_lines.append({name, value});
        m_nameWidth = std::max(m_nameWidth, fm.horizontalAdvance(name));
        width = std::max(width, fm.horizontalAdvance(name + value));
    }
    // Text that is empty or only line breaks hides the window instead of sizing it.
    if (m_lines.isEmpty()) {
        hide();
        return;
    }
    // Width is the widest name plus value, with a 5-pixel margin on each side and 4 spare. Height
    // is one font line per entry plus both margins.
    resize(width + 10 + 4, fm.height() * int(m_lines.size()) + 10);
    show();
    update();
}

void TCalendarHint::SetPosition(const QPoint &globalPos)
{
    QPoint p = globalPos + QPoint(16, 16);
    // Only the right and bottom edges are clamped, against the screen under the original point;
    // with no screen there the offset point is used as is.
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        p.setX(std::min(p.x(), area.right() - width()));
        p.setY(std::min(p.y(), area.bottom() - height()));
    }
    move(p);
}

void TCalendarHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Baselines start at the 5-pixel top margin that setText allowed for. Every value starts at
    // m_nameWidth, so the values line up in one column.
    const int lineHeight = fontMetrics().height();
    for (int i = 0; i < m_lines.size(); ++i) {
        const int y = 5 + i * lineHeight + fontMetrics().ascent();
        p.setPen(Qt::red);
        p.drawText(5, y, m_lines[i].first);
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(5 + m_nameWidth, y, m_lines[i].second);
    }
}

// The hint has no parent, so it floats as its own window. setDate runs while m_first is still
// invalid, which makes moveTo build the grid.
TNoxCalendar::TNoxCalendar(QWidget *parent) : QWidget(parent), CHint(new TCalendarHint)
{
    setObjectName(QStringLiteral("NoxCalendar1"));
    resize(300, 210);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setFont(QFont(QStringLiteral("宋体")));
    m_date = QDate::currentDate();
    m_today = m_date;
    setDate(m_date);
}

TNoxCalendar::~TNoxCalendar()
{
    delete CHint;
}

void TNoxCalendar::setToday(const QDate &today)
{
    m_today = today;
    update();
}

void TNoxCalendar::setDate(const QDate &date)
{
    moveTo(date, false);
}

void TNoxCalendar::moveTo(const QDate &date, bool byUser)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 2100)
        return;
    // An invalid m_first counts as a change, so the first call always lays out the grid.
    const bool changed = date != m_date || !m_first.isValid();
    const QDate firstOfMonth(date.year(), date.month(), 1);
    // Turns QDate's Monday 1 to Sunday 7 into Sunday 1 to Saturday 7. A month starting on a Sunday
    // gets 8, so its first row is a whole week of the month before. If the 1st is a Wednesday,
    // dayOfWeek is 3 and w is 4, so the grid starts 3 days earlier, on a Sunday.
    int w = firstOfMonth.dayOfWeek() % 7 + 1; // 1 = Sunday
    if (w == 1)
        w = 8;
    const QDate first = firstOfMonth.addDays(-(w - 1));
    const bool newGrid = first != m_first;
    const QDate old = m_date;
    m_date = date;
    m_first = first;
    // m_date and m_first are already stored, so this return only skips the repaint.
    if (!changed)
        return;
    // A new grid start repaints everything; a user move inside the same grid repaints only the old
    // and new cells.
    if (newGrid) {
        update();
    } else if (byUser) {
        update(cellRect(int(m_first.daysTo(old))));
        update(cellRect(int(m_first.daysTo(m_date))));
    }
}

QRect TNoxCalendar::cellRect(int index) const
{
    // index runs from 0 to 41, row by row and seven per row, starting at the top of the days area.
    return QRect(m_days.left() + (index % 7) * m_cellW, m_days.top() + (index / 7) * m_cellH, m_cellW,
                 m_cellH);
}

void TNoxCalendar::relayout()
{
    // Only this method reads LunarCalStyle, FtvCalStyle and the two scales, so it must run again
    // after they change. The eight rows are the title, the weekday names and six weeks. Remainder
    // pixels from the integer division stay unused.
    m_cellW = width() / 7;
    m_cellH = height() / 8;
    m_title = QRect(0, 0, width(), m_cellH);
    m_week = QRect(0, m_cellH, width(), m_cellH);
    m_days = QRect(0, 2 * m_cellH, width(), height() - 2 * m_cellH);
    const int cw = m_cellW, ch = m_cellH;
    // With the defaults at 300 by 210, cells are 42 by 26, aw = 16 and ah = 6. The day number gets
    // 26 by 20, the lunar text gets the right strip (26, 0, 16, 20) and festivals get the bottom
    // strip (0, 20, 42, 6). csNone leaves a rectangle invalid, and two parts with the same style
    // share one rectangle.
    const int aw = int(cw / HorizonScale), ah = int(ch / VerticalScale);
    const bool lb = LunarCalStyle == csBottom, lr = LunarCalStyle == csRight;
    const bool fb = FtvCalStyle == csBottom, fr = FtvCalStyle == csRight;
    const bool anyBottom = lb || fb, anyRight = lr || fr;
    m_dayRect = QRect(0, 0, anyRight ? cw - aw : cw, anyBottom ? ch - ah : ch);
    const QRect bottom(0, ch - ah, cw, ah);
    const QRect right(cw - aw, 0, aw, anyBottom ? ch - ah : ch);
    m_lunarRect = lb ? bottom : lr ? right : QRect();
    m_ftvRect = fb ? bottom : fr ? right : QRect();
    // These calls overwrite the point sizes in CalColors, so a size set there by hand lasts only
    // until the next relayout.
    CalColors.TitleTextFont.setPointSize(
        fittingSize(CalColors.TitleTextFont, QStringLiteral("2000年00月"), width(), 0.8 * ch));
    CalColors.DayTextFont.setPointSize(
        fittingSize(CalColors.DayTextFont, QStringLiteral("dd"), m_dayRect.width(), m_dayRect.height()));
    if (m_lunarRect.isValid())
        CalColors.LunarTextFont.setPointSize(fittingSize(CalColors.LunarTextFont, QStringLiteral("九九九"),
                                                         m_lunarRect.width(), m_lunarRect.height()));
    m_maxFtvLen = 6;
    if (m_ftvRect.isValid()) {
        CalColors.FtvTextFont.setPointSize(
            fittingSize(CalColors.FtvTextFont, fb ? QStringLiteral("九九九九九九") : QStringLiteral("九九九"),
                        m_ftvRect.width(), m_ftvRect.height()));
        // Counts copies of one wide character along the strip: across a bottom strip, down a right
        // one. Counting stops at the first count that does not fit, and m_maxFtvLen is one less
        // than the largest count that fits. If 7 fit, n ends at 8 and the limit is 6; if fewer
        // than 4 fit, the limit is 2.
        const QFontMetrics fm(CalColors.FtvTextFont);
        int n = 4;
        while (n < 100 && fm.horizontalAdvance(QString(n, QChar(0x4E5D))) <=
                              (fr ? m_ftvRect.height() : m_ftvRect.width()))
            ++n;
        m_maxFtvLen = n - 2;
    }
    CalColors.BackMonthTextFont.setPointSize(
        fittingSize(CalColors.BackMonthTextFont, QStringLiteral("9"), m_days.width(), 0.9 * m_days.height()));
    // The arrow font is three fifths of the title size, and paintEvent derives it the same way.
    // Indices 0 and 1 sit at the left and 2 and 3 at the right, with 3 outermost. This order
    // matches the month steps in mousePressEvent and the texts in updateHint.
    QFont arrowFont = CalColors.TitleTextFont;
    arrowFont.setPointSize(std::max(1, CalColors.TitleTextFont.pointSize() * 3 / 5));
    const int aw2 = QFontMetrics(arrowFont).horizontalAdvance(QStringLiteral("《"));
    const int ay = (m_cellH - QFontMetrics(arrowFont).height()) / 2, ah2 = QFontMetrics(arrowFont).height();
    m_arrows[0] = QRect(5, ay, aw2, ah2);
    m_arrows[1] = QRect(5 + aw2, ay, aw2, ah2);
    m_arrows[3] = QRect(width() - 5 - aw2, ay, aw2, ah2);
    m_arrows[2] = QRect(width() - 5 - 2 * aw2, ay, aw2, ah2);
    update();
}

QString TNoxCalendar::lunarText(const QDate &date, bool *isTerm)
{
    if (isTerm)
        *isTerm = false;
    // A date with no valid lunar form gives empty text, with isTerm left false.
    const lunar::Date l = lunarOf(date);
    if (!l.valid())
        return {};
    const int term = lunar::solarTermOn(date.toJulianDay());
    if (term >= 0) {
        if (isTerm)
            *isTerm = true;
        return QString::fromUtf8(lunar::SolarTerms[term]);
    }
    return l.day == 1 ? u8(lunar::formatMonth(l.month, l.leap)) : u8(lunar::formatDay(l.day));
}

QString TNoxCalendar::GetFtv(const QDate &date, QColor *colour) const
{
    // Matches are joined in a fixed order: lunar eve, lunar day, solar date, then one week entry.
    // Only the first match sets colour, which stays untouched when nothing matches.
    QString text;
    bool found = false;
    const auto add = [&](const TFestivalList::Entry *e) {
        if (!e)
            return;
        if (!found && colour)
            *colour = e->colour;
        found = true;
        text = (text + QLatin1Char(' ') + e->text).trimmed();
    };
    const lunar::Date l = lunarOf(date), next = lunarOf(date.addDays(1));
    // Lunar festivals belong to the ordinary month; a leap month only repeats its number.
    if (l.valid() && next.valid() && !next.leap && next.month != l.month)
        add(FtvList.find(1, key(next.month, 0)));
    // Days inside a leap month match no lunar-day festival.
    if (l.valid() && !l.leap)
        add(FtvList.find(1, key(l.month, l.day)));
    add(FtvList.find(0, key(date.month(), date.day())));
    // weekday runs from 0 for Sunday to 6 for Saturday. On the 9th of a 31-day month that falls on
    // a Sunday, nth = 2 and after = 3, so MM80 is tried before MM20. On the 30th, after = 0 gives
    // MM50, the key for the last such weekday.
    const int weekday = date.dayOfWeek() % 7;
    const int nth = (date.day() - 1) / 7 + 1, after = (date.daysInMonth() - date.day()) / 7;
    const TFestivalList::Entry *last = FtvList.find(2, key(date.month(), (5 + after) * 10 + weekday));
    add(last ? last : FtvList.find(2, key(date.month(), nth * 10 + weekday)));
    return text;
}

int TNoxCalendar::WeekOfYear(const QDate &date)
{
    // Weeks here start on Sunday, and the one holding 1 January is week 1. The count is built on
    // the ISO number, whose weeks begin on Monday, so the final +1 moves a Sunday into the week it
    // starts.
    int w = date.weekNumber();
    const bool sunday = date.dayOfWeek() == 7;
    // January days that ISO puts in the last week of the year before give week 1, or week 2 from a
    // Sunday that is not the 1st.
    if (w > 50 && date.month() == 1)
        return sunday && date.day() != 1 ? 2 : 1;
    const QDate jan1(date.year(), 1, 1);
    // When 1 January falls in that earlier ISO week and is not a Sunday, its short week counts as
    // week 1 here, so every ISO number moves up by one.
    if (jan1.weekNumber() > 50 && jan1.dayOfWeek() != 7)
        ++w;
    // Late December days that ISO puts in week 1 of the next year follow the year's last ISO week.
    // That week is 53 when 1 January is a Thursday, or a Wednesday in a leap year, and 52
    // otherwise; one more than it is returned.
    if (w == 1 && date.month() == 12) {
        const bool long53 =
            jan1.dayOfWeek() == 4 || (jan1.dayOfWeek() == 3 && QDate::isLeapYear(date.year()));
        return (long53 ? 53 : 52) + 1;
    }
    return w + (sunday ? 1 : 0);
}

QString TNoxCalendar::Constellation(const QDate &date)
{
    static const int starts[12] = {120, 219, 321, 420, 521, 622, 723, 823, 923, 1024, 1122, 1222};
    static const char *const signs[13] = {"摩羯座", "水瓶座", "双鱼座", "白羊座", "金牛座",
                                          "双子座", "巨蟹座", "狮子座", "处女座", "天秤座",
                                          "天蝎座", "射手座", "摩羯座"};
    // md packs the date as MMDD and i counts the start days already reached. 25 March gives md
    // 325, which passes 120, 219 and 321 and picks signs[3]. From 1222 on, i reaches 12, whose
    // sign repeats signs[0].
    const int md = date.month() * 100 + date.day();
    int i = 0;
    while (i < 12 && md >= starts[i])
        ++i;
    return QString::fromUtf8(signs[i]);
}

QString TNoxCalendar::hintText(const QDate &date) const
{
    const lunar::Date l = lunarOf(date);
    const lunar::GanZhi gz = lunar::ganZhi(date.toJulianDay());
    // Each line is written as "label= value" so that TCalendarHint::setText lays it out in two
    // columns. The lunar line keeps its label even when no lunar date exists. The festival line
    // appears only when GetFtv finds something.
    QString text = QStringLiteral("公元= ") +
                   QLocale(QLocale::Chinese).toString(date, QStringLiteral("yyyy年M月d日 dddd")) +
                   QStringLiteral("  第") + QString::number(WeekOfYear(date)) + QStringLiteral("周\n农历= ");
    if (l.valid())
        text += u8(lunar::formatYear(l.year) + lunar::formatMonth(l.month, l.leap) + lunar::formatDay(l.day));
    text += QStringLiteral("\n干支= ") + u8(lunar::cyclical(gz.year)) + QLatin1Char('(') +
            u8(lunar::animal(gz.year)) + QStringLiteral(")年") + u8(lunar::cyclical(gz.month)) +
            QStringLiteral("月") + u8(lunar::cyclical(gz.day)) + QStringLiteral("日");
    const QString ftv = GetFtv(date);
    if (!ftv.isEmpty())
        text += QStringLiteral("\n节日= ") + ftv;
    return text;
}

void TNoxCalendar::drawCellText(QPainter &p, const QRect &r, const QString &text, bool rightHand)
{
    // A month name such as 十一月 stays on one line: the font gives way, not the word.
    const QFont shown = p.font();
    // Works on a copy of the font, shrinking one point at a time but no lower than 6. Text still
    // too wide then wraps, and the painter's own font is restored afterwards.
    QFont font = shown;
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > r.width())
        font.setPointSize(font.pointSize() - 1);
    p.setFont(font);
    p.drawText(r,
               (rightHand ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignTop) |
                   Qt::TextWordWrap,
               text);
    p.setFont(shown);
}

void TNoxCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TNoxCalColors &c = CalColors;
    // Draws back to front: the title and arrows, the weekday row, the month number as a large
    // watermark, then the 42 cells over it.
    p.fillRect(m_title, c.TitleBackColor);
    p.setFont(c.TitleTextFont);
    p.setPen(c.TitleTextColor);
    p.drawText(m_title, Qt::AlignCenter, QStringLiteral("%1年%2月").arg(m_date.year()).arg(m_date.month()));
    QFont arrowFont = c.TitleTextFont;
    arrowFont.setPointSize(std::max(1, c.TitleTextFont.pointSize() * 3 / 5));
    p.setFont(arrowFont);
    p.setPen(c.ArrowColor);
    const char *const arrows[4] = {"《", "〈", "〉", "》"};
    for (int i = 0; i < 4; ++i)
        p.drawText(m_arrows[i], Qt::AlignCenter, QString::fromUtf8(arrows[i]));

    p.fillRect(m_week, c.WeekBackColor);
    p.setFont(c.WeekTextFont);
    for (int i = 0; i < 7; ++i) {
        p.setPen(i == 0 ? c.SundayColor : i == 6 ? c.SaturdayColor : c.WeekTextColor);
        p.drawText(QRect(i * m_cellW, m_week.top(), m_cellW, m_cellH), Qt::AlignCenter,
                   u8(lunar::formatWeekDay(i)));
    }
    p.setPen(c.WeekTextColor);
    p.drawLine(2, m_week.bottom() - 2, width() - 2, m_week.bottom() - 2);

    p.fillRect(m_days, c.DayBackColor);
    p.setFont(c.BackMonthTextFont);
    p.setPen(c.BackMonthTextColor);
    p.drawText(QRect(0, m_days.top(), width(), m_days.height()), Qt::AlignCenter,
               QString::number(m_date.month()));

    // Cells run from m_first, and those outside m_date's month take TrailingTextColor. Lunar and
    // festival text is computed afresh for every cell on every paint.
    for (int i = 0; i < 42; ++i) {
        const QDate d = m_first.addDays(i);
        const QRect cell = cellRect(i);
        const bool inMonth = d.month() == m_date.month();
        const bool selected = d == m_date;
        const int dow = d.dayOfWeek();
        QColor dayColour = !inMonth   ? c.TrailingTextColor
                           : dow == 7 ? c.SundayColor
                           : dow == 6 ? c.SaturdayColor
                                      : c.DayTextColor;
        // The selected cell gets the highlight fill and a focus frame 2 pixels inside it. Today's
        // red frame can also sit on the selected cell.
        if (selected) {
            p.fillRect(cell, c.HightlightBackColor);
            dayColour = c.HightlightTextColor;
            QStyleOptionFocusRect o;
            o.initFrom(this);
            o.rect = cell.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
        }
        if (d == m_today) {
            p.setPen(Qt::red);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        p.setFont(c.DayTextFont);
        p.setPen(dayColour);
        p.drawText(m_dayRect.translated(cell.topLeft()), Qt::AlignCenter, QString::number(d.day()));

        bool isTerm = false;
        const QString lunarStr = lunarText(d, &isTerm);
        QColor ftvColour;
        QString ftv = GetFtv(d, &ftvColour);
        // Text over the limit is cut to two characters below it and followed by an ellipsis; with
        // a limit of 6, a 7-character text becomes 4 characters and "…".
        if (ftv.size() > m_maxFtvLen)
            ftv = ftv.left(m_maxFtvLen - 2) + QStringLiteral("…");
        // When lunar and festival text share one rectangle, a festival replaces the lunar text
        // instead of overlapping it.
        const bool shared = m_lunarRect.isValid() && m_lunarRect == m_ftvRect;
        const auto drawLunar = [&] {
            p.setFont(c.LunarTextFont);
            p.setPen(selected   ? c.HightlightTextColor
                     : isTerm   ? c.LunarTermColor
                     : !inMonth ? c.TrailingTextColor
                                : c.LunarTextColor);
            drawCellText(p, m_lunarRect.translated(cell.topLeft()), lunarStr, LunarCalStyle == csRight);
        };
        const auto drawFtv = [&] {
            p.setFont(c.FtvTextFont);
            p.setPen(selected              ? c.HightlightTextColor
                     : !inMonth            ? c.TrailingTextColor
                     : ftvColour.isValid() ? ftvColour
                                           : c.FtvTextColor);
            drawCellText(p, m_ftvRect.translated(cell.topLeft()), ftv, FtvCalStyle == csRight);
        };
        if (shared) {
            ftv.isEmpty() ? drawLunar() : drawFtv();
        } else {
            if (m_lunarRect.isValid())
                drawLunar();
            if (m_ftvRect.isValid() && !ftv.isEmpty())
                drawFtv();
        }
    }
}

void TNoxCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool TNoxCalendar::event(QEvent *event)
{
    // The arrow keys move the date, not the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up ||
            k->key() == Qt::Key_Down) {
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(event);
}

void TNoxCalendar::keyPressEvent(QKeyEvent *event)
{
    // Any Shift, Control or Alt goes to the base class, so only bare keys move the date.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return QWidget::keyPressEvent(event);
    QDate d = m_date;
    switch (event->key()) {
    // QDate::addMonths falls back to the target month's last day when the day does not exist
    // there, and moveTo drops results outside its year range.
    case Qt::Key_PageUp:
        d = d.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        d = d.addMonths(1);
        break;
    case Qt::Key_Home:
        d = QDate(d.year(), d.month(), 1);
        break;
    case Qt::Key_End:
        d = QDate(d.year(), d.month(), d.daysInMonth());
        break;
    case Qt::Key_Left:
        d = d.addDays(-1);
        break;
    case Qt::Key_Right:
        d = d.addDays(1);
        break;
    case Qt::Key_Up:
        d = d.addDays(-7);
        break;
    case Qt::Key_Down:
        d = d.addDays(7);
        break;
    // Enter reports the current date through clicked() without moving it.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit clicked();
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    moveTo(d, true);
}

int TNoxCalendar::cellAt(const QPoint &pos) const
{
    // Returns -1 outside the days area, before the first layout, and over remainder pixels. At
    // width 300 cells are 42 wide, so any x from 294 gives column 7 and is rejected.
    if (!m_days.contains(pos) || m_cellW <= 0 || m_cellH <= 0)
        return -1;
    const int col = pos.x() / m_cellW, row = (pos.y() - m_days.top()) / m_cellH;
    return col < 7 && row < 6 ? row * 7 + col : -1;
}

int TNoxCalendar::arrowAt(const QPoint &pos) const
{
    for (int i = 0; i < 4; ++i)
        if (m_arrows[i].contains(pos))
            return i;
    return -1;
}

void TNoxCalendar::mousePressEvent(QMouseEvent *event)
{
    // Any button takes focus, but only the left one acts. A cell wins over the arrows, and
    // clicking a trailing day moves the grid to that day's month.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const int cell = cellAt(event->position().toPoint());
    if (cell >= 0)
        return moveTo(m_first.addDays(cell), true);
    // Arrows 0 to 3 step back a year, back a month, forward a month and forward a year.
    const int months[4] = {-12, -1, 1, 12};
    if (const int arrow = arrowAt(event->position().toPoint()); arrow >= 0)
        moveTo(m_date.addMonths(months[arrow]), true);
}

void TNoxCalendar::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, this also runs with no button held; dragging with the left button
    // keeps selecting the cell under the pointer.
    const QPoint pos = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        const int cell = cellAt(pos);
        if (cell >= 0)
            moveTo(m_first.addDays(cell), true);
    }
    updateHint(pos);
}

void TNoxCalendar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // setText returns early when its text is already empty, so hide() is called too. Resetting
    // m_hintCell makes the next cell entered place the hint anew.
    CHint->setText({});
    CHint->hide();
    m_hintCell = -1;
}

void TNoxCalendar::updateHint(const QPoint &pos)
{
    static const char *const arrowHints[4] = {"上一年", "上一月", "下一月", "下一年"};
    const int cell = cellAt(pos);
    const int arrow = arrowAt(pos);
    if (cell >= 0) {
        CHint->setText(hintText(m_first.addDays(cell)));
        // The text refreshes on every move, but the hint moves only on entering a new cell, so it
        // stays still within a cell. Over an arrow it follows the pointer.
        if (cell != m_hintCell)
            CHint->SetPosition(mapToGlobal(pos));
        m_hintCell = cell;
    } else if (arrow >= 0) {
        CHint->setText(QString::fromUtf8(arrowHints[arrow]));
        CHint->SetPosition(mapToGlobal(pos));
        m_hintCell = -1;
    } else {
        CHint->setText({});
        CHint->hide();
        m_hintCell = -1;
    }
}
