#include "support/PageTree.h"

#include <QXmlStreamReader>

bool PageTree::Element::hasClass(const QString& className) const
{
    return attribute(QStringLiteral("class")).split(u' ', Qt::SkipEmptyParts).contains(className);
}

void PageTree::Element::appendText(QString* out) const
{
    for (const Node& node : nodes_) {
        if (node.element)
            node.element->appendText(out);
        else
            out->append(node.text);
    }
}

QString PageTree::Element::text() const
{
    QString out;
    appendText(&out);
    return out;
}

QString PageTree::Element::simpleText() const
{
    return text().simplified();
}

std::vector<const PageTree::Element*> PageTree::Element::children(const QString& elementName) const
{
    std::vector<const Element*> found;
    for (const Node& node : nodes_) {
        if (node.element && (elementName.isEmpty() || node.element->name == elementName))
            found.push_back(node.element.get());
    }
    return found;
}

std::vector<const PageTree::Element*>
PageTree::Element::descendants(const std::function<bool(const Element&)>& matches) const
{
    std::vector<const Element*> found;
    std::function<void(const Element&)> visit = [&](const Element& element) {
        for (const Node& node : element.nodes_) {
            if (!node.element)
                continue;
            if (matches(*node.element))
                found.push_back(node.element.get());
            visit(*node.element);
        }
    };
    visit(*this);
    return found;
}

std::vector<const PageTree::Element*> PageTree::Element::descendants(const QString& elementName) const
{
    return descendants([&](const Element& e) { return e.name == elementName; });
}

const PageTree::Element* PageTree::Element::first(const QString& elementName) const
{
    const std::vector<const Element*> found = descendants(elementName);
    return found.empty() ? nullptr : found.front();
}

PageTree::PageTree(const QByteArray& page) : root_(std::make_unique<Element>())
{
    // A synthetic holder above the document element, so that one loop builds all.
    Element holder;
    std::vector<Element*> open{&holder};
    QXmlStreamReader reader(page);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            auto element = std::make_unique<Element>();
            element->name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element->attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            element->parent = open.size() > 1 ? open.back() : nullptr;
            Element* added = element.get();
            open.back()->nodes_.push_back({QString(), std::move(element)});
            open.push_back(added);
        } else if (token == QXmlStreamReader::EndElement) {
            open.pop_back();
        } else if (token == QXmlStreamReader::Characters) {
            open.back()->nodes_.push_back({reader.text().toString(), nullptr});
        }
    }
    if (reader.hasError()) {
        error_ = QStringLiteral("line %1, column %2: %3")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(reader.errorString());
        return;
    }
    for (Element::Node& node : holder.nodes_) {
        if (node.element) {
            root_ = std::move(node.element);
            return;
        }
    }
    error_ = QStringLiteral("no document element");
}

const PageTree::Element* PageTree::byId(const QString& id) const
{
    const std::vector<const Element*> found =
        root_->descendants([&](const Element& e) { return e.attribute(QStringLiteral("id")) == id; });
    return found.empty() ? nullptr : found.front();
}

const PageTree::Element* PageTree::tableCaptioned(const QString& caption) const
{
    for (const Element* table : all(QStringLiteral("table"))) {
        const Element* found = table->first(QStringLiteral("caption"));
        if (found && found->simpleText() == caption)
            return table;
    }
    return nullptr;
}

QStringList PageTree::rowsOf(const Element* table)
{
    QStringList rows;
    if (!table)
        return rows;
    for (const Element* row : table->descendants(QStringLiteral("tr"))) {
        if (row->parent && row->parent->name == QStringLiteral("thead"))
            continue;
        QStringList cells;
        for (const Element* cell : row->descendants([](const Element& e) { return e.name == u"th" || e.name == u"td"; }))
            cells << cell->simpleText();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}
