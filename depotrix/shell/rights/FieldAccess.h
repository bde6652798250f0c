#pragma once

#include <QString>

struct DataField;
struct OperatorRights;

// Which fields an operator may read and write. Every way a value leaves the program (grid, print,
// label, Excel export) and every way one comes in from outside (the Excel row import) asks here, so a
// cost hidden from an operator is hidden everywhere at once.

// Price and amount fields that an operator without the cost right never reads, plus the caller's
// further "[NAME]" entries.
QString costFieldList(const QString &extra = {});
bool isCostField(const QString &fieldName, const QString &extra = {});

// A column by its name: a cost field needs the cost right.
bool mayReadField(const OperatorRights &state, const QString &fieldName, const QString &extra = {});
// A field of a form's data: never one concealed from the operator either.
bool mayReadField(const OperatorRights &state, const DataField &field, const QString &extra = {});
// Written from outside input: a field he may read, that his grid shows, that is stored and not read-only.
bool mayWriteField(const OperatorRights &state, const DataField &field);
