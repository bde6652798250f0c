#pragma once

class CachedDataSet;

// Chinese titles for the line columns every document shares (序号, 单位, 批号, 数量 ...), given to
// fields that have no title yet; goods and attribute columns take theirs from the goods word and the
// account set's attribute captions, and an operator's layout still overrides any of them.
void captionLineFields(CachedDataSet &lines);
