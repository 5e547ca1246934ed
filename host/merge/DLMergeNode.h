#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// One piece of a parsed template. Private to the merge library.
struct DLMergeNode
{
    enum Kind { Root, Text, Field, Section, InvertedSection };

    Kind kind = Root;
    QString text;            // Text: the literal; Field and sections: the key path as written
    QList<QString> path;     // key path components; empty for "." (the current item)
    QList<QByteArray> path8; // the same in UTF-8, for QObject properties
    bool raw = false;        // Field written with "&": never escaped
    std::vector<DLMergeNode> children;
};
