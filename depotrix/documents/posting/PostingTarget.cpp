/*
 * Derives a kind's posting target from its traits, and accepts a target only when both of its
 * table names match those of one catalogued kind.
 */
#include "depotrix/documents/posting/PostingTarget.h"

#include <QStringList>

PostingTarget postingTarget(const KindTraits &traits)
{
    return {traits.headerTable(), traits.lineTable(), traits.auditEffect};
}

bool isDocumentTarget(const PostingTarget &target)
{
    for (const KindTraits &traits : allKindTraits())
        if (target.headerTable == traits.headerTable() && target.lineTable == traits.lineTable())
            return true;
    return false;
}
