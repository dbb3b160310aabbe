#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Reading the report page's DOM as Chromium serializes it.
namespace ReportDom {

// The heading's totals, label to value as shown ("Visitas" -> "1.234").
QMap<QString, QString> totals(const QByteArray& dom);

// The cells of the first grid row headed by the professional's name: one text per day
// of the month ("" where there were no visits), then the professional's total.
// Empty when no row has that name.
QStringList gridRow(const QByteArray& dom, const QString& professional);

// Every address the served page names: attributes that load or link (src, href, ...),
// and url() and @import in its style sheets. The page is well-formed XML; an entry
// "(not well-formed: ...)" says where it is not.
QStringList references(const QByteArray& html);

} // namespace ReportDom
