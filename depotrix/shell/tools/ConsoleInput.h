#pragma once

#include <QString>

// What the console makes of a typed text: a statement (it changes data or tables) or a query, both
// only for the administrator, or an expression to be worked out, for everyone.
enum class ConsoleInputKind { Nothing, Statement, Query, Expression };

// Decided on the text trimmed and in lower case: "update", "delete", "insert", "alter" and "drop" begin
// a statement, "select" a query; any other text is an expression and an empty one is nothing.
ConsoleInputKind classifyConsoleInput(const QString &input);

// True when the text holds more than one SQL statement: a ';' outside quotes and comments followed by
// anything but blanks, comments and further ';'. The console runs one statement at a time.
bool holdsSeveralStatements(const QString &sql);
