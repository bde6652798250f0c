#pragma once

#include "depotrix/masterdata/EditedTable.h"
#include "depotrix/shell/lookup/CategoryTree.h"

// What differs between the category trees one editor maintains: goods categories (BM_SPLB), partner
// categories of a kind (BM_DWLB) and warehouses (BM_CK). Every table here is a fixed name.
struct CategoryKind {
    CategorySource source;
    QString memberTable;      // rows filed under a category by LB, the category's code or a child's
    QString memberKindColumn; // the member's partner-kind column, when members are of a kind
    QString membersRefusal;   // why a category with members is not deleted
    QString membersLockCode;  // why the code of a category with members stays as it is
    QString childrenRefusal = QStringLiteral("请先删除该类别的下级类别！");
    QList<DataField> detailFields{}; // shown between the name and the enabled flag (a warehouse's address)
    QStringList usingColumns{};      // columns of other tables that hold the code itself (a document's warehouse)
    QString usingTerm{}; // what the refusal calls the row: "该[仓库]在[...]中已使用，不能删除！"

    static CategoryKind goodsCategories();
    static CategoryKind partnerCategories(int kind);
    // Warehouses are a tree of their own: nothing is filed under one by LB; stock rows and documents
    // name a warehouse by its whole code.
    static CategoryKind warehouses();
};

// The rules of a category editor: the tree on the left selects a parent, the grid edits its
// children. A child's code begins with its parent's; it is proposed after the grid's last code
// ("01" below the top, parent + "01" below a category; partners start at kind + "01"); CC is the
// level; a category with children or members is neither deleted nor given another code.
//
//     CategoryEditor editor(db, messages, CategoryKind::goodsCategories());
//     editor.loadChildren("01", 1);    // the children of 01, a node one level below the root
//     editor.appendRow();              // 0101
//     editor.save();
class CategoryEditor : public EditedTable {
public:
    CategoryEditor(Database &db, MessageSink &messages, CategoryKind kind);

    const CategoryKind &kind() const { return m_kind; }
    // Another tree of the same fields (another partner kind); the caller has dealt with pending
    // changes and loads the new tree's rows next.
    void setKind(CategoryKind kind) { m_kind = std::move(kind); }

    // The children of `parent` (nodedata::kTopLevel for the top) of the tree node at `level` (0 for
    // the root), disabled ones too, in code order.
    void loadChildren(const QString &parent, int level);
    const QString &parent() const { return m_parent; }
    int level() const { return m_level; }

    // Appends a child of the parent with the proposed code, enabled.
    int appendRow();

    // Whether other rows hang on the category `code`: children, or members filed under it or a
    // category whose code begins with it.
    bool hasChildren(const QString &code);
    bool hasMembers(const QString &code);

protected:
    QString rowProblem(int row) const override;
    void prepareRowForSave(int row) override;
    QString codeEditRefusal(const QString &code, CodeEdit edit) override;
    QStringList codeUsers() override;

private:
    CategoryKind m_kind;
    QString m_parent = nodedata::kTopLevel;
    int m_level = 0;
};
