#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Builds one page of the report server as text. Markup comes only from this program
// (raw); everything else goes through text(), so a name from an uploaded file can never
// become markup. What the pages write with it is also well-formed XML: every element
// closed, every attribute quoted, no named entities, so tests can read a page with an
// XML reader.
//
// Every page shares one look: the same head, the same style sheet (one <style> element,
// no style attributes, no script), the same top bar. Nothing a page holds loads anything
// from anywhere: it works on an intranet with no internet.
class HtmlWriter {
public:
    // expectedSize: the length in characters as far as known (the style sheet is some
    // 4,000), to allocate once.
    explicit HtmlWriter(qsizetype expectedSize = 16 * 1024);

    // Writes the doctype, the head with the title (escaped) and the style sheet, opens
    // the body and writes the top bar. links: markup of the bar's links (may be empty).
    void beginPage(QStringView title, QStringView links = {});

    // Closes what beginPage opened.
    void endPage();

    // Markup of this program, written as it is.
    HtmlWriter& raw(QStringView markup);

    // Text from anywhere, as character data or as an attribute value between double
    // quotes: & < > " ' become character references, and the characters ShownText
    // replaces (controls, bidirectional overrides) become U+FFFD, visible as "�".
    HtmlWriter& text(QStringView text);

    // text as text() writes it, for markup assembled before the page.
    static QString escaped(QStringView text);

    // A whole number as BrazilianText::number writes it.
    HtmlWriter& number(qint64 value);

    // The page as UTF-8.
    QByteArray toUtf8() const;

    // The style sheet every page carries, exactly as it stands in the <style> element.
    static const QString& styleSheet();

private:
    QString page_;
};
