#pragma once

#include "app/Settings.h"

#include <QString>

// The settings file: an INI file, by default the per-user one of the organisation
// "Ardenzo" and the application "Quorvel" (~/.config/Ardenzo/Quorvel.ini on Linux,
// %APPDATA%\Ardenzo\Quorvel.ini on Windows). Sections and keys: [conexao] Password;
// [ftp] Host, Username, Password, Port, Tls, CertificatePins; [site] SiteBaseUrl,
// ReleaseNotesUrl, ContactLine; [relatorio] CodePage.
class SettingsSource {
public:
    // The per-user file.
    SettingsSource();
    explicit SettingsSource(QString path);

    const QString& path() const { return path_; }

    // Returns the settings in the file; a missing file or key gives an empty value
    // (the FTP port 21). Raises Failure, naming the file (and the key where one is
    // at fault) and never a value of a password, when the file cannot be read or
    // parsed, when it is not a regular file (a FIFO, a folder), when it is in UTF-16,
    // when a value is not valid UTF-8 or holds an unquoted comma, when Port is not a
    // port number, when Tls is neither "required" nor "off", when CertificatePins are
    // not one or two base64 SHA-256 digests, when SiteBaseUrl is not https:// (but on
    // this machine), and (on POSIX) when the file holds a password but group or
    // others have any permission bit on it.
    Settings read() const;

private:
    QString path_;
};
