#pragma once

#include <QString>

#include <memory>

class QByteArray;
class QStringEncoder;

// A code page by name that converts Unicode text to bytes the way the system's
// default conversion does: a character the code page cannot hold becomes "?".
class CodePage {
public:
    // The name of the system's ANSI code page, as SystemCodePage::ansiName() says it.
    static QString systemName();

    // An empty name selects systemName(). Names are those Qt's converters know
    // ("windows-1252", "ISO-8859-15", "UTF-8", ...).
    explicit CodePage(const QString& name);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    const QString& name() const noexcept { return name_; }
    // False when no converter knows the name; append() must not be called then.
    bool isValid() const noexcept;

    // Appends text, converted to this code page, to out. The text holds no U+0000.
    void append(QByteArray& out, QStringView text);

private:
    QString name_;
    std::unique_ptr<QStringEncoder> encoder_;
    // The system's code page that converts where Qt's encoder cannot (Windows); 0 where
    // Qt's encoder does.
    unsigned systemCodePage_ = 0;
};
