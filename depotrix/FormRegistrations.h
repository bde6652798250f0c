#pragma once

class ChangeAccountSetDialog;
class DataModule;
class MainWindow;
enum class DialogOutcome;

#include <functional>

// Shows the account-set registry dialog (the login dialog's "帐套[&A]").
std::function<void()> openRegistryDialog(DataModule &dm);

// What the main window does after the account-set switch: reload after a login, end the program
// after a failed one, nothing when no login was tried.
DialogOutcome switchOutcome(const ChangeAccountSetDialog &dialog);

// Joins the forms of every part of the program to the main window's menu items.
void registerForms(MainWindow &window, DataModule &dm);
