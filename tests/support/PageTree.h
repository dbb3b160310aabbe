#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A page of the report server read back as XML (the pages are well-formed on purpose),
// for tests to look into as a browser would: elements, attributes and text. Reading
// fails loudly: a page that is not well-formed leaves error() set and no elements.
class PageTree {
public:
    class Element {
    public:
        QString name; // local name, as written
        QHash<QString, QString> attributes;
        const Element* parent = nullptr;

        QString attribute(const QString& key) const { return attributes.value(key); }
        bool hasClass(const QString& className) const;

        // All text below this element in document order, blanks kept.
        QString text() const;
        // text() with runs of blanks made one space and ends trimmed.
        QString simpleText() const;

        std::vector<const Element*> children(const QString& elementName = QString()) const;
        // Every element below this one (not itself) in document order that matches.
        std::vector<const Element*> descendants(const std::function<bool(const Element&)>& matches) const;
        std::vector<const Element*> descendants(const QString& elementName) const;
        // The first descendant with that name, or nullptr.
        const Element* first(const QString& elementName) const;

    private:
        friend class PageTree;
        struct Node {
            QString text;                     // when element is null
            std::unique_ptr<Element> element; // or an element
        };
        std::vector<Node> nodes_;
        void appendText(QString* out) const;
    };

    explicit PageTree(const QByteArray& page);

    // Empty when the page was read whole.
    const QString& error() const { return error_; }
    // The document element (html); an empty element when reading failed.
    const Element& root() const { return *root_; }

    // Shorthands over root().
    std::vector<const Element*> all(const QString& elementName) const { return root_->descendants(elementName); }
    const Element* byId(const QString& id) const;
    // The table whose caption reads caption; null when there is none.
    const Element* tableCaptioned(const QString& caption) const;
    // A table's body and foot rows (null: none), each as its cells' texts joined by " | ".
    static QStringList rowsOf(const Element* table);

private:
    std::unique_ptr<Element> root_;
    QString error_;
};
