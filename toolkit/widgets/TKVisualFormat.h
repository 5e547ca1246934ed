#pragma once

#include "TKLayoutConstraint.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <stdexcept>

// Raised for a visual format string that does not parse; the text names the position.
class TKVisualFormatError : public std::runtime_error
{
public:
    explicit TKVisualFormatError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The small constraint language: "H:|-(20)-[a]-[b(>=50)]-(metric)-|", "V:|[view]|".
// Orientation "H:" (default) or "V:"; "|" is the superview; "-" alone is the standard
// spacing (8 between views, 20 to the superview); "-(pred,...)-" or "-n-" gives the
// spacing; adjacent views or edges without "-" are flush. Predicates are
// [relation](number|metric|view)[@priority] with relations ==, <=, >=.
class TKVisualFormat
{
public:
    static constexpr double StandardSpacing = 8.0;
    static constexpr double StandardSuperviewSpacing = 20.0;

    // Views are looked up by name; metrics map names to numbers. The superview is given,
    // or else the parent widget of the first view.
    static QList<TKLayoutConstraintPtr> constraints(const QString& format, const QVariantMap& metrics,
                                                    const QHash<QString, QWidget*>& views,
                                                    QWidget* superview = nullptr);
};
