#include "depotrix/documents/ui/StockInForm.h"

StockInForm::StockInForm(DataModule &dm, QWidget *parent) : DocumentForm(dm, kindTraits(DocumentKind::StockIn), parent) {}
