#pragma once
// The drop-down a form offers the values of a code table, a tree or the partners in. However long
// a value is, the box takes no more of its form's width than a usual value needs: a value it
// cuts shows with "…" while the box is not typed into, and whole in its list (wrapped over
// lines, within the screen) and in its tool tip.

#include <QComboBox>

class CodeBox : public QComboBox
{
    Q_OBJECT
public:
    // Editable boxes take typed text but never add it to their list.
    explicit CodeBox(bool editable = true, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    // The text the box shows does not fit it.
    bool isTextCut() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int boundWidth() const;
    int textRoom() const;
};
