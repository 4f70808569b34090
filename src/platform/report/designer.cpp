/*
 * Report designer dialog that lays out a field tree, a graphics view of the template's bands and
 * objects, and a property panel side by side, over an undo stack. Changes go through edit(), which
 * applies a change to a copy of the template and pushes an EditCommand only when the copy differs.
 * rebuild() recreates the scene items from the template, indexed by band and object position. The
 * selection is a band index and an object index, checked against the template whenever it is read
 * or set. The template as last saved is kept so that closing without saving can restore it.
 */
#include "platform/report/designer.h"

#include "platform/report/designercommands.h"
#include "platform/report/designeritems.h"
#include "platform/report/designerpanel.h"
#include "platform/report/preview.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/ui.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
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

bool isDataBand(BandKind k)
{
    return k == BandKind::MasterData || k == BandKind::DetailData;
}

// Drags a field as its link and name.
class FieldTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only a field, a child item, can be dragged. Its payload is the parent link's text, a
    // newline, then the field name.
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
    // Adds a toolbar action with a standard icon and an object name, and returns it so that a
    // shortcut can be added.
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
    // New objects go to the selected band, or to band 0 when none is selected, at 2, 1 mm from the
    // band's top left.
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
    // Lists the band kinds by their enum values from ReportTitle through ReportSummary, and keeps
    // each value as the item's data.
    for (int kind = int(BandKind::ReportTitle); kind <= int(BandKind::ReportSummary); ++kind)
        m_newBand->addItem(bandCaption(BandKind(kind)), kind);
    bar->addWidget(m_newBand);
    add("actAddBand", QStringLiteral("添加栏"), QStyle::SP_FileDialogNewFolder, [this] {
        const auto kind = BandKind(m_newBand->currentData().toInt());
        const QTreeWidgetItem *cur = m_fieldList->currentItem();
        // A data band takes its dataset from the current tree item: a field's parent link, or the
        // link itself when a link is current. Other bands, or no current item, get none.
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
    // Double-clicking a field appends its expression to a selected memo, or otherwise places it as
    // a new object in the selected band. Links themselves do nothing.
    connect(m_fieldList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->parent())
            return;
        // Link L and field F give [L."F"].
        const QString expr = QStringLiteral("[%1.\"%2\"]").arg(item->parent()->text(0), item->text(0));
        if (const ReportObject *o = selected(); o && o->kind == ObjectKind::Memo)
            setText(o->text + expr);
        else if (m_band >= 0)
            addField(item->parent()->text(0), item->text(0), m_band, QPointF(2, 1));
    });

    m_props = new PropertyPanel(this, m_fields.keys());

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
    // The template as opened is the one put back if the user closes without saving.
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
    // Indexes out of range, such as those left after a band or object was deleted, mean no
    // selection.
    if (m_band < 0 || m_band >= int(bands.size()) || m_object < 0 ||
        m_object >= int(bands[m_band].objects.size()))
        return nullptr;
    return &bands[m_band].objects[m_object];
}

void DesignerWindow::select(int band, int object)
{
    const auto &bands = m_report.templ().bands;
    // A band out of range clears both indexes. An object index past the band's end leaves the band
    // selected on its own.
    if (band < 0 || band >= int(bands.size()))
        band = object = -1;
    else if (object >= int(bands[band].objects.size()))
        object = -1;
    m_band = band;
    m_object = object;
    // The scene is redrawn so that the selection highlight follows the new indexes.
    m_scene->update();
    showProperties();
}

QRectF DesignerWindow::bandRect(int band) const
{
    const Template &t = m_report.templ();
    const double width = mmToDots(t.pageSizeMM().width() - t.margins.left() - t.margins.right());
    double y = 0;
    // Each band is drawn below a strip of StripMM. Band i therefore starts after the strips and
    // heights of all earlier bands, plus its own strip.
    for (int i = 0; i < band; ++i)
        y += mmToDots(StripMM + t.bands[i].height);
    return QRectF(0, y + mmToDots(StripMM), width, mmToDots(t.bands.at(band).height));
}

QRectF DesignerWindow::objectRect(int band, int object) const
{
    // Finds the item by the band and object indexes stored as its data 0 and 1; an empty rect when
    // none matches.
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
        // The hit area includes the strip above the band. The point comes back in mm from the
        // band's top left, snapped, with y kept at 0 or more so that a drop on the strip lands at
        // the band's top.
        if (r.adjusted(0, -mmToDots(StripMM), 0, 0).contains(scenePos)) {
            const QPointF at = scenePos - r.topLeft();
            return {i, QPointF(snap(dotsToMm(at.x())), std::max(0.0, snap(dotsToMm(at.y()))))};
        }
    }
    return {-1, {}};
}

const QImage &DesignerWindow::picture(const QByteArray &png) const
{
    // Decoded images are cached under their bytes, so each picture is decoded once however often
    // it is drawn.
    auto it = m_pictures.constFind(png);
    if (it == m_pictures.cend())
        it = m_pictures.insert(png, decodePicture(png, Template::MaxPicturePixels));
    return *it;
}

void DesignerWindow::rebuild()
{
    // While this is set, edit() does nothing, so no change can be pushed while the scene is
    // cleared and refilled.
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
            // These indexes are how objectRect finds an object's item.
            item->setData(0, b);
            item->setData(1, o);
            m_scene->addItem(item);
        }
    }
    const double width = mmToDots(t.pageSizeMM().width() - t.margins.left() - t.margins.right());
    const double height = t.bands.empty() ? 0 : bandRect(int(t.bands.size()) - 1).bottom();
    // The scene is the content area plus 5 mm on each side, at least 20 mm tall so that an empty
    // template still shows.
    m_scene->setSceneRect(QRectF(-mmToDots(5), -mmToDots(5), width + mmToDots(10),
                                 std::max(height, mmToDots(20)) + mmToDots(10)));
    m_rebuilding = false;
    // Re-selecting drops indexes the new template no longer has and refreshes the property panel.
    select(m_band, m_object);
}

void DesignerWindow::showProperties()
{
    m_props->showObject(selected());
}

void DesignerWindow::edit(const QString &what, const std::function<void(Template &)> &change, int merge)
{
    if (m_rebuilding)
        return;
    // The change is made on a copy. A change that leaves the template equal pushes nothing, so it
    // adds no undo step and does not mark the report modified.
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
    // A kind equal to existing bands is inserted after the last of them.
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
    // Selects the band that took the removed one's place, or the new last band. When no band
    // remains this is -1, which clears the selection.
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
        // The picture is stored as PNG bytes whatever its source format.
        QBuffer png(&o.picture);
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        // 20 mm wide, with the height following the aspect ratio in integer division; e.g. a 200
        // by 150 image gives 15 mm. A zero width is treated as 1.
        o.rect = QRectF(at, QSizeF(20, 20 * image.height() / std::max(1, image.width())));
        break;
    }
    }
    const Band &b = m_report.templ().bands[band];
    // Keeps the object inside the band vertically, with its top between 0 and the band height less
    // the object height. An object taller than its band starts at 0; e.g. a 10 mm rect in an 8 mm
    // band.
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
    // Fields on data bands get a full frame; fields on other bands get none.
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
    // After an object is removed its band stays selected, with no object.
    select(band);
}

void DesignerWindow::setObjectRect(int band, int object, const QRectF &mm)
{
    edit(QStringLiteral("移动对象"), [&](Template &t) {
        auto &objects = t.bands.at(band).objects;
        // An object index past the end is ignored. The band index goes through at(), which throws
        // std::out_of_range when it is out of range.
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

bool DesignerWindow::save()
{
    try {
        // Saves over the file the report came from. A TemplateError is shown and leaves the undo
        // stack unclean.
        m_report.saveToFile(m_report.fileName());
    } catch (const TemplateError &e) {
        ui::messageBox(e.message(), QStringLiteral("保存报表"), ui::Icon::Error);
        return false;
    }
    // Only a successful save updates the saved template and marks the stack clean, which through
    // cleanChanged drops the * from the title.
    m_saved = m_report.templ();
    m_undo->setClean();
    return true;
}

void DesignerWindow::preview()
{
    // The preview prepares in two passes with today's date; when preparing returns false no window
    // opens.
    m_report.doublePass = true;
    m_report.today = ui::today();
    if (!prepareWithProgress(m_report))
        return;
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
        // Any other answer keeps the designer open.
        return false;
    }
}

void DesignerWindow::done(int result)
{
    // accept() and reject(), which the close action uses, both end here, so unsaved changes are
    // asked about before the dialog closes.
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
