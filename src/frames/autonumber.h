#pragma once
// Automatic record numbers: prefix-yyyymmdd-nnnn, one more than the number of the day's
// most recently stored record. The same rule serves the six numbered kinds; each kind
// has its table, column and the baseset switch that remembers its "自动" box.

#include <QObject>
#include <QString>
#include <optional>

class QCheckBox;
class QLineEdit;
class QWidget;

struct NumberKind {
    const char *prefix; // two letters
    const char *table;
    const char *column;
    const char *setting; // Boolean column of baseset
};

inline constexpr NumberKind ContractNumbers{"HT", "pactinfo", "htbh", "HTID_Add"};
inline constexpr NumberKind ChangeNumbers{"BG", "htbgqk", "bgbh", "HtbgID_Add"};
inline constexpr NumberKind ReceiptNumbers{"SF", "sfkjl", "sfbh", "SFKID_Add"};
inline constexpr NumberKind BreachNumbers{"WY", "htwyqk", "wybh", "HtwyID_Add"};
inline constexpr NumberKind ClaimNumbers{"SP", "htspqk", "spbh", "HtspID_Add"};
inline constexpr NumberKind NoticeNumbers{"TZ", "tongzhi", "tzbh", "TZID_Add"};

// prefix + "-" + today as yyyymmdd + "-": the twelve characters all numbers of the day share.
QString DayPrefix(const NumberKind &kind);

// Whether a row of the kind's table already holds number, on DM->FDQuery9.
bool NumberUsed(const NumberKind &kind, const QString &number);

// The next number of the day, on DM->FDQuery9: the last four characters of the day's last
// stored number read as an integer, plus one, padded to four. Nothing once 9999 has been given
// out; throws std::invalid_argument with the conversion's message when they are no integer.
std::optional<QString> NextNumber(const NumberKind &kind);

// The "自动" box of an entry form. In add mode ticking it puts the next number into the
// number box and moves on to the first field after it; unticking empties the number box.
// Its state is read from the kind's switch when the form shows and written back when a
// form in add mode closes. Code that changes the box runs the same rule as a click.
class AutoNumberBox : public QObject
{
    Q_OBJECT
public:
    // addMode is read whenever the box changes, so it may be the form's mode flag.
    AutoNumberBox(QCheckBox *box, const NumberKind &kind, const bool &addMode, QLineEdit *numberBox,
                  QWidget *firstField);

    // The next number into the number box; the box keeps its text when there is none
    // or when the conversion throws.
    void generate();
    void loadSwitch();
    // Modify and view: no number is generated.
    void untick();
    // Stores the box's state, in add mode only.
    void saveSwitch();

private:
    void toggled(bool ticked);

    QCheckBox *m_box;
    NumberKind m_kind;
    const bool &m_addMode;
    QLineEdit *m_numberBox;
    QWidget *m_firstField;
};
