#pragma once

class DataModule;
class MainWindow;

// Joins the master-data forms other than goods (warehouses, partners, kinds, positions, employees,
// the pinyin table) to their menu items.
void registerMasterDataForms(MainWindow &window, DataModule &dm);
