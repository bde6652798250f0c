#pragma once

class CachedDataSet;
class MessageSink;

// Every decimal field, unless tagged FieldTag::OwnTextCheck, checks typed text before taking it: a text
// that is not a number, or does not fit the field's digits, is refused with a message and the field
// keeps its value.
void checkTypedDecimals(CachedDataSet &dataset, MessageSink &messages);
