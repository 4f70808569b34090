#pragma once
// The designer of one template: its bands stacked on a page, the objects on them moved and
// sized with mouse or keys, a property panel, a field list to drop fields from, undo and redo,
// save over the template's file and a preview against the links the report holds.

#include "platform/report/engine.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QMap>
#include <functional>

class QComboBox;
class QGraphicsScene;
class QTreeWidget;
class QUndoStack;
class QWidget;

namespace report
{

class DesignerView;
class PropertyPanel;

// Fields of each link that the field list offers.
using FieldCatalogue = QMap<QString, QStringList>;

class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    DesignerWindow(Report &report, const FieldCatalogue &fields, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    Template &templ() { return m_report.templ(); }
    QUndoStack *undoStack() const { return m_undo; }
    QGraphicsScene *scene() const { return m_scene; }

    // The selected band and object; object -1 when only a band is selected.
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object = -1);
    const ReportObject *selected() const;

    // Each edit below is one step of the undo stack.
    void addBand(BandKind kind, const QString &dataset = {});
    void removeBand();
    void setBandHeight(int band, double mm);
    void addObject(ObjectKind kind, int band, QPointF at);
    void addField(const QString &link, const QString &field, int band, QPointF at);
    void removeObject();
    void setObjectRect(int band, int object, const QRectF &mm);
    // Arrow keys: moved by, or with Shift sized by, dx and dy millimetres; repeats merge.
    void nudge(double dx, double dy, bool resize);
    void setText(const QString &text);
    void setFormat(const QString &format);
    void setFont(const FontSpec &font);
    void setAlign(Qt::Alignment align);
    void setFrame(int frame);
    void setWordWrap(bool wrap, bool stretch);

    // Writes the template over its file; false when that failed (the operator is told).
    bool save();
    // Prepares the template as it stands against the report's links and shows it.
    void preview();
    // Asks to save unsaved changes; false when the operator cancels closing.
    bool confirmClose();

    // Band and position (millimetres within the band) under a scene point; band -1 if none.
    std::pair<int, QPointF> bandAt(QPointF scenePos) const;
    QRectF bandRect(int band) const; // scene units
    QRectF objectRect(int band, int object) const;
    // A picture of the template, decoded once rather than at every paint.
    const QImage &picture(const QByteArray &png) const;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class EditCommand;
    void edit(const QString &what, const std::function<void(Template &)> &change, int merge = -1);
    void rebuild();
    void showProperties();
    void updateTitle();

    Report &m_report;
    FieldCatalogue m_fields;
    mutable QHash<QByteArray, QImage> m_pictures;
    Template m_saved;
    QUndoStack *m_undo;
    QGraphicsScene *m_scene;
    DesignerView *m_view;
    QTreeWidget *m_fieldList;
    int m_band = -1;
    int m_object = -1;
    bool m_rebuilding = false;

    PropertyPanel *m_props;
    QComboBox *m_newBand;
};

// The caption of a band kind in the designer.
QString bandCaption(BandKind kind);

} // namespace report
