/*
 * Edits the options of the account set in three tabs: company data, defaults and goods attributes
 * on a general page, plus grids over the decimals and user-field data sets of an
 * AccountSetOptions. The general page mixes two kinds of values. Those in m_options.general are
 * read from and saved to the main database. Those in m_installation are loaded from the settings
 * file and session state and written back to the settings. showOptions copies both into the
 * widgets after loading, takeEdits copies them back before every save, and retyping the user
 * fields always saves first.
 */
#include "depotrix/accounts/ui/OptionsDialog.h"

#include "depotrix/accounts/options/UserFieldRetype.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/ui/values/ToolMnemonics.h"

#include "common/Guarded.h"
#include "common/ui/BusyCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QLineEdit *limitedEdit(int length, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(length);
    return edit;
}

} // namespace

OptionsDialog::OptionsDialog(DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_options(dm.messages()),
      m_installation(InstallationOptions::load(dm.settings(), dm.state()))
{
    setObjectName(QStringLiteral("FormZT_Option"));
    setWindowTitle(QStringLiteral("帐套选项"));
    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QToolBar(this);
    QAction *saveAction = toolBar->addAction(QStringLiteral("保存[&S]"));
    QAction *exitAction = toolBar->addAction(QStringLiteral("退出[&E]"));
    layout->addWidget(toolBar);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);

    // 常规
    auto *general = new QWidget(m_pages);
    auto *generalLayout = new QVBoxLayout(general);
    auto *company = new QGroupBox(QStringLiteral("本单位"), general);
    auto *companyForm = new QFormLayout(company);
    // Lengths bound what is typed: 60 for the full name and address, 30 for the short name, 20 for
    // the phone.
    m_fullName = limitedEdit(60, company);
    m_shortName = limitedEdit(30, company);
    m_address = limitedEdit(60, company);
    m_phone = limitedEdit(20, company);
    companyForm->addRow(QStringLiteral("全称："), m_fullName);
    companyForm->addRow(QStringLiteral("简称："), m_shortName);
    companyForm->addRow(QStringLiteral("地址："), m_address);
    companyForm->addRow(QStringLiteral("电话："), m_phone);
    generalLayout->addWidget(company);

    auto *defaults = new QGroupBox(QStringLiteral("默认值"), general);
    auto *defaultsForm = new QFormLayout(defaults);
    m_allowNegative = new QCheckBox(QStringLiteral("允许负库存"), defaults);
    m_accumulate = new QCheckBox(QStringLiteral("进出库时相同货品自动累加"), defaults);
    m_goodsWord = new QComboBox(defaults);
    m_goodsWord->setEditable(true);
    m_goodsWord->addItems(goodsWordChoices());
    // The goods word may be typed freely besides the listed choices, up to 30 characters.
    m_goodsWord->lineEdit()->setMaxLength(30);
    m_pictureStorage = new QComboBox(defaults);
    m_pictureStorage->addItems({QStringLiteral("数据库(二进制形式)"), QStringLiteral("硬  盘(文件形式)")});
    auto *barcodeRow = new QHBoxLayout;
    m_barcodeLibrary = new QLineEdit(defaults);
    auto *browse = new QPushButton(QStringLiteral("..."), defaults);
    barcodeRow->addWidget(m_barcodeLibrary, 1);
    barcodeRow->addWidget(browse);
    // The input method list of the original platform does not exist here; the setting is kept as text.
    m_inputMethod = new QLineEdit(defaults);
    defaultsForm->addRow(m_allowNegative);
    defaultsForm->addRow(m_accumulate);
    defaultsForm->addRow(QStringLiteral("货品名称："), m_goodsWord);
    // The caption uses the goods word of the session as it is now, not the one being edited; it
    // changes only when the dialog is built again.
    defaultsForm->addRow(dm.state().goodsWord + QStringLiteral("图例(片)存放方式"), m_pictureStorage);
    defaultsForm->addRow(QStringLiteral("条码库文件："), barcodeRow);
    defaultsForm->addRow(QStringLiteral("汉字输入法："), m_inputMethod);
    generalLayout->addWidget(defaults);

    auto *attributes = new QGroupBox(QStringLiteral("货品属性"), general);
    auto *attributesForm = new QFormLayout(attributes);
    const char *captions[] = {"属性一：", "属性二：", "属性三：", "属性四："};
    for (int i = 0; i < 4; ++i) {
        m_attributes[i] = limitedEdit(20, attributes);
        attributesForm->addRow(QString::fromUtf8(captions[i]), m_attributes[i]);
    }
    generalLayout->addWidget(attributes);
    m_pages->addTab(general, QStringLiteral("常规"));

    // 小数位
    m_decimals = new DataGrid(m_pages);
    // The grids show the data sets owned by m_options, so what is loaded at the end of the
    // constructor appears in them.
    m_decimals->setDataSet(&m_options.decimals());
    m_pages->addTab(m_decimals, QStringLiteral("小数位"));

    // 自定义字段
    auto *fields = new QWidget(m_pages);
    auto *fieldsLayout = new QVBoxLayout(fields);
    m_userFields = new DataGrid(fields);
    m_userFields->setDataSet(&m_options.userFields());
    fieldsLayout->addWidget(m_userFields, 1);
    fieldsLayout->addWidget(
        new QLabel(QStringLiteral("用于重新生成订货单.申购单.入库单.出库单明细表及库存动态表中的自定义字段"), fields));
    auto *retypeButton = new QPushButton(QStringLiteral("重新生成字段"), fields);
    fieldsLayout->addWidget(retypeButton, 0, Qt::AlignLeft);
    m_pages->addTab(fields, QStringLiteral("自定义字段"));

    connect(saveAction, &QAction::triggered, this, &OptionsDialog::save);
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    connect(retypeButton, &QPushButton::clicked, this, &OptionsDialog::retype);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择条码库文件"),
                                                            m_dm.path(QStringLiteral("data")),
                                                            QStringLiteral("SQLite文件 (*.db)"));
        if (!chosen.isEmpty())
            m_barcodeLibrary->setText(chosen);
    });
    enableEnterAsTab(this);
    enableToolMnemonics(this);
    // Loading comes after the widgets are built. If it fails, showOptions still runs and shows
    // what m_options held before the load.
    guarded(dm.messages(), QStringLiteral("读取帐套选项"), [this] { m_options.load(m_dm.main()); });
    showOptions();
}

void OptionsDialog::showOptions()
{
    const GeneralOptions &g = m_options.general;
    m_fullName->setText(g.fullName);
    m_shortName->setText(g.shortName);
    m_address->setText(g.address);
    m_phone->setText(g.phone);
    m_allowNegative->setChecked(g.allowNegativeStock);
    m_goodsWord->setCurrentText(g.goodsWord);
    for (int i = 0; i < 4; ++i)
        m_attributes[i]->setText(g.attributeCaptions[i]);
    // The stored index is clamped to the two entries: 5 shows as the hard-disk entry 1, and -1 as
    // the database entry 0.
    m_pictureStorage->setCurrentIndex(qBound(0, m_installation.pictureStorage, 1));
    m_barcodeLibrary->setText(m_installation.barcodeLibrary);
    m_inputMethod->setText(m_installation.inputMethod);
    m_accumulate->setChecked(m_installation.accumulateSameGoods);
}

void OptionsDialog::takeEdits()
{
    GeneralOptions &g = m_options.general;
    g.fullName = m_fullName->text();
    g.shortName = m_shortName->text();
    g.address = m_address->text();
    g.phone = m_phone->text();
    g.allowNegativeStock = m_allowNegative->isChecked();
    // Only the goods word and the installation texts are trimmed; company fields and attribute
    // captions are stored as typed.
    g.goodsWord = m_goodsWord->currentText().trimmed();
    for (int i = 0; i < 4; ++i)
        g.attributeCaptions[i] = m_attributes[i]->text();
    m_installation.pictureStorage = m_pictureStorage->currentIndex();
    m_installation.barcodeLibrary = m_barcodeLibrary->text().trimmed();
    m_installation.inputMethod = m_inputMethod->text().trimmed();
    m_installation.accumulateSameGoods = m_accumulate->isChecked();
}

bool OptionsDialog::saveQuietly()
{
    // The edits are taken into the members even when the save then fails, so a later save sends
    // them again.
    takeEdits();
    // The result of guarded is returned, so save and retype go on only when this returns true.
    return guarded(m_dm.messages(), QStringLiteral("保存"), [this] {
        m_options.save(m_dm.main());
        // The settings file follows the account set only once that was written.
        m_installation.save(m_dm.settings());
    });
}

bool OptionsDialog::save()
{
    if (!saveQuietly())
        return false;
    // Only the explicit save shows a success message; retype uses saveQuietly so the user sees one
    // message for the whole action.
    m_dm.messages().info(QStringLiteral("保存成功！"));
    return true;
}

bool OptionsDialog::retype()
{
    // The detail tables follow the fields as saved, never unsaved grid rows.
    if (!saveQuietly())
        return false;
    const bool done = guarded(m_dm.messages(), QStringLiteral("重新生成字段"), [this] {
        // The busy cursor is scoped to the lambda and is gone before any success message appears.
        const BusyCursor busy;
        retypeUserFields(m_dm.main());
    });
    // A failed retype still leaves the options saved, since the save above has already been done.
    if (done)
        m_dm.messages().info(QStringLiteral("重新生成字段成功！"));
    return done;
}
