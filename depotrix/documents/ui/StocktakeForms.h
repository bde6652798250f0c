#pragma once

class DataModule;
class MainWindow;

// Joins the stocktake's menu item to its form.
void registerStocktakeForm(MainWindow &window, DataModule &dm);
