#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class HtmlWriter;

// A whole split into its parts, as one SVG bar written into a page: the parts side by
// side, each as wide as its share. Readable without colour and on paper, as BarChart's
// charts are: the shades differ in lightness, a part wide enough carries its share as
// text, and a legend beneath names every part in the bar's order with its share and
// count; for screen readers the drawing has a title and a description, and each part a
// title with its label, share and count.
class SplitBar {
public:
    struct Part {
        QString label;
        qint64 value = 0;
    };

    // parts: in the order drawn, left to right; those of no value are left out.
    SplitBar(QString title, QString description, std::vector<Part> parts);

    void write(HtmlWriter& page) const;

private:
    QString title_;
    QString description_;
    std::vector<Part> parts_;
    qint64 total_ = 0;
};
