/*
 * Each function here makes a walk through one window: it opens the window as a local or through
 * the main window, picks a row, and, where a form opens, first gives onDialog a handler that fills
 * a field and saves, then clicks the button that opens the form. The functions that return a Walk
 * capture their arguments by value and do nothing until the returned function is called; the void
 * ones act at once. The row a form opens on is chosen through DM->FDQuery8 before the opening
 * click.
 */
#include "clerkwalks.h"

#include "testenv.h"

#include "app/main.h"
#include "app/recordtabs.h"
#include "contracts/htgl_add.h"
#include "core/lzdata.h"
#include "frames/datamodule.h"
#include "frames/recordform.h"
#include "frames/treewindow.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/datagrid.h"
#include "queries/tzsjtx.h"
#include "queries/tzsjtx_add.h"
#include "refdata/codelist.h"
#include "refdata/codelist_add.h"
#include "refdata/codetables.h"
#include "refdata/gsxx.h"
#include "refdata/trees.h"
#include "refdata/wldwzl.h"
#include "refdata/wldwzl_add.h"
#include "refdata/zdsz.h"
#include "refdata/zdsz_edit.h"
#include "system/setquanxian.h"
#include "system/setquanxian_add.h"
#include "system/systemset.h"
#include "tools/ybqhinfo.h"
#include "tools/ybqhinfo_add.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// Runs act on the dialog of type D that the next click opens, then closes it.
template <class D> void onDialog(const std::function<void(D *)> &act)
{
    // The scope guard closes the dialog however act ends, also when a QVERIFY or QCOMPARE inside
    // act fails and returns early, so a failed check leaves no modal dialog open.
    whenModal([act](QWidget *w) {
        const auto closer = qScopeGuard([w] { w->close(); });
        auto *dialog = qobject_cast<D *>(w);
        // A dialog of another type fails here and returns before act runs; the guard still closes
        // it.
        QVERIFY(dialog);
        act(dialog);
    });
}

} // namespace

Walk renameNode(NameTree tree, const QString &caption)
{
    // Captured by value, because the walk runs after this function has returned.
    return [tree, caption] {
        TreeWindow window(TreeDescriptionOf(tree));
        window.show();
        QTreeWidgetItem *node = treeNode(window.TreeView1, caption);
        // The failure message names the caption that was not found.
        QVERIFY2(node, qPrintable(caption));
        window.TreeView1->setCurrentItem(node);
        // The handler is set before the click below that opens the dialog.
        onDialog<TreeNodeDialog>([](TreeNodeDialog *dialog) {
            dialog->Edtname->setText(QStringLiteral("土建"));
            dialog->BtnSave->click();
        });
        window.BtnEdtlb->click();
    };
}

Walk editContract(const QString &control, const QString &text)
{
    return [control, text] {
        openMainWindow();
        // The main window is closed when the walk ends, also when a check in the handler fails.
        const auto closer = qScopeGuard([] { closeMainWindow(); });
        onDialog<Tfrmhtgl_add>([control, text](Tfrmhtgl_add *form) {
            // The title tells the modify form from the add form.
            QCOMPARE(form->windowTitle(), QStringLiteral("修改合同信息"));
            auto *edit = form->findChild<QLineEdit *>(control);
            QVERIFY2(edit, qPrintable(control));
            edit->setText(text);
            form->BtnSave->click();
        });
        // The menu action that opens the contract form on the current contract.
        frmMain->findChild<QAction *>(QStringLiteral("Menu_htgl_modify"))->trigger();
    };
}

Walk editRecord(int tab, const QString &name, const QString &control)
{
    return [tab, name, control] {
        openMainWindow();
        const auto closer = qScopeGuard([] { closeMainWindow(); });
        // The tab is made current before its own edit button is clicked.
        frmMain->PageControl1->setCurrentIndex(tab);
        onDialog<RecordForm>([control](RecordForm *form) {
            auto *edit = form->findChild<QLineEdit *>(control);
            QVERIFY2(edit, qPrintable(control));
            edit->setText(QStringLiteral("甲"));
            form->BtnSave->click();
        });
        // The button's name is built from name: for name X it is TBtnX_Edit.
        frmMain->findChild<QPushButton *>(QStringLiteral("TBtn%1_Edit").arg(name))->click();
    };
}

Walk editPartner(const QString &control, const QString &text)
{
    return [control, text] {
        Tfrmwldwzl window;
        window.show();
        // The current row, set before the click, decides which partner the form opens on.
        DM->FDQuery8->setRecNo(0);
        onDialog<Tfrmwldwzl_add>([control, text](Tfrmwldwzl_add *form) {
            auto *edit = form->findChild<QLineEdit *>(control);
            QVERIFY2(edit, qPrintable(control));
            edit->setText(text);
            form->BtnSave->click();
        });
        window.TBtnModify->click();
    };
}

Walk renameCode(const QString &table)
{
    return [table] {
        CodeListWindow window(codeTable(table));
        window.show();
        QTableView *view = window.DBGridEh1->view();
        // The first cell is made current so that the modify button opens the first value.
        view->setCurrentIndex(view->model()->index(0, 0));
        onDialog<CodeEditDialog>([](CodeEditDialog *dialog) {
            dialog->EdtValue->setText(QStringLiteral("甲"));
            dialog->BtnSave->click();
        });
        window.TBtnModify->click();
    };
}

void setNumberWidth()
{
    Tfrmsystemset window;
    window.show();
    window.wldwid_len_Edt->setText(QStringLiteral("4"));
    window.BitBtn1->click();
}

void nameSoftware()
{
    Tfrmsystemset window;
    window.show();
    window.Edtsoftname->setText(QStringLiteral("合同台账"));
    window.BitBtn1->click();
}

void nameCompany()
{
    Tfrmgsxx window;
    window.show();
    window.GsNameEdt->setText(QStringLiteral("岚舟"));
    window.SureBtn->click();
}

void nameNotice()
{
    Tfrmtzsjtx window;
    window.show();
    // All notices are listed first, so that row 0 is the first of every notice and not of a
    // filtered list.
    window.TBtnAlltx->trigger();
    DM->FDQuery8->setRecNo(0);
    onDialog<Tfrmtzsjtx_add>([](Tfrmtzsjtx_add *form) {
        form->Edttzmc->setText(QStringLiteral("会议"));
        form->Btnok->click();
    });
    window.TBtnEdit_tx->trigger();
}

void nameCustomField()
{
    Tfrmzdsz window;
    window.show();
    DM->FDQuery8->setRecNo(0);
    onDialog<Tfrmzdsz_edit>([](Tfrmzdsz_edit *form) {
        form->NewNameEdt->setText(QStringLiteral("工期"));
        form->SureBtn->click();
    });
    window.ModifyBtn->click();
}

void setAreaCode()
{
    Tfrmybqhinfo window;
    window.show();
    DM->FDQuery8->setRecNo(0);
    onDialog<Tfrmybqhinfo_add>([](Tfrmybqhinfo_add *form) {
        form->QuhaoEdt->setText(QStringLiteral("0755"));
        form->SaveBtn->click();
    });
    // The edit handler is called directly instead of through a button.
    window.EditBtnClick();
}

void addOperatorAgain()
{
    Tfrmsetquanxian_add window;
    window.show();
    DM->FDQuery8->setRecNo(1);
    // The name is read before the delete, because afterwards the row is gone.
    const QString name = DM->FDQuery8->field(QStringLiteral("czy")).asString();
    window.DeleteBtn->click();
    window.UserEdt->setText(name);
    window.PassEdt->setText(QStringLiteral("a1"));
    window.AddBtn->click();
}

void addAdministrator()
{
    Tfrmsetquanxian_add window;
    window.show();
    window.UserEdt->setText(QStringLiteral("系统管理员"));
    window.PassEdt->setText(QStringLiteral("a1"));
    window.AddBtn->click();
}

void grantRights()
{
    Tfrmsetquanxian window;
    window.show();
    // The second row is made current before the button acts on it.
    DM->FDQuery8->setRecNo(1);
    window.BitBtn1->click();
}

void deleteOperator()
{
    Tfrmsetquanxian_add window;
    window.show();
    DM->FDQuery8->setRecNo(1);
    window.DeleteBtn->click();
}
