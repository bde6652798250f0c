#pragma once

#include "depotrix/documents/HotKeyCommands.h"

// Where a document form stands.
enum class DocumentState {
    NoDocument, // nothing open: only the number box and the tools that need no document act
    New,        // opened on a free number; exists only in memory until the first save
    Saved,      // stored, not audited: everything editable
    Audited,    // stored and audited: only the remark changes; save, print, export, cancel audit
};

// New or saved: its header and lines may change.
inline bool isEditable(DocumentState state)
{
    return state == DocumentState::New || state == DocumentState::Saved;
}

// Whether a hot-key command acts in `state`: 101, 421, 701 and 702 always; 404 and 405 with a
// document; 501 (audit) with a document that is not audited, 502 (cancel the audit) with an audited
// one; all others with a document that is not audited.
bool commandActsIn(int command, DocumentState state);
