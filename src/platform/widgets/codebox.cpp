#include "platform/widgets/codebox.h"

#include "platform/widgets/figurefit.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>

namespace
{

// The most characters of a value the list and the tool tip measure: no stored code value is longer.
constexpr int ShownCharacters = 2000;

// A usual value, some sixteen Chinese characters, shows whole.
QString usualValue()
{
    return QString(16, QChar(0x4E2D));
}

// The edit of the box: while it is not typed into, a value it cuts ends in "…".
class CodeEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    int textRoom() const { return textArea().width(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QRect area = textArea();
        if (hasFocus() || fontMetrics().horizontalAdvance(text()) <= area.width())
            return QLineEdit::paintEvent(event);
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        painter.drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter),
                         fit::shown(fontMetrics(), text(), area.width()));
    }

private:
    QRect textArea() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        // QLineEdit keeps two pixels of its own inside the contents.
        return style()
            ->subElementRect(QStyle::SE_LineEditContents, &option, this)
            .marginsRemoved(textMargins())
            .adjusted(2, 0, -2, 0);
    }
};

} // namespace

CodeBox::CodeBox(bool editable, QWidget *parent) : QComboBox(parent)
{
    if (editable) {
        setLineEdit(new CodeEdit(this));
        setInsertPolicy(QComboBox::NoInsert);
    }
    // The list wraps a long value over lines instead of cutting it.
    auto *list = new QListView(this);
    list->setTextElideMode(Qt::ElideNone);
    list->setWordWrap(true);
    setView(list);
}

int CodeBox::boundWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(usualValue()), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
}

QSize CodeBox::sizeHint() const
{
    const QSize hint = QComboBox::sizeHint();
    return {std::min(hint.width(), boundWidth()), hint.height()};
}

QSize CodeBox::minimumSizeHint() const
{
    const QSize hint = QComboBox::minimumSizeHint();
    return {std::min(hint.width(), boundWidth()), hint.height()};
}

int CodeBox::textRoom() const
{
    if (auto *edit = dynamic_cast<const CodeEdit *>(lineEdit()))
        return edit->textRoom();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
           2;
}

bool CodeBox::isTextCut() const
{
    return fontMetrics().horizontalAdvance(currentText().left(ShownCharacters)) > textRoom();
}

void CodeBox::showPopup()
{
    QComboBox::showPopup();
    // As wide as its widest value needs, within the screen; the rows are laid out again for it.
    QWidget *popup = view()->window();
    const QRect screen = this->screen()->availableGeometry();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i).left(ShownCharacters)));
    const int frame = popup->width() - view()->viewport()->width();
    QRect area = popup->geometry();
    area.setWidth(std::min(std::max(widest + frame + 8, popup->width()), screen.width()));
    area.setHeight(std::min(area.height(), screen.height()));
    area.moveLeft(std::clamp(area.left(), screen.left(), screen.right() - area.width() + 1));
    area.moveTop(std::clamp(area.top(), screen.top(), screen.bottom() - area.height() + 1));
    popup->setGeometry(area);
    view()->doItemsLayout();
}

bool CodeBox::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && isTextCut()) {
        // Rich text, so the tip wraps the value over lines instead of running off the screen.
        const QString whole = currentText().left(ShownCharacters).toHtmlEscaped();
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           QStringLiteral("<p>%1</p>").arg(whole), this);
        return true;
    }
    return QComboBox::event(event);
}

void CodeBox::paintEvent(QPaintEvent *event)
{
    if (isEditable())
        return QComboBox::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = fit::shown(fontMetrics(), option.currentText, textRoom());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
