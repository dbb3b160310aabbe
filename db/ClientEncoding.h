#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// Decodes text received from the server in a PostgreSQL client encoding.
class ClientEncoding {
public:
    // Raises Failure for an encoding the program cannot decode.
    explicit ClientEncoding(const QByteArray& pgName);

    const QByteArray& pgName() const { return pgName_; }
    QString decode(const char* bytes, qsizetype length) const;

    // The codec name for a PostgreSQL encoding name; empty when unknown.
    static QByteArray codecFor(const QByteArray& pgName);

private:
    QByteArray pgName_;
    QByteArray codec_;
    // Opening a converter costs more than most of the texts it decodes.
    mutable QStringDecoder decoder_;
    // The system's code page that decodes when Qt has no converter (Windows); 0 if none.
    unsigned systemCodePage_ = 0;
};

// Removes blanks, line breaks and other control characters from both ends.
QString trimControls(const QString& text);
