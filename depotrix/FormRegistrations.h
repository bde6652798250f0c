#pragma once

class DataModule;
class FormMain;

// Joins the forms of every part of the program to the main window's menu items.
void registerForms(FormMain &window, DataModule &dm);
