#include "TKVisualFormat.h"

namespace {

struct Predicate
{
    int relation = TKLayoutConstraint::Equal;
    double constant = 0.0;
    QString viewName; // set when the object of the predicate is a view
    double priority = TKLayoutConstraint::PriorityRequired;
};

class Parser
{
public:
    Parser(const QString& format, const QVariantMap& metrics, const QHash<QString, QWidget*>& views, QWidget* superview)
        : m_text(format)
        , m_metrics(metrics)
        , m_views(views)
        , m_superview(superview)
    { }

    QList<TKLayoutConstraintPtr> parse()
    {
        skipSpaces();
        if (m_text.mid(m_pos, 2) == QLatin1String("H:")) {
            m_pos += 2;
        } else if (m_text.mid(m_pos, 2) == QLatin1String("V:")) {
            m_vertical = true;
            m_pos += 2;
        }
        const int leading = m_vertical ? TKLayoutConstraint::Top : TKLayoutConstraint::Leading;
        const int trailing = m_vertical ? TKLayoutConstraint::Bottom : TKLayoutConstraint::Trailing;

        skipSpaces();
        bool startsAtSuperview = false;
        QList<Predicate> pending;
        if (peek() == QLatin1Char('|')) {
            ++m_pos;
            startsAtSuperview = true;
            pending = connection(true);
        }
        QWidget* previous = nullptr;
        QString previousName;
        for (;;) {
            skipSpaces();
            if (peek() != QLatin1Char('['))
                fail(QStringLiteral("a view in brackets"));
            const QString name = view();
            QWidget* current = m_views.value(name);
            if (previous) {
                for (const Predicate& p : pending)
                    add(current, leading, p.relation, previous, trailing, p.constant, p.priority, name, previousName);
            } else if (startsAtSuperview) {
                for (const Predicate& p : pending)
                    add(current, leading, p.relation, superview(), leading, p.constant, p.priority, name,
                        QStringLiteral("|"));
            }
            previous = current;
            previousName = name;
            skipSpaces();
            if (atEnd())
                break;
            const int before = m_pos;
            pending = connection(false);
            skipSpaces();
            if (peek() == QLatin1Char('|')) {
                ++m_pos;
                if (pending.isEmpty() && m_text.at(before) == QLatin1Char('-'))
                    pending = {Predicate{TKLayoutConstraint::Equal, TKVisualFormat::StandardSuperviewSpacing, {}}};
                for (const Predicate& p : pending)
                    add(superview(), trailing, p.relation, previous, trailing, p.constant, p.priority,
                        QStringLiteral("|"), previousName);
                skipSpaces();
                if (!atEnd())
                    fail(QStringLiteral("the end after the closing \"|\""));
                break;
            }
            if (atEnd())
                fail(QStringLiteral("a view or \"|\""));
        }
        return m_result;
    }

private:
    [[noreturn]] void fail(const QString& expected)
    {
        throw TKVisualFormatError(QStringLiteral("Unable to parse the visual format \"%1\": expected %2 at position %3")
                                      .arg(m_text, expected)
                                      .arg(m_pos));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipSpaces()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    QWidget* superview()
    {
        if (m_superview)
            return m_superview;
        for (QWidget* v : std::as_const(m_views))
            if (v && v->parentWidget())
                return m_superview = v->parentWidget();
        fail(QStringLiteral("views inside a superview"));
    }

    QString identifier()
    {
        const int start = m_pos;
        if (!atEnd() && (peek().isLetter() || peek() == QLatin1Char('_'))) {
            ++m_pos;
            while (!atEnd() && (peek().isLetterOrNumber() || peek() == QLatin1Char('_')))
                ++m_pos;
        }
        if (m_pos == start)
            fail(QStringLiteral("a name"));
        return m_text.mid(start, m_pos - start);
    }

    bool numberAhead() const
    {
        const QChar c = peek();
        return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+');
    }

    double number()
    {
        const int start = m_pos;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++m_pos;
        while (!atEnd() && (peek().isDigit() || peek() == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok) {
            m_pos = start;
            fail(QStringLiteral("a number"));
        }
        return value;
    }

    double metricOrNumber()
    {
        if (numberAhead())
            return number();
        const int start = m_pos;
        const QString name = identifier();
        if (!m_metrics.contains(name)) {
            m_pos = start;
            fail(QStringLiteral("a number or a metric name (\"%1\" is not among the metrics)").arg(name));
        }
        bool ok = false;
        const double value = m_metrics.value(name).toDouble(&ok);
        if (!ok) {
            m_pos = start;
            fail(QStringLiteral("a numeric metric \"%1\"").arg(name));
        }
        return value;
    }

    Predicate predicate(bool allowViews)
    {
        Predicate p;
        skipSpaces();
        const QString op = m_text.mid(m_pos, 2);
        if (op == QLatin1String("==")) {
            m_pos += 2;
        } else if (op == QLatin1String("<=")) {
            p.relation = TKLayoutConstraint::LessThanOrEqual;
            m_pos += 2;
        } else if (op == QLatin1String(">=")) {
            p.relation = TKLayoutConstraint::GreaterThanOrEqual;
            m_pos += 2;
        }
        skipSpaces();
        if (!numberAhead() && allowViews) {
            const int start = m_pos;
            const QString name = identifier();
            if (m_metrics.contains(name)) {
                m_pos = start;
                p.constant = metricOrNumber();
            } else if (m_views.contains(name)) {
                p.viewName = name;
            } else {
                m_pos = start;
                fail(QStringLiteral("a number, a metric or a view name (\"%1\" is neither)").arg(name));
            }
        } else {
            p.constant = metricOrNumber();
        }
        skipSpaces();
        if (peek() == QLatin1Char('@')) {
            ++m_pos;
            skipSpaces();
            p.priority = std::clamp(metricOrNumber(), 1.0, TKLayoutConstraint::PriorityRequired);
        }
        return p;
    }

    QList<Predicate> predicateList(bool allowViews)
    {
        QList<Predicate> list;
        if (peek() != QLatin1Char('(')) {
            // A simple predicate: a number or a metric alone.
            Predicate p;
            p.constant = metricOrNumber();
            list << p;
            return list;
        }
        ++m_pos;
        for (;;) {
            list << predicate(allowViews);
            skipSpaces();
            if (peek() == QLatin1Char(',')) {
                ++m_pos;
                continue;
            }
            if (peek() == QLatin1Char(')')) {
                ++m_pos;
                return list;
            }
            fail(QStringLiteral("\",\" or \")\""));
        }
    }

    // After a view or the leading "|": flush (no "-"), standard "-", or "-pred-".
    QList<Predicate> connection(bool fromSuperview)
    {
        skipSpaces();
        if (peek() != QLatin1Char('-')) {
            return {Predicate{TKLayoutConstraint::Equal, 0.0, {}}};
        }
        ++m_pos;
        skipSpaces();
        if (peek() == QLatin1Char('[') || peek() == QLatin1Char('|')) {
            if (peek() == QLatin1Char('|'))
                return {}; // the caller adds the superview spacing
            return {
                Predicate{TKLayoutConstraint::Equal,
                          fromSuperview ? TKVisualFormat::StandardSuperviewSpacing : TKVisualFormat::StandardSpacing,
                          {}}};
        }
        QList<Predicate> list = predicateList(false);
        skipSpaces();
        if (peek() != QLatin1Char('-'))
            fail(QStringLiteral("\"-\" after the spacing"));
        ++m_pos;
        return list;
    }

    QString view()
    {
        ++m_pos; // '['
        skipSpaces();
        const int nameStart = m_pos;
        QString name = identifier();
        if (!m_views.value(name)) {
            m_pos = nameStart;
            fail(QStringLiteral("a view name among the views (\"%1\" is not)").arg(name));
        }
        skipSpaces();
        if (peek() == QLatin1Char('(')) {
            const int size = m_vertical ? TKLayoutConstraint::Height : TKLayoutConstraint::Width;
            for (const Predicate& p : predicateList(true)) {
                if (p.viewName.isEmpty())
                    add(m_views.value(name), size, p.relation, nullptr, TKLayoutConstraint::NotAnAttribute, p.constant,
                        p.priority, name, QString());
                else
                    add(m_views.value(name), size, p.relation, m_views.value(p.viewName), size, 0.0, p.priority, name,
                        p.viewName);
            }
        }
        skipSpaces();
        if (peek() != QLatin1Char(']'))
            fail(QStringLiteral("\"]\""));
        ++m_pos;
        return name;
    }

    void add(QWidget* item1, int attribute1, int relation, QWidget* item2, int attribute2, double constant,
             double priority, const QString& name1, const QString& name2)
    {
        auto c
            = TKLayoutConstraint::constraint(item1, attribute1, relation, item2, attribute2, 1.0, constant, priority);
        c->setItemNames(name1, name2);
        m_result << c;
    }

    QString m_text;
    const QVariantMap& m_metrics;
    const QHash<QString, QWidget*>& m_views;
    QWidget* m_superview;
    int m_pos = 0;
    bool m_vertical = false;
    QList<TKLayoutConstraintPtr> m_result;
};

} // namespace

QList<TKLayoutConstraintPtr> TKVisualFormat::constraints(const QString& format, const QVariantMap& metrics,
                                                         const QHash<QString, QWidget*>& views, QWidget* superview)
{
    return Parser(format, metrics, views, superview).parse();
}
