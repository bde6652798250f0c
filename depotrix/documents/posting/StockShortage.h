#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

// A line a posting refuses, told as a message about that line alone would tell it ("当前行...").
struct RefusedLine {
    int lineNumber; // XH; 0: the header's goods
    QString reason;
};

// The lines a posting refuses, every one of them found in one pass: moves that would leave a stock
// row below zero while negative stock is not allowed, or what a kind's own check refuses. what() is
// the message shown after "<操作>失败！原因：": one line's reason as it stands; several, one line each
// in line order with "当前行" naming the line ("第3行"). `advice`, when given, closes the message once
// after a blank line. lineNumber() is the first line refused, the one to make current.
class StockShortage : public std::runtime_error {
public:
    StockShortage(const QString &reason, int lineNumber) : StockShortage(QList<RefusedLine>{{lineNumber, reason}}) {}
    explicit StockShortage(QList<RefusedLine> lines, QString advice = {});

    int lineNumber() const { return m_lines.first().lineNumber; }
    const QList<RefusedLine> &refusedLines() const { return m_lines; }
    const QString &advice() const { return m_advice; }

private:
    QList<RefusedLine> m_lines;
    QString m_advice;
};
