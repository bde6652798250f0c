#pragma once

class DataModule;
class MainWindow;

// Joins the report windows to their menu items (库存分析表, 增减变动表).
void registerReportForms(MainWindow &window, DataModule &dm);
