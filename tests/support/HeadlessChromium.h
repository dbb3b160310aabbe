#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Debian's Chromium, headless, for looking at pages as a browser shows them. Every run
// starts a fresh browser with its own profile folder. The browser resolves no host
// name (only 127.0.0.1 is reachable), so neither the page nor Chromium's own services
// send anything off the machine.
class HeadlessChromium {
public:
    static QString program() { return QStringLiteral("/usr/bin/chromium"); }

    // Raises std::runtime_error when no profile folder can be made.
    HeadlessChromium();

    // The page's DOM after loading, serialized as HTML. Raises std::runtime_error when
    // the browser fails or does not end within its time limit.
    QByteArray dumpDom(const QString& address);
    void screenshot(const QString& address, const QString& pngPath, QSize window = QSize(1400, 1000));
    // Prints without the browser's own header and footer, unless asked for them as a
    // person printing from the browser gets them.
    void printToPdf(const QString& address, const QString& pdfPath, bool browserHeaderAndFooter = false);

    // The addresses that the page loaded in the last run (the page itself included), in
    // the order requested; requests of the browser's own services are left out.
    const QStringList& pageRequests() const noexcept { return pageRequests_; }

private:
    QByteArray run(const QStringList& args, const QString& address);

    QTemporaryDir folder_;
    int runs_ = 0;
    QStringList pageRequests_;
};
