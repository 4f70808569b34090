/*
 * A fixed-size dialog that imports a chosen workbook according to an ImportDescription.
 * BitBtn1Click picks the file and shows its row count. BtnokClick first checks the whole sheet
 * with CheckImport, then writes it with WriteImport under a cancellable progress dialog and
 * refreshes the list. BtnOpenClick opens the description's template file. m_busy is raised only
 * while BtnokClick runs, and it makes the other clicks and reject() do nothing, because the
 * progress callback processes events and those clicks could otherwise arrive in the middle of an
 * import.
 */
#include "frames/excelimportwindow.h"

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/ui.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <optional>

ExcelImportWindow::ExcelImportWindow(const ImportDescription &description, const QString &name,
                                     const QString &caption, DataSet *list)
    : m_description(description), m_list(list)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(FixedSize);

    Edtexcelpath = new QLineEdit(this);
    Edtexcelpath->setObjectName(QStringLiteral("Edtexcelpath"));
    // The path can only come from the file dialog; the user cannot type it.
    Edtexcelpath->setReadOnly(true);
    Edtexcelpath->setMinimumWidth(360);
    auto button = [this](const char *objectName, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(objectName));
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("..."));
    BitBtn1->setToolTip(QStringLiteral("查找准备要导入数据的外部EXCEL文件"));
    Btnok = button("Btnok", QStringLiteral("确定(&O)"));
    Btnexit = button("Btnexit", QStringLiteral("退出(&X)"));
    BtnOpen = button("BtnOpen", QStringLiteral("打开模板(&E)"));
    BtnOpen->setToolTip(QStringLiteral("打开例子模板文件"));
    Lblhint = new QLabel(QStringLiteral("导入进度："), this);
    Lblhint->setObjectName(QStringLiteral("Lblhint"));
    Lblhint_1 = new QLabel(QStringLiteral("共有数据(条)："), this);
    Lblhint_1->setObjectName(QStringLiteral("Lblhint_1"));
    Lblcount = new QLabel(QStringLiteral("0"), this);
    Lblcount->setObjectName(QStringLiteral("Lblcount"));
    Lblhint_1->hide();
    Lblcount->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A range of 0 to 1 at value 0 shows an empty bar until an import sets the range to the
    // sheet's last row.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    connect(BitBtn1, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BitBtn1Click));
    connect(Btnok, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnokClick));
    connect(Btnexit, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnexitClick));
    connect(BtnOpen, &QPushButton::clicked, this, ui::guardedCall(this, &ExcelImportWindow::BtnOpenClick));

    auto *path = new QHBoxLayout;
    path->addWidget(Edtexcelpath, 1);
    path->addWidget(BitBtn1);
    auto *count = new QHBoxLayout;
    count->addWidget(Lblhint);
    count->addStretch();
    count->addWidget(Lblhint_1);
    count->addWidget(Lblcount);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnOpen);
    buttons->addStretch();
    buttons->addWidget(Btnok);
    buttons->addWidget(Btnexit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("外部EXCEL数据文件位置："), this));
    layout->addLayout(path);
    auto *hint =
        new QLabel(QStringLiteral("提示：数据文件须为EXCEL文件，数据须存放在EXCEL的工作表1(即Sheet1)"), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(hint);
    layout->addLayout(count);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ExcelImportWindow::resetProgress()
{
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
}

void ExcelImportWindow::BitBtn1Click()
{
    // Choosing another file while an import runs would change the path under it.
    if (m_busy)
        return;
    const QString path = ui::getOpenFileName(QStringLiteral("请选择相应的Excel文件"), QString(),
                                             QStringLiteral("Excel文件 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    Edtexcelpath->setText(QDir::toNativeSeparators(path));
    const wb::Sheet sheet = wb::Sheet::read(path);
    // A sheet whose lastRow is 0 or less leaves the count hidden; BtnokClick uses the same test to
    // import nothing.
    if (sheet.lastRow() > 0) {
        Lblcount->setText(QString::number(sheet.lastRow()));
        Lblhint_1->show();
        Lblcount->show();
    }
}

void ExcelImportWindow::BtnokClick()
{
    if (m_busy)
        return;
    const QString path = Edtexcelpath->text().trimmed();
    if (path.isEmpty()) {
        ui::messageBox(QStringLiteral("请选择要导入数据的外部EXCEL文件！"), QStringLiteral("提醒"),
                       ui::Icon::Information);
        Edtexcelpath->setFocus();
        return;
    }
    // The edit shows native separators, so they are converted back before the sheet is read again.
    const wb::Sheet sheet = wb::Sheet::read(QDir::fromNativeSeparators(path));
    const int last = sheet.lastRow();
    if (last <= 0)
        return;

    m_busy = true;
    // The scope guard lowers m_busy on every way out: the early return on a fault, normal
    // completion, and an exception rethrown from WriteImport.
    const auto idle = qScopeGuard([this] { m_busy = false; });
    Connection &connection = *m_list->connection();
    int written = 0;
    {
        // The hour glass is held in an optional so it can be dropped before the fault message
        // appears, while it would otherwise last to the end of the block.
        std::optional<ui::HourGlass> hourGlass(std::in_place);
        ProgressBar1->setRange(0, last);
        ProgressBar1->setValue(0);
        Lblhint->setText(QStringLiteral("正在检查要导入数据的完整性，请耐心等待..."));
        // An empty result means the sheet passed; any text is the fault to show, and in that case
        // nothing is written.
        const QString fault = CheckImport(m_description, sheet, connection);
        if (!fault.isEmpty()) {
            Lblhint->setText(QStringLiteral("准备导入的数据不正确，请检查..."));
            resetProgress();
            hourGlass.reset();
            ui::messageBox(fault, QStringLiteral("提示"), ui::Icon::Warning);
            return;
        }
        Lblhint->setText(QStringLiteral("导入进度："));
        // A long file may be stopped; nothing of it stays then.
        QProgressDialog dialog(QStringLiteral("正在导入数据..."), QStringLiteral("取消"), 0, last, this);
        dialog.setWindowTitle(windowTitle());
        dialog.setWindowModality(Qt::WindowModal);
        // The dialog appears only if the import lasts over a second. Turning auto-reset off stops
        // it from resetting itself when the row reaches last.
        dialog.setMinimumDuration(1000);
        dialog.setAutoReset(false);
        try {
            // The callback receives the row reached and moves both bars to it. It processes events
            // so the cancel button can be pressed, and returns false once it has been.
            // WriteImport's result is the count reported below.
            written = WriteImport(m_description, sheet, connection, [&](int row) {
                ProgressBar1->setValue(row);
                dialog.setValue(row);
                QCoreApplication::processEvents();
                return !dialog.wasCanceled();
            });
        } catch (...) {
            // The bar is reset and the exception passed on; the hour glass and the dialog go away
            // as the block unwinds.
            resetProgress();
            throw;
        }
    }
    ui::messageBox(QStringLiteral("数据导入成功！本次共导入数据 %1 条。").arg(written),
                   QStringLiteral("提醒"), ui::Icon::Information);
    // Hiding the count and clearing the path means the next import starts again from choosing a
    // file.
    Lblhint_1->hide();
    Lblcount->hide();
    Lblcount->setText(QStringLiteral("0"));
    resetProgress();
    Edtexcelpath->clear();
    // Only a list that is open is refreshed; a closed one stays closed.
    if (m_list->active())
        m_list->refresh();
}

void ExcelImportWindow::BtnexitClick()
{
    reject();
}

void ExcelImportWindow::reject()
{
    // Btnexit and every other reject of the dialog come here, so the window cannot close while an
    // import runs.
    if (!m_busy)
        FormDialog::reject();
}

void ExcelImportWindow::BtnOpenClick()
{
    // The template lies beside the program; if it is missing, the click does nothing.
    const QString file = QDir(ui::applicationDir()).filePath(QString::fromUtf8(m_description.templateFile));
    if (!QFileInfo::exists(file))
        return;
    bool opened;
    {
        // The hour glass lasts only while shellOpen runs, so it is gone before any message
        // appears.
        ui::HourGlass hourGlass;
        opened = ui::shellOpen(file);
    }
    if (!opened)
        ui::messageBox(QStringLiteral("没有找到可以打开该文件的程序，模板文件在：\n%1")
                           .arg(QDir::toNativeSeparators(file)),
                       QStringLiteral("提示"), ui::Icon::Warning);
}
