#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

struct DLMergeNode;

// A merge template, parsed once and merged many times (DLMergeEngine).
// Syntax with the delimiters S and E ("<$" "$>" by default, "{{" "}}" for reports):
//   S key.path E        the value at the dotted key path, empty when it resolves to nothing
//   S #key.path E ... S /key.path E   section: shown for a true value, once per item of a list
//   S ^key.path E ... S /key.path E   inverted section: shown when the value is empty or false
//   S & key.path E      the value, never escaped (see setEscapesHTML)
//   S ! comment E       left out
// Copies share the parsed form; a copy is cheap.
class DLMergeTemplate
{
public:
    DLMergeTemplate();
    ~DLMergeTemplate();
    DLMergeTemplate(const DLMergeTemplate&);
    DLMergeTemplate& operator=(const DLMergeTemplate&);

    // Takes effect at the next parse; both must be non-empty.
    void setDelimiters(const QString& start, const QString& end);
    QString startDelimiter() const;
    QString endDelimiter() const;

    // Off by default: messages are plain text. An HTML page turns it on so that values
    // from the database cannot add markup or scripts; "&" fields stay as they are.
    void setEscapesHTML(bool escapes);
    bool escapesHTML() const;

    // Throws DLMergeError naming the position (offset, line:column) of the fault;
    // the template then keeps no parsed form.
    void parse(const QString& text);
    bool isParsed() const;
    QString templateString() const;
    // The key paths of its fields and sections as parsed, each as its components (none for
    // "."), in the order they are written; empty before a parse.
    QList<QStringList> keyPaths() const;

private:
    friend class DLMergeEngine;
    QString m_start;
    QString m_end;
    QString m_text;
    bool m_escapesHTML = false;
    std::shared_ptr<const DLMergeNode> m_root;
};
