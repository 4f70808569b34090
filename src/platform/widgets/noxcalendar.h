#pragma once
// A month calendar with lunar dates, solar terms, stems and branches, festivals and a hint
// window, as the perpetual calendar shows it.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QMap>
#include <QWidget>

class TFestivalList
{
public:
    struct Entry {
        QColor colour; // invalid when none was given
        QString text;
    };
    // list 0 solar (MMDD), 1 lunar (MMDD, day 00 = the eve of month MM), 2 week (MMWD).
    bool addFestival(int list, const QString &key, const QColor &colour, const QString &text);
    const Entry *find(int list, const QString &key) const;

    // The built-in lists of a new control.
    static TFestivalList builtIn();
    // The perpetual-calendar window's own lists.
    static TFestivalList forWindow();

private:
    QMap<QString, Entry> m_lists[3];
};

struct TNoxCalColors {
    QColor TitleBackColor, WeekBackColor, DayBackColor, TrailingTextColor, LunarTermColor, SundayColor,
        SaturdayColor, HightlightBackColor, HightlightTextColor, BorderColor, GridColor, ArrowColor;
    QFont TitleTextFont, WeekTextFont, DayTextFont, LunarTextFont, FtvTextFont, BackMonthTextFont;
    QColor TitleTextColor, WeekTextColor, DayTextColor, LunarTextColor, FtvTextColor, BackMonthTextColor;
    TNoxCalColors();
};

class TCalendarHint : public QWidget
{
    Q_OBJECT
public:
    TCalendarHint();
    void setText(const QString &text);
    QString text() const { return m_text; }
    // 16 pixels right of and below the point, kept on the screen.
    void SetPosition(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QList<QPair<QString, QString>> m_lines;
    int m_nameWidth = 0;
};

class TNoxCalendar : public QWidget
{
    Q_OBJECT
public:
    enum TNoxCalStyle { csBottom, csRight, csNone };

    explicit TNoxCalendar(QWidget *parent = nullptr);
    ~TNoxCalendar() override;

    TNoxCalColors CalColors;
    TFestivalList FtvList = TFestivalList::builtIn();
    TNoxCalStyle LunarCalStyle = csRight;
    TNoxCalStyle FtvCalStyle = csBottom;
    double VerticalScale = 4.0;
    double HorizonScale = 2.5;

    QDate Date() const { return m_date; }
    void setDate(const QDate &date);
    // Today as the program sees it; the cell of this date is framed in red.
    void setToday(const QDate &today);

    // The lunar text of a cell: the solar term, else the month name on its first day, else the day.
    static QString lunarText(const QDate &date, bool *isTerm = nullptr);
    QString GetFtv(const QDate &date, QColor *colour = nullptr) const;
    QString hintText(const QDate &date) const;
    static int WeekOfYear(const QDate &date);
    static QString Constellation(const QDate &date);

    // Geometry of the grid, for painting and for finding the cell under the pointer.
    QDate firstGridDate() const { return m_first; }
    QRect cellRect(int index) const;
    QRect lunarRect() const { return m_lunarRect; }
    // Draws text the way the cells do: centred at the top, or centred at the left of a
    // right-hand rectangle.
    static void drawCellText(QPainter &p, const QRect &r, const QString &text, bool rightHand);

    void relayout();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void moveTo(const QDate &date, bool byUser);
    int cellAt(const QPoint &pos) const;
    int arrowAt(const QPoint &pos) const;
    void updateHint(const QPoint &pos);

    QDate m_date, m_first, m_today;
    int m_cellW = 0, m_cellH = 0;
    QRect m_title, m_week, m_days, m_dayRect, m_lunarRect, m_ftvRect, m_arrows[4];
    int m_maxFtvLen = 6;
    int m_hintCell = -1;
    TCalendarHint *CHint = nullptr;
};
