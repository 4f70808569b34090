#include "platform/report/designer.h"

#include "platform/report/preview.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/ui.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report
{

namespace
{

const char FieldMime[] = "application/x-report-field";

// Height of the caption strip above each band, and the grid objects snap to.
const double StripMM = 5;
const double SnapMM = 0.5;
// How near to an edge the mouse sizes rather than moves, in view pixels.
const double GripPixels = 6;

double dotsToMm(double dots)
{
    return dots / DotsPerInch * 25.4;
}
double snap(double mm)
{
    return std::round(mm / SnapMM) * SnapMM;
}
QRectF mmRect(const QRectF &r)
{
    return QRectF(mmToDots(r.x()), mmToDots(r.y()), mmToDots(r.width()), mmToDots(r.height()));
}

const std::pair<BandKind, const char *> BandCaptions[] = {
    {BandKind::ReportTitle, "报表标题"},  {BandKind::PageHeader, "页眉"},
    {BandKind::ColumnHeader, "栏标题"},   {BandKind::MasterData, "主数据"},
    {BandKind::DetailHeader, "明细标题"}, {BandKind::DetailData, "明细数据"},
    {BandKind::PageFooter, "页脚"},       {BandKind::ReportSummary, "报表合计"},
};

bool isDataBand(BandKind k)
{
    return k == BandKind::MasterData || k == BandKind::DetailData;
}

double gripDots(const QGraphicsItem *item)
{
    const QList<QGraphicsView *> views = item->scene()->views();
    const double scale = views.isEmpty() ? 1 : views.first()->transform().m11();
    return GripPixels / std::max(scale, 0.01);
}

} // namespace

QString bandCaption(BandKind kind)
{
    for (const auto &[k, caption] : BandCaptions)
        if (k == kind)
            return QString::fromUtf8(caption);
    return {};
}

// One step of the undo stack: the template before and after an edit.
class EditCommand : public QUndoCommand
{
public:
    EditCommand(DesignerWindow *w, const QString &text, Template before, Template after, int merge)
        : QUndoCommand(text), m_w(w), m_before(std::move(before)), m_after(std::move(after)), m_merge(merge)
    {
    }
    int id() const override { return m_merge; }
    bool mergeWith(const QUndoCommand *other) override
    {
        m_after = static_cast<const EditCommand *>(other)->m_after;
        return true;
    }
    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const Template &t)
    {
        m_w->templ() = t;
        m_w->rebuild();
    }
    DesignerWindow *m_w;
    Template m_before, m_after;
    int m_merge;
};

class BandItem : public QGraphicsRectItem
{
public:
    BandItem(DesignerWindow *w, int band, const QRectF &rect) : QGraphicsRectItem(rect), m_w(w), m_band(band)
    {
        setAcceptHoverEvents(true);
        setZValue(0);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const Band &b = m_w->templ().bands.at(m_band);
        const QRectF r = rect();
        const double strip = mmToDots(StripMM);
        const QRectF caption(r.left(), r.top() - strip, r.width(), strip);
        const bool selected = m_w->selectedBand() == m_band;
        p->fillRect(caption, selected ? QColor(0xc8, 0xdc, 0xf0) : QColor(0xe6, 0xe6, 0xe6));
        QFont f = layoutFont(FontSpec{});
        f.setPixelSize(int(strip * 0.6));
        p->setFont(f);
        p->setPen(Qt::black);
        QString text = bandCaption(b.kind);
        if (!b.dataset.isEmpty())
            text += QStringLiteral("：") + b.dataset;
        p->drawText(caption.adjusted(strip / 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        p->fillRect(r, Qt::white);
        p->setPen(QPen(QColor(0x90, 0x90, 0x90), 0, Qt::DashLine));
        p->drawRect(r);
    }

protected:
    bool nearBottom(QPointF pos) const { return std::abs(pos.y() - rect().bottom()) <= gripDots(this); }
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(nearBottom(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        m_sizing = nearBottom(e->pos());
        m_w->select(m_band);
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_sizing)
            return;
        QRectF r = rect();
        // No band can be taller than a page holds.
        const double most = std::max(mmToDots(1), mmToDots(m_w->templ().printableHeight()));
        r.setBottom(std::clamp(e->pos().y(), r.top() + mmToDots(1), r.top() + most));
        prepareGeometryChange();
        setRect(r);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        if (!m_sizing)
            return;
        m_sizing = false;
        const double mm = snap(dotsToMm(rect().height()));
        QMetaObject::invokeMethod(
            m_w, [w = m_w, band = m_band, mm] { w->setBandHeight(band, mm); }, Qt::QueuedConnection);
    }

private:
    DesignerWindow *m_w;
    int m_band;
    bool m_sizing = false;
};

class ObjectItem : public QGraphicsItem
{
public:
    ObjectItem(DesignerWindow *w, int band, int object) : m_w(w), m_band(band), m_object(object)
    {
        const ReportObject &o = obj();
        m_rect = QRectF(QPointF(), mmRect(o.rect).size());
        setPos(m_w->bandRect(band).topLeft() + mmRect(o.rect).topLeft());
        setAcceptHoverEvents(true);
        setZValue(1);
    }

    QRectF boundingRect() const override
    {
        const double g = gripDots(this);
        return m_rect.normalized().adjusted(-g, -g, g, g);
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const ReportObject &o = obj();
        const QRectF r = m_rect;
        p->setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::black, std::max(1.0, mmToDots(o.lineWidth)));
        switch (o.kind) {
        case ObjectKind::Memo: {
            const QFont f = layoutFont(o.font);
            p->setFont(f);
            p->setPen(Qt::black);
            int flags = int(o.align);
            if (o.wordWrap)
                flags |= Qt::TextWordWrap;
            p->drawText(r.adjusted(mmToDots(0.5), 0, -mmToDots(0.5), 0), flags, o.text);
            break;
        }
        case ObjectKind::Line:
            p->setPen(pen);
            p->drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Rect:
            p->setPen(pen);
            p->drawRect(r);
            break;
        case ObjectKind::Picture: {
            const QImage &image = m_w->picture(o.picture);
            if (!image.isNull())
                p->drawImage(r, image);
            else {
                p->setPen(QPen(Qt::gray, 0, Qt::DashLine));
                p->drawRect(r);
                p->drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
            }
            break;
        }
        }
        if (o.kind != ObjectKind::Line && o.kind != ObjectKind::Rect) {
            if (o.frame) {
                p->setPen(pen);
                if (o.frame & FrameLeft)
                    p->drawLine(r.topLeft(), r.bottomLeft());
                if (o.frame & FrameTop)
                    p->drawLine(r.topLeft(), r.topRight());
                if (o.frame & FrameRight)
                    p->drawLine(r.topRight(), r.bottomRight());
                if (o.frame & FrameBottom)
                    p->drawLine(r.bottomLeft(), r.bottomRight());
            } else if (o.kind == ObjectKind::Memo) {
                p->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
                p->drawRect(r);
            }
        }
        if (m_w->selectedBand() == m_band && m_w->selectedObject() == m_object) {
            p->setPen(QPen(QColor(0x20, 0x60, 0xc0), 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.normalized());
            const double g = gripDots(this);
            p->fillRect(QRectF(r.bottomRight() - QPointF(g, g), QSizeF(2 * g, 2 * g)),
                        QColor(0x20, 0x60, 0xc0));
        }
    }

protected:
    const ReportObject &obj() const { return m_w->templ().bands.at(m_band).objects.at(m_object); }
    bool nearCorner(QPointF pos) const
    {
        const double g = gripDots(this) * 1.5;
        return std::abs(pos.x() - m_rect.right()) <= g && std::abs(pos.y() - m_rect.bottom()) <= g;
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(nearCorner(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        m_w->select(m_band, m_object);
        m_sizing = nearCorner(e->pos());
        m_start = e->scenePos();
        m_startPos = pos();
        m_startSize = m_rect.size();
        m_changed = false;
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        const QPointF d = e->scenePos() - m_start;
        m_changed = true;
        if (m_sizing) {
            prepareGeometryChange();
            m_rect.setSize(QSizeF(std::max(0.0, m_startSize.width() + d.x()),
                                  obj().kind == ObjectKind::Line
                                      ? std::max(0.0, m_startSize.height() + d.y())
                                      : std::max(mmToDots(1), m_startSize.height() + d.y())));
        } else {
            setPos(m_startPos + d);
        }
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        if (!m_changed)
            return;
        const QPointF origin = m_w->bandRect(m_band).topLeft();
        const QPointF at = pos() - origin;
        const QRectF mm(snap(dotsToMm(at.x())), snap(dotsToMm(at.y())), snap(dotsToMm(m_rect.width())),
                        snap(dotsToMm(m_rect.height())));
        QMetaObject::invokeMethod(
            m_w, [w = m_w, band = m_band, object = m_object, mm] { w->setObjectRect(band, object, mm); },
            Qt::QueuedConnection);
    }

private:
    DesignerWindow *m_w;
    int m_band;
    int m_object;
    QRectF m_rect;
    bool m_sizing = false;
    bool m_changed = false;
    QPointF m_start, m_startPos;
    QSizeF m_startSize;
};

// Takes fields dropped from the field list, and the arrow and Delete keys.
class DesignerView : public QGraphicsView
{
public:
    DesignerView(DesignerWindow *w, QGraphicsScene *scene) : QGraphicsView(scene, w), m_w(w)
    {
        setObjectName(QStringLiteral("DesignView"));
        setAcceptDrops(true);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setBackgroundBrush(palette().color(QPalette::Dark));
        setRenderHint(QPainter::Antialiasing);
        const double s = logicalDpiX() / DotsPerInch;
        setTransform(QTransform::fromScale(s, s));
    }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->mimeData()->hasFormat(QLatin1String(FieldMime)))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (m_w->bandAt(mapToScene(e->position().toPoint())).first >= 0)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dropEvent(QDropEvent *e) override
    {
        const auto [band, at] = m_w->bandAt(mapToScene(e->position().toPoint()));
        const QStringList f =
            QString::fromUtf8(e->mimeData()->data(QLatin1String(FieldMime))).split(QLatin1Char('\n'));
        if (band < 0 || f.size() != 2)
            return;
        e->acceptProposedAction();
        m_w->addField(f[0], f[1], band, at);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const double step = e->modifiers() & Qt::ControlModifier ? SnapMM : 1;
        switch (e->key()) {
        case Qt::Key_Left:
            m_w->nudge(-step, 0, shift);
            return;
        case Qt::Key_Right:
            m_w->nudge(step, 0, shift);
            return;
        case Qt::Key_Up:
            m_w->nudge(0, -step, shift);
            return;
        case Qt::Key_Down:
            m_w->nudge(0, step, shift);
            return;
        case Qt::Key_Delete:
            if (m_w->selectedObject() >= 0)
                m_w->removeObject();
            else if (m_w->selectedBand() >= 0)
                m_w->removeBand();
            return;
        default:
            QGraphicsView::keyPressEvent(e);
        }
    }

private:
    DesignerWindow *m_w;
};

namespace
{
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || !items.first()->parent())
            return nullptr;
        auto *data = new QMimeData;
        data->setData(
            QLatin1String(FieldMime),
            (items.first()->parent()->text(0) + QLatin1Char('\n') + items.first()->text(0)).toUtf8());
        return data;
    }
};
} // namespace

DesignerWindow::DesignerWindow(Report &report, const FieldCatalogue &fields, QWidget *parent)
    : QDialog(parent), m_report(report), m_fields(fields)
{
    setObjectName(QStringLiteral("frmDesigner"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1180, 760);
    m_undo = new QUndoStack(this);
    m_scene = new QGraphicsScene(this);
    m_view = new DesignerView(this, m_scene);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    add("actSave", QStringLiteral("保存"), QStyle::SP_DialogSaveButton, [this] {
        save();
    })->setShortcut(QKeySequence::Save);
    add("actPreview", QStringLiteral("预览"), QStyle::SP_FileDialogContentsView, [this] { preview(); });
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    bar->addAction(undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcut(QKeySequence::Redo);
    redo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    bar->addAction(redo);
    bar->addSeparator();
    auto place = [this](ObjectKind kind) { addObject(kind, std::max(m_band, 0), QPointF(2, 1)); };
    add("actMemo", QStringLiteral("文本"), QStyle::SP_FileIcon, [place] { place(ObjectKind::Memo); });
    add("actLine", QStringLiteral("直线"), QStyle::SP_ToolBarHorizontalExtensionButton,
        [place] { place(ObjectKind::Line); });
    add("actRect", QStringLiteral("矩形"), QStyle::SP_TitleBarNormalButton,
        [place] { place(ObjectKind::Rect); });
    add("actPicture", QStringLiteral("图片"), QStyle::SP_DesktopIcon,
        [place] { place(ObjectKind::Picture); });
    add("actDeleteObject", QStringLiteral("删除对象"), QStyle::SP_TrashIcon, [this] { removeObject(); });
    bar->addSeparator();
    m_newBand = new QComboBox(bar);
    m_newBand->setObjectName(QStringLiteral("NewBand"));
    for (const auto &[kind, caption] : BandCaptions)
        m_newBand->addItem(QString::fromUtf8(caption), int(kind));
    bar->addWidget(m_newBand);
    add("actAddBand", QStringLiteral("添加栏"), QStyle::SP_FileDialogNewFolder, [this] {
        const auto kind = BandKind(m_newBand->currentData().toInt());
        const QTreeWidgetItem *cur = m_fieldList->currentItem();
        const QString link = !isDataBand(kind) || !cur ? QString()
                             : cur->parent()           ? cur->parent()->text(0)
                                                       : cur->text(0);
        addBand(kind, link);
    });
    add("actDeleteBand", QStringLiteral("删除栏"), QStyle::SP_DialogDiscardButton, [this] { removeBand(); });
    bar->addSeparator();
    add("actClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { reject(); });

    m_fieldList = new FieldTree(this);
    m_fieldList->setObjectName(QStringLiteral("FieldList"));
    m_fieldList->setHeaderLabel(QStringLiteral("数据字段"));
    m_fieldList->setDragEnabled(true);
    m_fieldList->setDragDropMode(QAbstractItemView::DragOnly);
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        auto *link = new QTreeWidgetItem(m_fieldList, {it.key()});
        for (const QString &f : it.value())
            new QTreeWidgetItem(link, {f});
    }
    connect(m_fieldList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            return;
        const QString expr = QStringLiteral("[%1.\"%2\"]").arg(item->parent()->text(0), item->text(0));
        if (const ReportObject *o = selected(); o && o->kind == ObjectKind::Memo)
            setText(o->text + expr);
        else if (m_band >= 0)
            addField(item->parent()->text(0), item->text(0), m_band, QPointF(2, 1));
    });

    m_props = new QGroupBox(QStringLiteral("属性"), this);
    auto *form = new QFormLayout(m_props);
    m_text = new QLineEdit(m_props);
    m_text->setObjectName(QStringLiteral("PropText"));
    connect(m_text, &QLineEdit::editingFinished, this, [this] { setText(m_text->text()); });
    form->addRow(QStringLiteral("文本："), m_text);
    m_expression = new QComboBox(m_props);
    m_expression->setObjectName(QStringLiteral("PropExpression"));
    m_expression->addItem(QStringLiteral("（插入表达式）"));
    m_expression->addItems(
        {QStringLiteral("[PAGE#]"), QStringLiteral("[TOTALPAGES]"), QStringLiteral("[DATE]")});
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        m_expression->addItems({QStringLiteral("[COUNT(%1)]").arg(it.key())});
    connect(m_expression, &QComboBox::activated, this, [this](int i) {
        if (i > 0 && selected())
            setText(selected()->text + m_expression->itemText(i));
        m_expression->setCurrentIndex(0);
    });
    form->addRow(QStringLiteral("表达式："), m_expression);
    m_format = new QLineEdit(m_props);
    m_format->setObjectName(QStringLiteral("PropFormat"));
    m_format->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-MM-dd"));
    connect(m_format, &QLineEdit::editingFinished, this, [this] { setFormat(m_format->text()); });
    form->addRow(QStringLiteral("格式："), m_format);
    m_fontFamily = new QComboBox(m_props);
    m_fontFamily->setObjectName(QStringLiteral("PropFont"));
    m_fontFamily->setEditable(true);
    m_fontFamily->addItems(
        {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋")});
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, [this] { applyFont(); });
    form->addRow(QStringLiteral("字体："), m_fontFamily);
    auto *fontRow = new QHBoxLayout;
    m_fontSize = new QDoubleSpinBox(m_props);
    m_fontSize->setObjectName(QStringLiteral("PropFontSize"));
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    connect(m_fontSize, &QDoubleSpinBox::editingFinished, this, [this] { applyFont(); });
    m_bold = new QCheckBox(QStringLiteral("粗体"), m_props);
    m_bold->setObjectName(QStringLiteral("PropBold"));
    m_italic = new QCheckBox(QStringLiteral("斜体"), m_props);
    m_italic->setObjectName(QStringLiteral("PropItalic"));
    connect(m_bold, &QCheckBox::toggled, this, [this] { applyFont(); });
    connect(m_italic, &QCheckBox::toggled, this, [this] { applyFont(); });
    fontRow->addWidget(m_fontSize);
    fontRow->addWidget(m_bold);
    fontRow->addWidget(m_italic);
    form->addRow(QStringLiteral("字号："), fontRow);
    m_hAlign = new QComboBox(m_props);
    m_hAlign->setObjectName(QStringLiteral("PropHAlign"));
    m_hAlign->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_hAlign->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_hAlign->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    m_vAlign = new QComboBox(m_props);
    m_vAlign->setObjectName(QStringLiteral("PropVAlign"));
    m_vAlign->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
    m_vAlign->addItem(QStringLiteral("居中"), int(Qt::AlignVCenter));
    m_vAlign->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
    connect(m_hAlign, &QComboBox::activated, this, [this] { applyAlign(); });
    connect(m_vAlign, &QComboBox::activated, this, [this] { applyAlign(); });
    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(m_hAlign);
    alignRow->addWidget(m_vAlign);
    form->addRow(QStringLiteral("对齐："), alignRow);
    auto *frameRow = new QHBoxLayout;
    const char *sides[] = {"左", "上", "右", "下"};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(sides[i]), m_props);
        m_frame[i]->setObjectName(QStringLiteral("PropFrame%1").arg(i));
        connect(m_frame[i], &QCheckBox::toggled, this, [this] { applyFrame(); });
        frameRow->addWidget(m_frame[i]);
    }
    form->addRow(QStringLiteral("边框："), frameRow);
    auto *wrapRow = new QHBoxLayout;
    m_wrap = new QCheckBox(QStringLiteral("自动换行"), m_props);
    m_wrap->setObjectName(QStringLiteral("PropWrap"));
    m_stretch = new QCheckBox(QStringLiteral("随内容伸展"), m_props);
    m_stretch->setObjectName(QStringLiteral("PropStretch"));
    auto wrapChanged = [this] { setWordWrap(m_wrap->isChecked(), m_stretch->isChecked()); };
    connect(m_wrap, &QCheckBox::toggled, this, wrapChanged);
    connect(m_stretch, &QCheckBox::toggled, this, wrapChanged);
    wrapRow->addWidget(m_wrap);
    wrapRow->addWidget(m_stretch);
    form->addRow(QString(), wrapRow);

    auto *split = new QSplitter(this);
    split->addWidget(m_fieldList);
    split->addWidget(m_view);
    split->addWidget(m_props);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 720, 290});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split);

    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    m_view->setFocus();
    m_saved = m_report.templ();
    rebuild();
    updateTitle();
}

// The undo stack is a child and outlives this part of the window: it signals cleanChanged as it
// goes, which must not reach a window that is half destroyed.
DesignerWindow::~DesignerWindow()
{
    disconnect(m_undo, nullptr, this, nullptr);
}

void DesignerWindow::updateTitle()
{
    setWindowTitle(QStringLiteral("报表设计器 - ") + QFileInfo(m_report.fileName()).fileName() +
                   (m_undo->isClean() ? QString() : QStringLiteral(" *")));
}

const ReportObject *DesignerWindow::selected() const
{
    const auto &bands = m_report.templ().bands;
    if (m_band < 0 || m_band >= int(bands.size()) || m_object < 0 ||
        m_object >= int(bands[m_band].objects.size()))
        return nullptr;
    return &bands[m_band].objects[m_object];
}

void DesignerWindow::select(int band, int object)
{
    const auto &bands = m_report.templ().bands;
    if (band < 0 || band >= int(bands.size()))
        band = object = -1;
    else if (object >= int(bands[band].objects.size()))
        object = -1;
    m_band = band;
    m_object = object;
    m_scene->update();
    showProperties();
}

QRectF DesignerWindow::bandRect(int band) const
{
    const Template &t = m_report.templ();
    const double width = mmToDots(t.pageSizeMM().width() - t.margins.left() - t.margins.right());
    double y = 0;
    for (int i = 0; i < band; ++i)
        y += mmToDots(StripMM + t.bands[i].height);
    return QRectF(0, y + mmToDots(StripMM), width, mmToDots(t.bands.at(band).height));
}

QRectF DesignerWindow::objectRect(int band, int object) const
{
    for (QGraphicsItem *item : m_scene->items())
        if (auto *o = dynamic_cast<ObjectItem *>(item))
            if (o->data(0).toInt() == band && o->data(1).toInt() == object)
                return o->sceneBoundingRect();
    return {};
}

std::pair<int, QPointF> DesignerWindow::bandAt(QPointF scenePos) const
{
    const int n = int(m_report.templ().bands.size());
    for (int i = 0; i < n; ++i) {
        const QRectF r = bandRect(i);
        if (r.adjusted(0, -mmToDots(StripMM), 0, 0).contains(scenePos)) {
            const QPointF at = scenePos - r.topLeft();
            return {i, QPointF(snap(dotsToMm(at.x())), std::max(0.0, snap(dotsToMm(at.y()))))};
        }
    }
    return {-1, {}};
}

const QImage &DesignerWindow::picture(const QByteArray &png) const
{
    auto it = m_pictures.constFind(png);
    if (it == m_pictures.cend())
        it = m_pictures.insert(png, decodePicture(png, Template::MaxPicturePixels));
    return *it;
}

void DesignerWindow::rebuild()
{
    m_rebuilding = true;
    m_scene->clear();
    const Template &t = m_report.templ();
    // Only the pictures the template still holds stay decoded.
    QHash<QByteArray, QImage> pictures;
    for (const Band &b : t.bands)
        for (const ReportObject &o : b.objects)
            if (o.kind == ObjectKind::Picture && m_pictures.contains(o.picture))
                pictures.insert(o.picture, m_pictures.value(o.picture));
    m_pictures.swap(pictures);
    for (int b = 0; b < int(t.bands.size()); ++b) {
        m_scene->addItem(new BandItem(this, b, bandRect(b)));
        for (int o = 0; o < int(t.bands[b].objects.size()); ++o) {
            auto *item = new ObjectItem(this, b, o);
            item->setData(0, b);
            item->setData(1, o);
            m_scene->addItem(item);
        }
    }
    const double width = mmToDots(t.pageSizeMM().width() - t.margins.left() - t.margins.right());
    const double height = t.bands.empty() ? 0 : bandRect(int(t.bands.size()) - 1).bottom();
    m_scene->setSceneRect(QRectF(-mmToDots(5), -mmToDots(5), width + mmToDots(10),
                                 std::max(height, mmToDots(20)) + mmToDots(10)));
    m_rebuilding = false;
    select(m_band, m_object);
}

void DesignerWindow::showProperties()
{
    const ReportObject *o = selected();
    const bool memo = o && o->kind == ObjectKind::Memo;
    const QList<QWidget *> widgets = m_props->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QSignalBlocker block(w);
        w->setEnabled(memo || (o && w->objectName().startsWith(QLatin1String("PropFrame")) &&
                               o->kind == ObjectKind::Picture));
    }
    const ReportObject none;
    const ReportObject &v = o ? *o : none;
    const QSignalBlocker b1(m_text), b2(m_format), b3(m_fontFamily), b4(m_fontSize), b5(m_bold), b6(m_italic),
        b7(m_hAlign), b8(m_vAlign), b9(m_wrap), b10(m_stretch);
    m_text->setText(memo ? v.text : QString());
    m_format->setText(v.format);
    m_fontFamily->setCurrentText(v.font.family);
    m_fontSize->setValue(v.font.size);
    m_bold->setChecked(v.font.bold);
    m_italic->setChecked(v.font.italic);
    m_hAlign->setCurrentIndex(std::max(0, m_hAlign->findData(int(v.align & Qt::AlignHorizontal_Mask))));
    m_vAlign->setCurrentIndex(std::max(0, m_vAlign->findData(int(v.align & Qt::AlignVertical_Mask))));
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker b(m_frame[i]);
        m_frame[i]->setChecked(v.frame & sides[i]);
    }
    m_wrap->setChecked(v.wordWrap);
    m_stretch->setChecked(v.stretch);
}

void DesignerWindow::edit(const QString &what, const std::function<void(Template &)> &change, int merge)
{
    if (m_rebuilding)
        return;
    Template after = m_report.templ();
    change(after);
    if (after == m_report.templ())
        return;
    m_undo->push(new EditCommand(this, what, m_report.templ(), std::move(after), merge));
}

void DesignerWindow::addBand(BandKind kind, const QString &dataset)
{
    auto &bands = m_report.templ().bands;
    // Bands stay in the order they print in.
    int at = 0;
    while (at < int(bands.size()) && bands[at].kind <= kind)
        ++at;
    edit(QStringLiteral("添加栏"), [&](Template &t) {
        Band b;
        b.kind = kind;
        b.height = isDataBand(kind) ? 8 : 12;
        b.dataset = dataset;
        t.bands.insert(t.bands.begin() + at, b);
    });
    select(at);
}

void DesignerWindow::removeBand()
{
    if (m_band < 0)
        return;
    const int band = m_band;
    edit(QStringLiteral("删除栏"), [band](Template &t) { t.bands.erase(t.bands.begin() + band); });
    select(std::min(band, int(m_report.templ().bands.size()) - 1));
}

void DesignerWindow::setBandHeight(int band, double mm)
{
    edit(QStringLiteral("栏高"),
         [&](Template &t) { t.bands.at(band).height = std::max(1.0, std::min(mm, t.printableHeight())); });
}

void DesignerWindow::addObject(ObjectKind kind, int band, QPointF at)
{
    if (band < 0 || band >= int(m_report.templ().bands.size()))
        return;
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Memo:
        o.rect = QRectF(at, QSizeF(30, 6));
        o.text = QStringLiteral("文本");
        break;
    case ObjectKind::Line:
        o.rect = QRectF(at, QSizeF(40, 0));
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(at, QSizeF(30, 10));
        break;
    case ObjectKind::Picture: {
        const QString path = ui::getOpenFileName(QStringLiteral("选择图片"), QString(),
                                                 QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
        if (path.isEmpty())
            return;
        QImageReader reader(path);
        // What the loader would refuse is not let in: the template could not be opened again.
        if (!m_report.templ().canAddPicture(reader.size())) {
            ui::messageBox(QStringLiteral("图片“%1”放不下：一个报表最多 %2 张图片，合计不超过 %3 万像素。")
                               .arg(path)
                               .arg(Template::MaxPictures)
                               .arg(Template::MaxPicturePixels / 10000),
                           QStringLiteral("提示"), ui::Icon::Warning);
            return;
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            ui::messageBox(QStringLiteral("无法读取图片“%1”。").arg(path), QStringLiteral("提示"),
                           ui::Icon::Warning);
            return;
        }
        QBuffer png(&o.picture);
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        o.rect = QRectF(at, QSizeF(20, 20 * image.height() / std::max(1, image.width())));
        break;
    }
    }
    const Band &b = m_report.templ().bands[band];
    o.rect.moveTop(std::clamp(o.rect.top(), 0.0, std::max(0.0, b.height - o.rect.height())));
    edit(QStringLiteral("添加对象"), [&](Template &t) { t.bands[band].objects.push_back(o); });
    select(band, int(m_report.templ().bands[band].objects.size()) - 1);
}

void DesignerWindow::addField(const QString &link, const QString &field, int band, QPointF at)
{
    if (band < 0 || band >= int(m_report.templ().bands.size()))
        return;
    ReportObject o;
    o.rect = QRectF(at, QSizeF(30, 6));
    o.text = QStringLiteral("[%1.\"%2\"]").arg(link, field);
    o.frame = isDataBand(m_report.templ().bands[band].kind) ? FrameAll : 0;
    edit(QStringLiteral("添加字段"), [&](Template &t) {
        Band &b = t.bands[band];
        // A data band without rows of its own prints the rows of the first field put on it.
        if (isDataBand(b.kind) && b.dataset.isEmpty())
            b.dataset = link;
        b.objects.push_back(o);
    });
    select(band, int(m_report.templ().bands[band].objects.size()) - 1);
}

void DesignerWindow::removeObject()
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("删除对象"),
         [&](Template &t) { t.bands[band].objects.erase(t.bands[band].objects.begin() + object); });
    select(band);
}

void DesignerWindow::setObjectRect(int band, int object, const QRectF &mm)
{
    edit(QStringLiteral("移动对象"), [&](Template &t) {
        auto &objects = t.bands.at(band).objects;
        if (object < int(objects.size()))
            objects[object].rect = mm;
    });
}

void DesignerWindow::nudge(double dx, double dy, bool resize)
{
    const ReportObject *o = selected();
    if (!o)
        return;
    QRectF r = o->rect;
    if (resize)
        r.setSize(QSizeF(std::max(0.0, r.width() + dx),
                         std::max(o->kind == ObjectKind::Line ? 0.0 : 1.0, r.height() + dy)));
    else
        r.translate(dx, dy);
    // Repeated keys on one object are one step to undo.
    const int merge = (resize ? 0x20000000 : 0x10000000) + (m_band << 12) + m_object;
    const int band = m_band, object = m_object;
    edit(
        resize ? QStringLiteral("改变大小") : QStringLiteral("移动对象"),
        [&](Template &t) { t.bands[band].objects[object].rect = r; }, merge);
}

void DesignerWindow::setText(const QString &text)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("文本"), [&](Template &t) { t.bands[band].objects[object].text = text; });
}

void DesignerWindow::setFormat(const QString &format)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("格式"), [&](Template &t) { t.bands[band].objects[object].format = format; });
}

void DesignerWindow::setFont(const FontSpec &font)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("字体"), [&](Template &t) { t.bands[band].objects[object].font = font; });
}

void DesignerWindow::setAlign(Qt::Alignment align)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("对齐"), [&](Template &t) { t.bands[band].objects[object].align = align; });
}

void DesignerWindow::setFrame(int frame)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("边框"), [&](Template &t) { t.bands[band].objects[object].frame = frame; });
}

void DesignerWindow::setWordWrap(bool wrap, bool stretch)
{
    if (!selected())
        return;
    const int band = m_band, object = m_object;
    edit(QStringLiteral("换行"), [&](Template &t) {
        t.bands[band].objects[object].wordWrap = wrap;
        t.bands[band].objects[object].stretch = stretch;
    });
}

void DesignerWindow::applyFont()
{
    FontSpec f;
    f.family = m_fontFamily->currentText().trimmed();
    f.size = m_fontSize->value();
    f.bold = m_bold->isChecked();
    f.italic = m_italic->isChecked();
    if (!f.family.isEmpty())
        setFont(f);
}

void DesignerWindow::applyAlign()
{
    setAlign(Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt()));
}

void DesignerWindow::applyFrame()
{
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    int frame = 0;
    for (int i = 0; i < 4; ++i)
        if (m_frame[i]->isChecked())
            frame |= sides[i];
    setFrame(frame);
}

bool DesignerWindow::save()
{
    try {
        m_report.saveToFile(m_report.fileName());
    } catch (const TemplateError &e) {
        ui::messageBox(e.message(), QStringLiteral("保存报表"), ui::Icon::Error);
        return false;
    }
    m_saved = m_report.templ();
    m_undo->setClean();
    return true;
}

void DesignerWindow::preview()
{
    m_report.doublePass = true;
    m_report.today = ui::today();
    {
        ui::HourGlass wait;
        if (!m_report.prepare())
            return;
    }
    PreviewWindow window(m_report, m_report.title(), this);
    window.exec();
}

bool DesignerWindow::confirmClose()
{
    if (m_undo->isClean())
        return true;
    switch (ui::messageBox(
        QStringLiteral("报表“%1”已修改，是否保存？").arg(QFileInfo(m_report.fileName()).fileName()),
        QStringLiteral("报表设计"), ui::Icon::Question, ui::Buttons::YesNoCancel)) {
    case ui::Answer::Yes:
        return save();
    case ui::Answer::No:
        // The report keeps the template as it was last saved.
        m_report.templ() = m_saved;
        return true;
    default:
        return false;
    }
}

void DesignerWindow::done(int result)
{
    if (confirmClose())
        QDialog::done(result);
}

void DesignerWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter finishes a property edit; it never closes the designer.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

void DesignerWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Its size is meant for a large screen; a small one gets a window inside it.
    if (!event->spontaneous())
        fitToScreen(this);
}

} // namespace report
