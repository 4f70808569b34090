#pragma once
// A label of a set width that gives up room when its bar is narrow and then shortens its
// text with "…", or shows a figure as "###", instead of drawing over its neighbours.

#include <QLabel>

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(int width, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width;
};
