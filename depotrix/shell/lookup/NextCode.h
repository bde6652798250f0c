#pragma once

#include <QString>

class Database;

// Which rows of the table form the group whose largest code is continued.
enum class CodeGrouping {
    None,        // the whole table
    Category,    // goods or partners of a category: LB starting with the group value
    Parent,      // children of a tree node: FL equal to the group value ("*" for the top)
    PartnerKind, // top-level partner categories of a kind: LX equal to the group value
};

// The code to propose for a row just appended to a grid, or an empty text when none can be proposed
// (the largest code is not a number, or the proposal is taken already). `lastGridCode` is the code of
// the grid's last row before the append, so rows appended but not saved yet count as taken. An empty
// group starts at `defaultTail` after the group value.
QString nextCode(Database &db, const QString &lastGridCode, const QString &group, const QString &defaultTail,
                 const QString &table, CodeGrouping grouping);

// `digits` plus one, keeping its width ("0099" -> "0100", "99" -> "100"); empty when `digits` is not
// a plain decimal number. Works on the text, so codes of any length are safe.
QString incrementedDigits(const QString &digits);
