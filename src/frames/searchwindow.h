#pragma once
// The search windows of the query lists. Each is a description of its fields; one class builds
// the window from it, fills its combo boxes, checks the entries and builds the condition, in
// which every typed value is a bound parameter.

#include "platform/widgets/formdialog.h"

#include <QList>
#include <QSize>
#include <QVariantMap>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class DatePicker;

// Where a combo box finds a name from its pinyin initials.
struct SearchLocate {
    const char *table;
    const char *column;
    bool tree; // a tree's root row is no value
};

struct SearchField {
    enum Kind {
        Text,    // like or equal, by the mode
        Type,    // 收付类型: equal; "全部", where the list offers it, means 收款 or 付款
        Archive, // 是否归档: 全部, 已归档 or 未归档
        Dates    // a check box with two date pickers
    };
    const char *label;
    const char *control; // Dates: the check box
    Kind kind;
    const char *column;
    // A combo box's items: a statement, or fixed items after "|" ("|全部|收款|付款"). Null: an edit.
    const char *items = nullptr;
    bool dropDownList = false; // the combo box takes no typed text
    const SearchLocate *locate = nullptr;
    const char *hint = nullptr;
    const char *picker1 = nullptr; // Dates
    const char *picker2 = nullptr;
};

// The condition of a search: the text goes into the where clause, the values are bound.
struct SearchCondition {
    QString text;
    QVariantMap params;
};

struct SearchForm {
    const char *className;
    QSize clientSize;
    QList<SearchField> fields;
    // When every field is empty and no date box is ticked this column gets a like term that
    // every row holds; null: no such term and the condition may stay empty.
    const char *guardColumn = nullptr;
    bool guardSkipsArchive = false; // the archive field does not count as filled for the guard
    bool archiveEmptyItem = false;  // 是否归档 offers an empty item; other texts mean 未归档
    int presetDaysBack = -1;        // first pickers: today less these days; -1: 1 January
    // The fill order of the combo boxes when it is not the order of the fields.
    QList<const char *> fillOrder = {};
    // Reloads the list with the condition; throws when the statement fails.
    std::function<void(const SearchCondition &)> run = {};
    const char *caption = "查询";
};

class SearchWindow : public FormDialog
{
    Q_OBJECT
public:
    explicit SearchWindow(const SearchForm &form, QWidget *parent = nullptr);

    QRadioButton *Opt1, *Opt2;
    QPushButton *SearchBtn, *CancelBtn;

    // The condition of the entries; nothing when an entry is refused (the user was told).
    std::optional<SearchCondition> condition();

    void SearchBtnClick();
    void CancelBtnClick();
    // The pinyin quick-locate of a combo box that has one.
    void quickLocate(QComboBox *box);

protected:
    void formShow() override;
    void formClose() override;

private:
    void fill(const SearchField &field);
    QString text(const SearchField &field) const;
    const SearchForm &m_form;
    QList<QWidget *> m_controls; // per field; the check box of a date box
    QList<std::pair<DatePicker *, DatePicker *>> m_pickers;
};
