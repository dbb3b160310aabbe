#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

class HtmlWriter;
class QDate;

// An SVG bar chart written into a page. Readable without colour and on paper: every bar
// carries its value as text, the axis its scale, and the shades differ in lightness;
// for screen readers the chart has a title and a description, and each bar a title with
// its label and value.
class BarChart {
public:
    enum class Shade { Weekday, Saturday, Sunday };

    // A day's shade: Saturdays and Sundays apart from the other days.
    static Shade shadeOf(const QDate& day);
    // The style sheet's class of a shade ("semana", "sab", "dom"), for the bars and for
    // whatever else on the page shades a day as they do.
    static QStringView shadeClass(Shade shade);

    struct Bar {
        QString label; // under the bar (columns) or beside it (rows)
        qint64 value = 0;
        Shade shade = Shade::Weekday;
        QString detail; // the bar's title; empty: "label: value"
    };

    // caption: shown above the chart; empty: none.
    BarChart(QString title, QString description, std::vector<Bar> bars, QString caption = QString());

    // Upright bars side by side, labels beneath, for the days of a month; a legend of the
    // shades when any bar is a Saturday or Sunday.
    void writeColumns(HtmlWriter& page) const;

    // Bars lying beside their labels, one per line, for names. A label longer than fits
    // is shortened with "…" in the drawing; its title keeps the whole text.
    void writeRows(HtmlWriter& page) const;

    // The bars as the parts of one whole, side by side in one bar, each as wide as its
    // share, for a split such as the visits' shifts: the parts' shades (not the bars'
    // Shade) differ in lightness, a part wide enough carries its share as text, and a
    // legend beneath names every part in the bar's order with its share and count.
    // Bars of no value are left out; each part's title is "label: share (count)".
    void writeSplit(HtmlWriter& page) const;

private:
    void writeOpening(HtmlWriter& page, int width, int height, QStringView figureClass = u"grafico") const;
    void writeBarTitle(HtmlWriter& page, const Bar& bar) const;
    qint64 scaleTop(qint64* step) const;

    QString title_;
    QString description_;
    std::vector<Bar> bars_;
    QString caption_;
};
