/*
 * Sets texts on actions, labels and line edits: a null pointer is skipped, and a null string is
 * replaced by an empty, non-null one before it reaches the widget.
 */
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>

// Setters that take a missing text as the empty one.
inline void krtSetTitle(QAction* item, const QString& title)
{
    if (item)
        item->setText(title.isNull() ? QString(QLatin1String("")) : title);
}

inline void krtSetStringValue(QLabel* field, const QString& value)
{
    if (field)
        field->setText(value.isNull() ? QString(QLatin1String("")) : value);
}

inline void krtSetStringValue(QLineEdit* field, const QString& value)
{
    if (field)
        field->setText(value.isNull() ? QString(QLatin1String("")) : value);
}
