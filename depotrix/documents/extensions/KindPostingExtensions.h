#pragma once

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/PostingExtension.h"

// What a kind's audit writes besides the stock rows; empty when it only posts stock.
PostingExtension postingExtensionOf(DocumentKind kind);
