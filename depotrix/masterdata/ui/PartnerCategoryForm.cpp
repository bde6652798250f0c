/*
 * Edits the partner categories of one partner group at a time. A tab bar with one tab per group is
 * inserted under the base form's first layout item, and switching tabs switches the category kind
 * the base editor shows. A refused switch puts the tab back on the group still shown.
 */
#include "depotrix/masterdata/ui/PartnerCategoryForm.h"

#include "depotrix/masterdata/PartnerController.h"

#include <QBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

QString treeCaption(const PartnerGroup &kind)
{
    return kind.caption + QStringLiteral("类别");
}

} // namespace

PartnerCategoryForm::PartnerCategoryForm(Database &db, MessageSink &messages, QString inOutPath, QWidget *parent)
    : CategoryEditorForm(db, messages, CategoryKind::partnerCategories(PartnerGroup::all().first().kind),
                         QStringLiteral("往来单位类别"), std::move(inOutPath), parent)
{
    setObjectName(QStringLiteral("FormZL_DWLB"));
    m_tabs = new QTabBar(this);
    for (const PartnerGroup &kind : PartnerGroup::all())
        m_tabs->addTab(treeCaption(kind));
    // The tabs are placed only when the base layout is a box layout.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(1, m_tabs);
    showKind(CategoryKind::partnerCategories(PartnerGroup::all().first().kind),
             treeCaption(PartnerGroup::all().first()));
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        const PartnerGroup &kind = PartnerGroup::all().at(index);
        if (showKind(CategoryKind::partnerCategories(kind.kind), treeCaption(kind)))
            return;
        const QSignalBlocker blocker(m_tabs);
        // Reads the shown kind back from the editor. partnerKind counts from 1, so kind 1 is tab
        // 0; this matches only while PartnerGroup::all() lists the kinds in order from 1.
        m_tabs->setCurrentIndex(editor().kind().source.partnerKind - 1);
    });
}
