#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class TKConstraintLayout;

// item1.attribute1  relation  item2.attribute2 * multiplier + constant  @ priority.
// Vertical constants grow downwards. Without a second item (attribute 0) the right side
// is the constant alone.
class TKLayoutConstraint
{
public:
    enum Attribute {
        NotAnAttribute = 0,
        Left = 1,
        Right = 2,
        Top = 3,
        Bottom = 4,
        Leading = 5,
        Trailing = 6,
        Width = 7,
        Height = 8,
        CenterX = 9,
        CenterY = 10,
    };
    enum Relation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

    static constexpr double PriorityRequired = 1000.0;
    static constexpr double PriorityDefaultHigh = 750.0;
    static constexpr double PriorityDefaultLow = 250.0;

    static std::shared_ptr<TKLayoutConstraint> constraint(QWidget* item1, int attribute1, int relation, QWidget* item2,
                                                          int attribute2, double multiplier, double constant,
                                                          double priority = PriorityRequired);

    QWidget* firstItem() const { return m_item1; }
    int firstAttribute() const { return m_attribute1; }
    int relation() const { return m_relation; }
    QWidget* secondItem() const { return m_item2; }
    int secondAttribute() const { return m_attribute2; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    // On an installed constraint the layout updates its solution incrementally.
    void setConstant(double constant);

    double priority() const { return m_priority; }
    // Changing between required and optional after installation is not allowed
    // (as with the platform's constraints); other changes reinstall the constraint.
    void setPriority(double priority);

    // A name for messages; defaults to the items' object names.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    // Names used in descriptions for items without an object name (set by visual formats).
    void setItemNames(const QString& first, const QString& second);

    // "m.left == superview.left + 20 @1000"
    QString description() const;

    bool isActive() const { return m_layout != nullptr; }
    TKConstraintLayout* layout() const { return m_layout; }

    static bool isHorizontal(int attribute);
    static QString attributeName(int attribute);

private:
    friend class TKConstraintLayout;
    TKLayoutConstraint() = default;

    QString itemName(QWidget* item, const QString& given) const;

    QPointer<QWidget> m_item1;
    int m_attribute1 = NotAnAttribute;
    int m_relation = Equal;
    QPointer<QWidget> m_item2;
    int m_attribute2 = NotAnAttribute;
    double m_multiplier = 1.0;
    double m_constant = 0.0;
    double m_priority = PriorityRequired;
    QString m_identifier;
    QString m_name1;
    QString m_name2;

    TKConstraintLayout* m_layout = nullptr;
};

using TKLayoutConstraintPtr = std::shared_ptr<TKLayoutConstraint>;
