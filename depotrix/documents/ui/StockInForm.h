#pragma once

#include "depotrix/documents/ui/DocumentForm.h"

// 入库单: goods received into one warehouse from a supplier.
class StockInForm : public DocumentForm {
    Q_OBJECT
public:
    explicit StockInForm(DataModule &dm, QWidget *parent = nullptr);

    // 参考[&K]: copies the lines of a document of `source` chosen in the reference picker.
    void copyFromReference(DocumentKind source);
};
