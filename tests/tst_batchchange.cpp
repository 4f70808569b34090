// Batch changes over the contracts selected in the main grid, custom field captions and the
// company details.

#include "app/contractlist.h"
#include "app/main.h"
#include "contracts/edithtflbatch.h"
#include "contracts/editzrbmbatch.h"
#include "contracts/htgl_add.h"
#include "core/columns.h"
#include "core/lzdata.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/widgets/buttonedit.h"
#include "platform/widgets/datagrid.h"
#include "refdata/gsxx.h"
#include "refdata/zdsz.h"
#include "refdata/zdsz_edit.h"
#include "testenv.h"
#include "typein.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{

struct MainFixture {
    TestEnv env;
    TfrmMain *main = nullptr;
    MainFixture()
    {
        env.openDataModule();
        for (const char *number : {"HT-1", "HT-2", "HT-3", "HT-4"})
            env.exec(QStringLiteral(
                         "insert into pactinfo (htbh, htmc, htfl, zrbm) values ('%1', '合同', '旧分类', "
                         "'旧部门')")
                         .arg(QLatin1String(number)));
        main = openMainWindow();
    }
    ~MainFixture() { closeMainWindow(); }
    // Selects the grid rows of the given contract numbers.
    void select(const QStringList &numbers)
    {
        QItemSelectionModel *selection = main->Contracts->DBGridEh1->view()->selectionModel();
        selection->clear();
        Query *list = DM->FDQuery1;
        for (int row = 0; row < list->recordCount(); ++row)
            if (numbers.contains(list->cellText(row, list->fieldIndex(QStringLiteral("htbh")))))
                selection->select(main->Contracts->DBGridEh1->model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void trigger(const QString &name) { main->findChild<QAction *>(name)->trigger(); }
    QString column(const QString &column)
    {
        return env.scalar(
            QStringLiteral("select group_concat(%1, ',') from (select %1 from pactinfo order by htbh)")
                .arg(column));
    }
    QStringList listed(const QString &column)
    {
        QStringList values;
        Query *q = DM->FDQuery1;
        for (int row = 0; row < q->recordCount(); ++row)
            values << q->cellText(row, q->fieldIndex(column));
        values.sort();
        return values;
    }
};

} // namespace

class TestBatchChange : public QObject
{
    Q_OBJECT
private slots:
    void init() { resetGlobals(); }

    void categoryOfThreeSelectedContracts();
    void declinedOrEmptyChangesNothing();
    void failingRowRollsBackTheWholeBatch();
    void departmentIsLookedUpAndRefusesQuotes();
    void overlongDepartmentIsRefusedWhole_data();
    void overlongDepartmentIsRefusedWhole();
    void captionsReachFormAndGrid();
    void captionRefusals();
    void restoringDefaults();
    void companyDetails();
};

void TestBatchChange::categoryOfThreeSelectedContracts()
{
    MainFixture f;
    f.select({"HT-1", "HT-2", "HT-4"});
    QString count;
    // Installed before the trigger because the menu action opens the window modally and only
    // returns once it closes; Edthtfl is read-only, so the value is put in by setText, and the two
    // boxes expected are the confirming question and then the success message.
    whenModal([&count](QWidget *w) {
        auto *window = qobject_cast<Tfrmedithtflbatch *>(w);
        count = window->Lblhtcount->text();
        QVERIFY(window->Edthtfl->isReadOnly());
        window->Edthtfl->setText(QStringLiteral("A"));
        window->BtnSave->click();
    });
    f.trigger(QStringLiteral("Menu_htgl_edithtfl"));
    QCOMPARE(count, QStringLiteral("3"));
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.env.script.boxes[0].text,
             QStringLiteral("确实要将选择的3个合同分类全部修改成新的合同分类：A 吗？"));
    QCOMPARE(f.env.script.boxes[0].icon, ui::Icon::Question);
    QCOMPARE(f.env.script.boxes[1].text, QStringLiteral("合同分类批量修改成功！"));
    // HT-3 was not selected and keeps its old category; column() lists the values in htbh order,
    // so the third place is HT-3.
    QCOMPARE(f.column(QStringLiteral("htfl")), QStringLiteral("A,A,旧分类,A"));
    // The grid shows the new values without a refresh of its own.
    QCOMPARE(f.listed(QStringLiteral("htfl")), (QStringList{"A", "A", "A", "旧分类"}));
    QVERIFY(!QApplication::activeModalWidget());
}

// The window is made directly, not from the menu: the first save with an empty category is refused
// with a prompt, and the second is declined at its question, so two boxes appear in all and no row
// changes.
void TestBatchChange::declinedOrEmptyChangesNothing()
{
    MainFixture f;
    f.select({"HT-1", "HT-2"});
    Tfrmedithtflbatch window;
    window.BtnSave->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("请选择要修改成的合同分类！"));
    window.Edthtfl->setText(QStringLiteral("B"));
    // The queued No is taken by the confirming question, so the save stops there and writes
    // nothing.
    f.env.script.answers.enqueue(ui::Answer::No);
    window.BtnSave->click();
    QCOMPARE(f.env.script.boxes.size(), 2);
    QCOMPARE(f.column(QStringLiteral("htfl")), QStringLiteral("旧分类,旧分类,旧分类,旧分类"));
}

// The trigger aborts only the update of HT-3, which is selected with HT-1 and HT-2; every row
// still holding the old department shows that the updates already made to the other rows were
// undone as well.
void TestBatchChange::failingRowRollsBackTheWholeBatch()
{
    MainFixture f;
    f.env.exec(QStringLiteral("create trigger refuse before update on pactinfo when old.htbh='HT-3' "
                              "begin select raise(abort, '这一行改不了'); end"));
    f.select({"HT-1", "HT-2", "HT-3"});
    Tfrmeditzrbmbatch window;
    // The count is set by hand because this window was not opened from the menu; the confirming
    // text takes its number from this label, as boxes[0] shows.
    window.Lblhtcount->setText(QStringLiteral("3"));
    window.Cmbzrbm->setEditText(QStringLiteral("新部门"));
    window.BtnSave->click();
    QCOMPARE(f.env.script.boxes[0].text,
             QStringLiteral("确实要将选择的3个合同的责任部门全部修改成新的责任部门：新部门 吗？"));
    // The trigger's raise() message is what the user is shown last.
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("这一行改不了"));
    QCOMPARE(f.column(QStringLiteral("zrbm")), QStringLiteral("旧部门,旧部门,旧部门,旧部门"));
    QCOMPARE(f.listed(QStringLiteral("zrbm")), QStringList(4, QStringLiteral("旧部门")));
    // After the failure the data module's connection is left with no transaction open.
    QVERIFY(!DM->FDCon1->inTransaction());
}

// The department table gets one row with the initials CWB; typing cw and leaving the combo
// replaces the text with that department's name, while a quote is refused both on leaving the
// combo and on saving, each with its own wording.
void TestBatchChange::departmentIsLookedUpAndRefusesQuotes()
{
    MainFixture f;
    f.env.exec(QStringLiteral("insert into departset (departname, pyjm) values ('财务部', 'CWB')"));
    f.select({"HT-2"});
    Tfrmeditzrbmbatch window;
    window.show();
    QVERIFY(window.Cmbzrbm->findText(QStringLiteral("财务部")) >= 0);
    window.Cmbzrbm->setEditText(QStringLiteral("cw"));
    window.CmbzrbmExit();
    QCOMPARE(window.Cmbzrbm->currentText(), QStringLiteral("财务部"));
    window.Cmbzrbm->setEditText(QStringLiteral("a'b"));
    window.CmbzrbmExit();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("输入的责任部门名称中不能带有引号！"));
    window.BtnSave->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("输入的责任部门名称中不能出现引号！"));
    // A name not in the table is stored as typed.
    window.Cmbzrbm->setEditText(QStringLiteral("临时小组"));
    window.BtnSave->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("责任部门批量修改成功！"));
    QCOMPARE(f.column(QStringLiteral("zrbm")), QStringLiteral("旧部门,临时小组,旧部门,旧部门"));
}

// One row for each way of putting text in that typein.h knows: paste, Ctrl+V, an input method and
// a drop.
void TestBatchChange::overlongDepartmentIsRefusedWhole_data()
{
    QTest::addColumn<QString>("way");
    for (const QString &way : InputWays)
        QTest::newRow(qPrintable(way)) << way;
}

// A department longer than the column put into the window: refused with a word, and the
// contracts get what the window held, not a part of the long name.
void TestBatchChange::overlongDepartmentIsRefusedWhole()
{
    QFETCH(QString, way);
    MainFixture f;
    f.select({"HT-1", "HT-2", "HT-4"});
    Tfrmeditzrbmbatch window;
    window.show();
    // A short name is set first, so the test can see that the combo still holds it after the long
    // text is refused.
    window.Cmbzrbm->setEditText(QStringLiteral("临时小组"));
    // The long text is the column's limit plus 500 copies of one character; with a limit of 50 it
    // would be 550 characters.
    const int limit = TextLimit(QStringLiteral("pactinfo"), QStringLiteral("zrbm"));
    typeIn(window.Cmbzrbm, QString(limit + 500, QChar(u'部')), way);
    // One box only: the refusal, with the limit in its text, and no second message for the same
    // input.
    QCOMPARE(f.env.script.boxes.size(), 1);
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("责任部门超过了%1个字符，不能输入！").arg(limit));
    QCOMPARE(f.env.script.lastBox().icon, ui::Icon::Information);
    QCOMPARE(window.Cmbzrbm->currentText(), QStringLiteral("临时小组"));
    window.BtnSave->click();
    QCOMPARE(f.env.script.lastBox().text, QStringLiteral("责任部门批量修改成功！"));
    QCOMPARE(f.column(QStringLiteral("zrbm")), QStringLiteral("临时小组,临时小组,旧部门,临时小组"));
}

// The caption editor opens modally from the list's Modify button; the new name is stored trimmed
// in both zdsz.new_name and fieldshow.f_name and then reaches the main grid's column titles and
// the contract form's custom labels.
void TestBatchChange::captionsReachFormAndGrid()
{
    TestEnv env;
    env.openDataModule();
    {
        Tfrmzdsz list;
        list.show();
        DM->FDQuery8->setRecNo(2); // zdy3
        whenModal([](QWidget *w) {
            auto *editor = qobject_cast<Tfrmzdsz_edit *>(w);
            QCOMPARE(editor->Lbloldname->text(), QStringLiteral("自定义3"));
            editor->NewNameEdt->setText(QStringLiteral("  项目经理 "));
            editor->SureBtn->click();
        });
        list.ModifyBtn->click();
        QCOMPARE(env.script.lastBox().text, QStringLiteral("新字段名称修改成功！"));
        // Row 2, column 1 of the list's grid shows the trimmed name without the blanks that were
        // typed.
        QCOMPARE(list.DBGridEh1->model()->displayText(2, 1), QStringLiteral("项目经理"));
        list.close();
    }
    QCOMPARE(env.scalar(QStringLiteral("select new_name from zdsz where zd='zdy3'")),
             QStringLiteral("项目经理"));
    QCOMPARE(env.scalar(QStringLiteral("select f_name from fieldshow where field_name='zdy3'")),
             QStringLiteral("项目经理"));
    QVERIFY(!DM->FDQuery8->active());

    TfrmMain *main = openMainWindow();
    QStringList titles;
    for (int c = 0; c < main->Contracts->DBGridEh1->columnCount(); ++c)
        titles << main->Contracts->DBGridEh1->model()->columnTitle(c);
    // The main window is closed before the check, so a failing QVERIFY2, which returns at once,
    // does not leave it open.
    closeMainWindow();
    QVERIFY2(titles.contains(QStringLiteral("项目经理")), qPrintable(titles.join(u',')));

    Tfrmhtgl_add form;
    // LoadZdyName is called directly; lblzdy counts from 0, so index 2 is the label of zdy3.
    form.LoadZdyName();
    QCOMPARE(form.lblzdy[2]->text(), QStringLiteral("项目经理"));
}

void TestBatchChange::captionRefusals()
{
    TestEnv env;
    env.openDataModule();
    Tfrmzdsz list;
    list.show();
    Tfrmzdsz_edit editor;
    editor.show();
    // A blank caption and one with a quote are each refused with a box, and the editor stays open
    // after each of them.
    for (const char *caption : {"   ", "经理's"}) {
        editor.NewNameEdt->setText(QString::fromUtf8(caption));
        editor.SureBtn->click();
    }
    QCOMPARE(env.script.boxes.size(), 2);
    QCOMPARE(env.script.boxes[0].text, QStringLiteral("请输入现字段名称！"));
    QCOMPARE(env.script.boxes[1].text, QStringLiteral("现字段名称中不能出现引号！"));
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from fieldshow where f_name like '%经理%'")),
             QStringLiteral("0"));
    QVERIFY(editor.isVisible());
    editor.close();

    // An empty list has nothing to modify.
    env.exec(QStringLiteral("delete from zdsz"));
    // FormShow is run again so that the list reads the table that was just emptied.
    list.FormShow();
    list.ModifyBtn->click();
    QCOMPARE(env.script.lastBox().text, QStringLiteral("表格内没有要修改的数据！"));
}

// MorenBtn sets every new_name back to its old_name in zdsz and every caption in fieldshow to
// match; when it fails part way, no caption changes at all.
void TestBatchChange::restoringDefaults()
{
    TestEnv env;
    env.openDataModule();
    env.exec(QStringLiteral("update zdsz set new_name='甲' where zd='zdy1'"));
    env.exec(QStringLiteral("update fieldshow set f_name='甲' where field_name='zdy1'"));
    Tfrmzdsz list;
    list.show();
    list.MorenBtn->click();
    QCOMPARE(env.script.lastBox().text, QStringLiteral("所有的字段名称已恢复为默认值！"));
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from zdsz where new_name<>old_name")),
             QStringLiteral("0"));
    QCOMPARE(env.scalar(QStringLiteral("select count(*) from fieldshow f join zdsz z on f.field_name=z.zd "
                                       "where f.f_name<>z.old_name")),
             QStringLiteral("0"));
    // A failure part way leaves every caption as it was.
    env.exec(QStringLiteral("update zdsz set new_name='乙' where zd='zdy2'"));
    env.exec(QStringLiteral("create trigger refuse before update on zdsz when old.zd='zdy4' "
                            "begin select raise(abort, '改不了'); end"));
    // Reloaded so the list sees zdy2's new value before the second attempt.
    list.FormShow();
    list.MorenBtn->click();
    QCOMPARE(env.script.lastBox().text, QStringLiteral("改不了"));
    QCOMPARE(env.scalar(QStringLiteral("select new_name from zdsz where zd='zdy2'")), QStringLiteral("乙"));
    QVERIFY(!DM->FDCon1->inTransaction());
}

// A blank company name is refused with a warning; otherwise the name and phone are stored trimmed
// and the cleared legal-person field is stored empty, which gives "岚舟公司||123".
void TestBatchChange::companyDetails()
{
    TestEnv env;
    env.openDataModule();
    TfrmMain *main = openMainWindow();
    // softname is changed after the main window opened, yet the title checked below shows it, so
    // saving the details rebuilds the title from baseset.
    env.exec(QStringLiteral("update baseset set softname='我的合同'"));
    Tfrmgsxx window;
    window.show();
    window.GsNameEdt->setText(QStringLiteral("  "));
    window.SureBtn->click();
    QCOMPARE(env.script.lastBox().text, QStringLiteral("请输入公司名称！"));
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("提醒"));
    QCOMPARE(env.script.lastBox().icon, ui::Icon::Warning);
    window.GsNameEdt->setText(QStringLiteral(" 岚舟公司 "));
    window.FrEdt->clear();
    window.PhoneEdt->setText(QStringLiteral(" 123 "));
    window.SureBtn->click();
    QCOMPARE(env.script.lastBox().text, QStringLiteral("公司信息修改成功！"));
    QCOMPARE(env.script.lastBox().caption, QStringLiteral("成功"));
    QCOMPARE(env.scalar(QStringLiteral("select gs_name || '|' || gs_fr || '|' || gs_dh from baseset")),
             QStringLiteral("岚舟公司||123"));
    QCOMPARE(main->windowTitle(), QStringLiteral("我的合同    [岚舟公司]"));
    closeMainWindow();
}

QTEST_MAIN(TestBatchChange)
#include "tst_batchchange.moc"
