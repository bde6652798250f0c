#pragma once

class DataModule;
class MainWindow;

// Joins the report windows to their menu items (库存分析表, 增减变动表, 进出流水帐, 库存汇总表,
// 库存明细表, 库存报警表).
void registerReportForms(MainWindow &window, DataModule &dm);
