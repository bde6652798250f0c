#pragma once

#include <QString>
#include <QStringList>

// A settings file in the classic INI layout, stored in GBK (code page 936) because other tools and
// older installations read the same files. Sections and keys ignore letter case; section and key order
// is kept; values are stored exactly as given (trimmed, nothing escaped). Every read looks at the file
// as it is now and every write replaces the file at once, so Depotrix and Beaconry can share one file.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // The default when the value is missing or not a whole number.
    int readInteger(const QString &section, const QString &key, int defaultValue = 0) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue = false) const;

    // Throw std::runtime_error when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    QStringList readLines() const;
    void writeLines(const QStringList &lines);

    QString m_path;
};
