#include "TKLayoutConstraint.h"

#include "TKConstraintLayout.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<TKLayoutConstraint> TKLayoutConstraint::constraint(QWidget* item1, int attribute1, int relation,
                                                                   QWidget* item2, int attribute2, double multiplier,
                                                                   double constant, double priority)
{
    std::shared_ptr<TKLayoutConstraint> c(new TKLayoutConstraint);
    c->m_item1 = item1;
    c->m_attribute1 = attribute1;
    c->m_relation = relation < 0 ? LessThanOrEqual : (relation > 0 ? GreaterThanOrEqual : Equal);
    c->m_item2 = attribute2 == NotAnAttribute ? nullptr : item2;
    c->m_attribute2 = c->m_item2 ? attribute2 : NotAnAttribute;
    c->m_multiplier = multiplier;
    c->m_constant = constant;
    c->m_priority = std::clamp(priority, 1.0, PriorityRequired);
    return c;
}

void TKLayoutConstraint::setConstant(double constant)
{
    if (constant == m_constant)
        return;
    m_constant = constant;
    if (m_layout)
        m_layout->constantChanged(this);
}

void TKLayoutConstraint::setPriority(double priority)
{
    priority = std::clamp(priority, 1.0, PriorityRequired);
    if (priority == m_priority)
        return;
    if (m_layout && ((priority >= PriorityRequired) != (m_priority >= PriorityRequired)))
        return;
    m_priority = priority;
    if (m_layout)
        m_layout->priorityChanged(this);
}

void TKLayoutConstraint::setItemNames(const QString& first, const QString& second)
{
    m_name1 = first;
    m_name2 = second;
}

bool TKLayoutConstraint::isHorizontal(int attribute)
{
    switch (attribute) {
    case Left:
    case Right:
    case Leading:
    case Trailing:
    case Width:
    case CenterX:
        return true;
    default:
        return false;
    }
}

QString TKLayoutConstraint::attributeName(int attribute)
{
    switch (attribute) {
    case Left:
        return QStringLiteral("left");
    case Right:
        return QStringLiteral("right");
    case Top:
        return QStringLiteral("top");
    case Bottom:
        return QStringLiteral("bottom");
    case Leading:
        return QStringLiteral("leading");
    case Trailing:
        return QStringLiteral("trailing");
    case Width:
        return QStringLiteral("width");
    case Height:
        return QStringLiteral("height");
    case CenterX:
        return QStringLiteral("centerX");
    case CenterY:
        return QStringLiteral("centerY");
    default:
        return QStringLiteral("none");
    }
}

QString TKLayoutConstraint::itemName(QWidget* item, const QString& given) const
{
    if (!given.isEmpty())
        return given;
    if (!item)
        return QStringLiteral("(gone)");
    if (!item->objectName().isEmpty())
        return item->objectName();
    return QStringLiteral("%1(%2)")
        .arg(QString::fromLatin1(item->metaObject()->className()))
        .arg(quintptr(item), 0, 16);
}

QString TKLayoutConstraint::description() const
{
    static const char* relations[] = {"<=", "==", ">="};
    QString text = itemName(m_item1, m_name1) + QLatin1Char('.') + attributeName(m_attribute1) + QLatin1Char(' ')
        + QLatin1String(relations[m_relation + 1]) + QLatin1Char(' ');
    QString right;
    if (m_attribute2 != NotAnAttribute) {
        right = itemName(m_item2, m_name2) + QLatin1Char('.') + attributeName(m_attribute2);
        if (m_multiplier != 1.0)
            right += QStringLiteral(" * %1").arg(m_multiplier);
        if (m_constant > 0)
            right += QStringLiteral(" + %1").arg(m_constant);
        else if (m_constant < 0)
            right += QStringLiteral(" - %1").arg(-m_constant);
    } else {
        right = QString::number(m_constant);
    }
    text += right + QStringLiteral(" @%1").arg(m_priority);
    if (!m_identifier.isEmpty())
        text = m_identifier + QStringLiteral(": ") + text;
    return text;
}
