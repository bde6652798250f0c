#pragma once

#include <functional>
#include <memory>

class CodePicker;
class DataModule;
class MainWindow;

// Makes the code picker a goods form asks when a typed unit or attribute value needs a choice.
using CodePickerFactory = std::function<std::unique_ptr<CodePicker>()>;

// Joins the goods form to its menu item "ZL_SPZL"; its tree's "新增类别" runs the goods-category item.
void registerGoodsForm(MainWindow &window, DataModule &dm, CodePickerFactory makePicker);
