/*
 * Runs preparing a report behind a progress dialog, and shows its prepared pages in a preview
 * dialog that pages, zooms, searches, prints, saves PDF and changes the page setup. PageView
 * paints one page of the report's current prepared pages; PreviewWindow keeps the page number, the
 * zoom text and the page box in step, and every change goes through setPage or updateView, which
 * resizes and repaints the view. A new page setup prepares the report again on the new paper and
 * restores the template afterwards. Messages and the file prompt go through a replaceable Host.
 */
#include "platform/report/preview.h"

#include "platform/report/pagesetup.h"
#include "platform/ui/screenfit.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace report
{

namespace
{
Host &hostRef()
{
    // The default host shows nothing and returns an empty name, so savePdf saves nothing until
    // setHost installs another.
    static Host h{[](const QString &, const QString &) {},
                  [](const QString &, const QString &, const QString &) { return QString(); }};
    return h;
}
} // namespace

void setHost(const Host &h)
{
    hostRef() = h;
}
const Host &host()
{
    return hostRef();
}

// Returns prepare's result; the callback gives false once the user has cancelled, and
// setPageLayout takes a false result as cancelled.
bool prepareWithProgress(Report &report, int progressAfterMs)
{
    QProgressDialog progress(QStringLiteral("正在生成报表..."), QStringLiteral("取消"), 0, 100,
                             QApplication::activeWindow());
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if preparing lasts longer than progressAfterMs.
    progress.setMinimumDuration(progressAfterMs);
    progress.setValue(0);
    ui::HourGlass wait;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    return report.prepare([&](int n, int total) {
        // Events are handled at most once every 50 ms, so a long run of short steps is not slowed
        // by the event loop.
        if (sinceEvents.elapsed() < 50)
            return true;
        sinceEvents.restart();
        // The percentage is worked in 64 bits so 100 times n cannot overflow: 3 of 8 gives 37, and
        // a total of 0 shows 0.
        progress.setValue(total ? int(100LL * n / total) : 0);
        // Until the dialog shows, nothing the user does reaches the windows behind it.
        QApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    });
}

class PageView : public QWidget
{
public:
    PageView(const Report &report, QWidget *parent) : QWidget(parent), m_report(report)
    {
        setObjectName(QStringLiteral("PageView"));
    }
    int page = 0;
    double scale = 1; // screen pixels per millimetre

    QSize sizeHint() const override
    {
        // The page at the current scale with a 10-pixel border round it, matching the paper's
        // offset in paintEvent.
        return (m_report.prepared().pageSize * scale).toSize() + QSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const PreparedReport &prepared = m_report.prepared();
        // A page out of range, as when the report has none, shows only the background.
        if (page >= prepared.pageCount())
            return;
        const QRectF paper(QPointF(10, 10), prepared.pageSize * scale);
        p.fillRect(paper.translated(3, 3), Qt::darkGray);
        p.fillRect(paper, Qt::white);
        p.translate(paper.topLeft());
        // scale is pixels per millimetre and painting is in dots; 25.4 over DotsPerInch is
        // millimetres per dot, so s is pixels per dot.
        const double s = scale * 25.4 / DotsPerInch;
        p.scale(s, s);
        prepared.paintPage(p, page);
    }

private:
    const Report &m_report;
};

// m_layout starts as the template's page and changes only when a new page setup has been prepared.
PreviewWindow::PreviewWindow(Report &report, const QString &title, QWidget *parent)
    : QDialog(parent), m_report(report),
      m_layout(QPageSize(report.templ().pageSize), report.templ().orientation, report.templ().margins,
               QPageLayout::Millimeter)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("打印预览 - ") + title);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(900, 700);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Puts an icon and text action on the bar, named for lookup, that runs slot when triggered.
    auto add = [&](const char *name, const QString &text, QStyle::StandardPixmap icon, auto slot) {
        QAction *a = bar->addAction(style()->standardIcon(icon), text, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    add("actPrint", QStringLiteral("打印"), QStyle::SP_FileIcon, [this] { print(); });
    add("actPdf", QStringLiteral("存为PDF"), QStyle::SP_DialogSaveButton, [this] { savePdf(); });
    add("actPageSetup", QStringLiteral("页面设置"), QStyle::SP_FileDialogDetailedView,
        [this] { pageSetup(); });
    bar->addSeparator();
    add("actFirst", QStringLiteral("首页"), QStyle::SP_MediaSkipBackward, [this] { setPage(0); });
    add("actPrior", QStringLiteral("上页"), QStyle::SP_MediaSeekBackward, [this] { setPage(m_page - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("PageNo"));
    // The box counts pages from 1; with no pages it still allows 1.
    m_pageBox->setRange(1, std::max(1, prepared().pageCount()));
    // Typing and the paging buttons both end in setPage, which sets the box back; setPage's early
    // return stops that from going round.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral(" / %1 ").arg(prepared().pageCount()), bar);
    bar->addWidget(m_pageCount);
    add("actNext", QStringLiteral("下页"), QStyle::SP_MediaSeekForward, [this] { setPage(m_page + 1); });
    add("actLast", QStringLiteral("末页"), QStyle::SP_MediaSkipForward,
        [this] { setPage(prepared().pageCount() - 1); });
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    m_zoom->setEditable(true);
    m_zoom->addItems({QStringLiteral("页宽"), QStringLiteral("整页"), QStringLiteral("50%"),
                      QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                      QStringLiteral("200%")});
    // Any change of text, a typed percentage included, works out the scale again.
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this] { updateView(); });
    bar->addWidget(m_zoom);
    bar->addSeparator();
    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("FindText"));
    m_find->setPlaceholderText(QStringLiteral("查找"));
    m_find->setMaximumWidth(140);
    bar->addWidget(m_find);
    // An empty field does nothing; a text found on no page is reported through the host.
    auto find = [this] {
        if (!m_find->text().isEmpty() && !findNext(m_find->text()))
            host().inform(QStringLiteral("找不到“%1”。").arg(m_find->text()), QStringLiteral("查找"));
    };
    connect(m_find, &QLineEdit::returnPressed, this, find);
    add("actFind", QStringLiteral("查找"), QStyle::SP_FileDialogContentsView, find);
    bar->addSeparator();
    add("actClose", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton, [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView(report, m_scroll);
    m_scroll->setWidget(m_view);
    // Resizes of the viewport are watched so that the fitted zooms follow the window.
    m_scroll->viewport()->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll);
    updateView();
}

void PreviewWindow::setPage(int page)
{
    // Pages out of range are clamped, so Next on the last page stays there. The early return needs
    // page and box to agree, which ends the round trip through valueChanged.
    page = std::clamp(page, 0, std::max(0, prepared().pageCount() - 1));
    if (page == m_page && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    m_pageBox->setValue(page + 1);
    updateView();
}

double PreviewWindow::zoom() const
{
    return m_view->scale;
}

void PreviewWindow::setZoomText(const QString &text)
{
    m_zoom->setCurrentText(text);
}

void PreviewWindow::updateView()
{
    const QSizeF page = prepared().pageSize;
    // Fitted zooms use the viewport less 24 pixels, a little more than the 20 the view adds round
    // the page.
    const QSize area = m_scroll->viewport()->size() - QSize(24, 24);
    const QString z = m_zoom->currentText();
    double scale;
    // Page width fits the width alone; whole page takes the smaller of the two ratios so both
    // sides fit.
    if (z == QStringLiteral("页宽"))
        scale = area.width() / page.width();
    else if (z == QStringLiteral("整页"))
        scale = std::min(area.width() / page.width(), area.height() / page.height());
    else
        scale = std::clamp(QString(z).remove(QLatin1Char('%')).toDouble(), 10.0, 800.0) / 100.0 *
                logicalDpiX() / 25.4;
    // The scale never falls below 0.1, as when the viewport is smaller than 24 pixels.
    m_view->scale = std::max(scale, 0.1);
    m_view->page = m_page;
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

bool PreviewWindow::findNext(const QString &text)
{
    const int n = prepared().pageCount();
    // Pages after the current one come first, wrapping round, and the current page last, so
    // repeated finds move on through the matches: with 5 pages on the page at index 3, the order
    // is 4, 0, 1, 2, 3.
    for (int i = 1; i <= n; ++i) {
        const int p = (m_page + i) % n;
        if (prepared().pageText(p).contains(text, Qt::CaseInsensitive)) {
            setPage(p);
            return true;
        }
    }
    return false;
}

void PreviewWindow::savePdf()
{
    // The folder of the last PDF saved while the program runs, at first the program's own: never
    // the folder the program happened to be started from.
    static QString lastFolder;
    // If the remembered folder no longer exists, the application's folder is used.
    const QString folder = QFileInfo(lastFolder).isDir() ? lastFolder : ui::applicationDir();
    const QString path = host().saveFileName(
        QStringLiteral("存为PDF"),
        QDir(folder).filePath(windowTitle().section(QLatin1String(" - "), 1) + QStringLiteral(".pdf")),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    try {
        prepared().writePdf(path);
    } catch (const TemplateError &e) {
        ui::messageBox(e.message(), QStringLiteral("存为PDF"), ui::Icon::Error);
        return;
    }
    // The folder is remembered only after a save that succeeded.
    lastFolder = QFileInfo(path).absolutePath();
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Full page with zero margins, as print itself sets them.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(prepared().pageId), prepared().orientation, QMarginsF()));
    printer.setFromTo(1, prepared().pageCount());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // The printer counts pages from 1; -1 as the last page prints through to the end.
    prepared().print(printer, range ? printer.fromPage() - 1 : 0, range ? printer.toPage() - 1 : -1);
}

void PreviewWindow::pageSetup()
{
    QPageLayout chosen;
    // With no printer installed, the dialog of this program is used instead of the platform's.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        PageSetupDialog dialog(m_layout, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = dialog.pageLayout();
    } else {
        QPrinter printer;
        printer.setPageLayout(m_layout);
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        chosen = printer.pageLayout();
    }
    setPageLayout(chosen);
}

void PreviewWindow::setPageLayout(const QPageLayout &layout)
{
    // The template stays as designed; only this print takes the new page.
    Template &t = m_report.templ();
    // A copy of the template lets the designed page come back on every path, also when preparing
    // throws.
    const Template designed = t;
    t.pageSize = layout.pageSize().id();
    t.orientation = layout.orientation();
    t.margins = layout.margins(QPageLayout::Millimeter);
    bool done;
    try {
        done = prepareWithProgress(m_report);
    } catch (...) {
        t = designed;
        throw;
    }
    t = designed;
    // Cancelled: the pages stay as they were, on the paper they were laid out on.
    if (!done)
        return;
    m_layout = layout;
    const int pages = prepared().pageCount();
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(pages));
    {
        // Changing the range may clamp the value and signal; blocking it keeps setPage from
        // running while the count is half updated.
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setRange(1, std::max(1, pages));
    }
    m_page = std::clamp(m_page, 0, std::max(0, pages - 1));
    // The box is set to the clamped page; its signal reaches setPage, which returns early as page
    // and box agree, and the view is redrawn below.
    m_pageBox->setValue(m_page + 1);
    updateView();
}

void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    // Print and find shortcuts are checked before the paging keys; any other key goes to QDialog,
    // which closes the window on Escape.
    if (e->matches(QKeySequence::Print)) {
        print();
        return;
    }
    if (e->matches(QKeySequence::Find)) {
        m_find->setFocus();
        return;
    }
    switch (e->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        return;
    case Qt::Key_Home:
        setPage(0);
        return;
    case Qt::Key_End:
        setPage(prepared().pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// The fitted zooms follow the page area, which the layout sizes after the window.
bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        updateView();
    // The event is never consumed; only resizes of the viewport are acted on.
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Its size is meant for a large screen; a small one gets a window inside it.
    if (!event->spontaneous())
        fitToScreen(this);
}

} // namespace report
