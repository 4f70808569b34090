#pragma once
// The preview of a prepared report: pages, zoom, find, page setup, print and PDF.

#include "platform/report/engine.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report
{

// What the preview asks of the program: a message to the operator and a file to save to.
struct Host {
    std::function<void(const QString &text, const QString &caption)> inform;
    std::function<QString(const QString &caption, const QString &path, const QString &filter)> saveFileName;
};
void setHost(const Host &host);
const Host &host();

// Prepares report's pages; a preparation that lasts longer than progressAfterMs, however few
// its rows, shows its progress and offers 取消. False when cancelled.
bool prepareWithProgress(Report &report, int progressAfterMs = 500);

class PageView;

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // Shows the pages report has prepared; a page setup prepares them again.
    PreviewWindow(Report &report, const QString &title, QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    void setPage(int page);
    double zoom() const;
    void setZoomText(const QString &text); // "页宽", "整页" or a percentage
    // Finds text from the page after the current one on; false when no page has it.
    bool findNext(const QString &text);
    void savePdf();
    void print();
    void pageSetup();
    // Lays the report out again on this paper for the preview, the printer and the PDF.
    void setPageLayout(const QPageLayout &layout);
    QPageLayout pageLayout() const { return m_layout; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateView();
    const PreparedReport &prepared() const { return m_report.prepared(); }

    Report &m_report;
    QPageLayout m_layout;
    int m_page = 0;
    QComboBox *m_zoom;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QLineEdit *m_find;
    QScrollArea *m_scroll;
    PageView *m_view;
};

} // namespace report
