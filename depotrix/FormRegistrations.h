#pragma once

class DataModule;
class MainWindow;

#include <functional>

// Shows the account-set registry dialog (the login dialog's "帐套[&A]").
std::function<void()> openRegistryDialog(DataModule &dm);

// Joins the forms of every part of the program to the main window's menu items.
void registerForms(MainWindow &window, DataModule &dm);
