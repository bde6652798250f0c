#pragma once

class DataModule;
class MainWindow;

// Joins the document forms to their menu items.
void registerDocumentForms(MainWindow &window, DataModule &dm);
