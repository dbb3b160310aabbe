#pragma once

#include "common/Settings.h"

#include <QString>

// The settings file: an INI file, by default the per-user one of the organisation
// "Ardenzo" and the application "Quorvel" (~/.config/Ardenzo/Quorvel.ini on Linux,
// %APPDATA%\Ardenzo\Quorvel.ini on Windows). Sections and keys: [conexao] Password;
// [ftp] Host, Username, Password, Port; [site] SiteBaseUrl, ReleaseNotesUrl,
// ContactLine; [relatorio] CodePage.
class SettingsSource {
public:
    // The per-user file.
    SettingsSource();
    explicit SettingsSource(QString path);

    const QString& path() const { return path_; }

    // Returns the settings in the file; a missing file or key gives an empty value
    // (the FTP port 21). Raises Failure, naming the file and never a value of a
    // password, when the file cannot be read or parsed, when a value holds an
    // unquoted comma, when Port is not a port number, and (on POSIX) when the file
    // holds a password but group or others may read or write it.
    Settings read() const;

private:
    QString path_;
};
