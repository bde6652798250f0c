#pragma once

#include <QString>

#include <optional>

// A row chosen from a simple code table (units, attribute value lists): its BM and MC.
struct CodeChoice {
    QString code;
    QString name;
};

// How a form's rules ask the user to pick from a code table: the window shows its code dialog,
// tests answer from a table. Nothing when the user cancels.
class CodePicker {
public:
    virtual ~CodePicker() = default;
    virtual std::optional<CodeChoice> chooseCode(const QString &title, const QString &table, const QString &filter) = 0;
};
