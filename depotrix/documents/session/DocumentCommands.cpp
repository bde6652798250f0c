/*
 * Decides, from the form's state alone, whether a hot-key command acts: a few always, two with any
 * open document, cancel-audit only when audited, and every other command on an open, unaudited
 * document.
 */
#include "depotrix/documents/session/DocumentCommands.h"

bool commandActsIn(int command, DocumentState state)
{
    using namespace DocumentCommand;
    const bool open = state != DocumentState::NoDocument;
    const bool audited = state == DocumentState::Audited;
    switch (command) {
    case FocusNumber:
    case PrintFormatSetup:
    case PriorDocument:
    case NextDocument:
        return true;
    case ShowGoodsPicture:
    case FindGoodsLine:
        return open;
    case CancelAudit:
        return audited;
    default:
        return open && !audited;
    }
}
