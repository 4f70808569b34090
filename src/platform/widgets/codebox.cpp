/*
 * A combo box whose width hints are capped at what a fixed sample of sixteen wide characters
 * needs, whatever its values are. textRoom measures the room the text gets, from the ElidedEdit
 * when the box is editable and from the style's edit field otherwise. isTextCut, event and
 * paintEvent all test the current text against that room. A non-editable box paints its own label
 * through fit::shown at that width, and showPopup widens the list to its widest value within the
 * screen.
 */
#include "platform/widgets/codebox.h"

#include "platform/widgets/elidededit.h"
#include "platform/widgets/figurefit.h"

#include <QAbstractItemView>
#include <QListView>
#include <QScreen>
#include <QStylePainter>

#include <algorithm>

namespace
{

// A usual value, some sixteen Chinese characters, shows whole.
QString usualValue()
{
    return QString(16, QChar(0x4E2D));
}

} // namespace

CodeBox::CodeBox(bool editable, QWidget *parent) : QComboBox(parent)
{
    // Without a line edit the box is drawn by paintEvent below.
    if (editable) {
        setLineEdit(new ElidedEdit(this));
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
    // The sample's advance and one line's height go through sizeFromContents, so the frame, arrow
    // and margins are added as the style draws them.
    const QSize text(fontMetrics().horizontalAdvance(usualValue()), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width();
}

QSize CodeBox::sizeHint() const
{
    const QSize hint = QComboBox::sizeHint();
    // Only the width is capped, and a hint already narrower than the bound stands.
    return {std::min(hint.width(), boundWidth()), hint.height()};
}

QSize CodeBox::minimumSizeHint() const
{
    const QSize hint = QComboBox::minimumSizeHint();
    return {std::min(hint.width(), boundWidth()), hint.height()};
}

int CodeBox::textRoom() const
{
    if (auto *edit = qobject_cast<const ElidedEdit *>(lineEdit()))
        return edit->textRoom();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width() -
           2;
}

bool CodeBox::isTextCut() const
{
    return isCut(font(), currentText(), textRoom());
}

void CodeBox::showPopup()
{
    QComboBox::showPopup();
    // As wide as its widest value needs, within the screen; the rows are laid out again for it.
    QWidget *popup = view()->window();
    const QRect screen = this->screen()->availableGeometry();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest =
            std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i).left(ShownValueCharacters)));
    // frame is the popup's width outside its viewport: borders and any scroll bar.
    const int frame = popup->width() - view()->viewport()->width();
    QRect area = popup->geometry();
    // Example: widest 300, frame 20, a 200-wide popup and a 1920-wide screen give 328. The popup
    // is never narrower than the one Qt made, nor wider than the screen.
    area.setWidth(std::min(std::max(widest + frame + 8, popup->width()), screen.width()));
    area.setHeight(std::min(area.height(), screen.height()));
    // The clamp bounds stay ordered because the width is already capped at the screen's, so the
    // whole popup stays on screen.
    area.moveLeft(std::clamp(area.left(), screen.left(), screen.right() - area.width() + 1));
    area.moveTop(std::clamp(area.top(), screen.top(), screen.bottom() - area.height() + 1));
    popup->setGeometry(area);
    // The rows are laid out again so that word wrap follows the new width.
    view()->doItemsLayout();
}

bool CodeBox::event(QEvent *event)
{
    // When showCutTextWhole returns true the event stops there; otherwise QComboBox handles it.
    return showCutTextWhole(this, event, currentText(), textRoom()) || QComboBox::event(event);
}

void CodeBox::paintEvent(QPaintEvent *event)
{
    // An editable box's text is drawn by its line edit, so the base painting stands.
    if (isEditable())
        return QComboBox::paintEvent(event);
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the label text is replaced; the frame and arrow come from the same option.
    option.currentText = fit::shown(font(), option.currentText, false, textRoom());
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
