#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The text of a PDF as pdftotext reads it, made comparable: the CJK fonts share one glyph between an
// ideograph and its radical, and the PDF's text layer names the glyph by its lowest code point, so
// "一" comes back as "⼀" and "页" as "⻚". Compatibility normalisation maps the Kangxi radicals back;
// the supplement radicals our texts meet are mapped by hand. Expected texts go through the same fold.
inline QString foldedPdfText(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC)
        .replace(QStringLiteral("⻚"), QStringLiteral("页"))
        .replace(QStringLiteral("⻆"), QStringLiteral("角"));
}

inline QString pdfText(const QString &pdf, const QStringList &options = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), QStringList(options) << pdf << QStringLiteral("-"));
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return foldedPdfText(QString::fromUtf8(process.readAllStandardOutput()));
}
