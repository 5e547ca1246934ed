/*
 * Compiles a qualifier text into an SQL condition, the joins it needs and the values for its
 * placeholders, and converts single values to and from their stored form. The text is first cut
 * into tokens; a recursive descent from OR down to single comparisons then writes SQL directly,
 * without building a tree. Values never enter the SQL text: each becomes a "?" and joins a list
 * whose order must match the placeholders. Comparisons reach related entities through shared
 * joins, BEGINSWITH through nested subqueries. A text that cannot be compiled ends in a
 * DLQualifierError.
 */
#include "DLQualifier.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdio>

#include "DLException.h"
#include "DLPObject.h"
#include "DLStoreSchema.h"

namespace {

// Words such as AND, IN or LIKE have no kind of their own: they arrive as Ident, and the parser
// tells them apart by their text, ignoring case.
enum class Tok { End, Ident, Number, String, Variable, Op, LParen, RParen, LBrace, RBrace, Comma, Modifier };

// The text is what the parser needs, not always what was written: strings come without quotes and
// escapes, variables without "$", modifiers without brackets and in lower case. The position is
// the offset of the token's first character, for messages.
struct Token
{
    Tok kind = Tok::End;
    QString text;
    int position = 0;
};

// Writes a moment in UTC with milliseconds: 10:00 at +02:00 on 1 March 2024 becomes
// 2024-03-01T08:00:00.000Z. For years of four digits the width is fixed, so text order is also
// time order.
QString isoDateTime(const QDateTime& dt)
{
    const QDateTime utc = dt.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Digits by hand: a note is written per message, and a format string goes through the locale.
    if (!utc.isValid() || date.year() < 1000 || date.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    // The check above limits the year to four digits, so the result has 24 characters and fits
    // with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(), date.month(), date.day(),
                  time.hour(), time.minute(), time.second(), time.msec());
    return QString::fromLatin1(text);
}

// Deeper nesting than this is refused: the parser recurses once per level.
constexpr int kMaximumDepth = 200;

// Serves one compilation: position, joins and values pile up in the members and are not reset, so
// run() is called once. The entity and the bindings are held by reference and must outlive the
// object; the text is copied.
class Compiler
{
public:
    Compiler(const DLStoreEntity& entity, const QString& text, const QVariantMap& bindings)
        : m_entity(entity)
        , m_text(text)
        , m_bindings(bindings)
        ,
        // Messages quote the start of a long qualifier; the position tells the rest.
        m_shown(text.size() > 80 ? text.left(80) + QChar(0x2026) : text)
    {
        // Runs in the constructor's body because a failure here quotes m_shown, which has to be
        // set by then. The constructor itself can therefore throw.
        tokenize();
    }

    DLCompiledQualifier run()
    {
        DLCompiledQualifier out;
        if (m_tokens.size() == 1) // only End: an empty qualifier
            return out;
        out.where = parseOr();
        // parseOr() stops at the first token it cannot use. In "a = 1 b = 2" that is b at position
        // 6; without this check the rest would be silently ignored.
        if (peek().kind != Tok::End)
            fail(peek().position, QStringLiteral("unexpected '%1'").arg(peek().text));
        // The joins stand in the order resolve() found them, so each follows the one whose alias
        // it refers to.
        out.joins = m_joins.join(QLatin1Char(' '));
        out.values = m_values;
        return out;
    }

private:
    // Being noreturn, it may stand at the end of a function that must give a value, as in
    // parseValue().
    [[noreturn]] void fail(int position, const QString& what) const
    {
        throw DLQualifierError(
            QStringLiteral("Qualifier \"%1\" does not parse at position %2: %3.").arg(m_shown).arg(position).arg(what));
    }

    void tokenize()
    {
        int i = 0;
        const int n = m_text.size();
        while (i < n) {
            const QChar c = m_text.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            t.position = i;
            if (c.isLetter() || c == QLatin1Char('_')) {
                int j = i;
                // A dot belongs to the word only when a letter or underscore follows, so
                // "person.name" is a single token holding a whole key path, while the dot in
                // "name." is left over and refused as an unexpected character.
                while (j < n
                       && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == QLatin1Char('_')
                           || (m_text.at(j) == QLatin1Char('.') && j + 1 < n
                               && (m_text.at(j + 1).isLetter() || m_text.at(j + 1) == QLatin1Char('_')))))
                    ++j;
                t.kind = Tok::Ident;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else if (c.isDigit()
                       || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n
                           && m_text.at(i + 1).isDigit())) {
                // There is no arithmetic, so a minus directly before a digit is a sign. Digits and
                // dots are collected without judging them: "1.2.3" becomes one Number, which
                // parseValue() then refuses as a whole.
                int j = i + 1;
                while (j < n && (m_text.at(j).isDigit() || m_text.at(j) == QLatin1Char('.')))
                    ++j;
                t.kind = Tok::Number;
                t.text = m_text.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                QString s;
                int j = i + 1;
                bool closed = false;
                while (j < n) {
                    const QChar d = m_text.at(j);
                    // A backslash stands for whatever character follows it: 'it\'s' gives it's,
                    // and \n gives a plain n, not a line break. As the last character of the text
                    // it has nothing to escape, and the string then counts as not closed.
                    if (d == QLatin1Char('\\') && j + 1 < n) {
                        s += m_text.at(j + 1);
                        j += 2;
                        continue;
                    }
                    if (d == c) {
                        closed = true;
                        ++j;
                        break;
                    }
                    s += d;
                    ++j;
                }
                if (!closed)
                    fail(i, QStringLiteral("the string is not closed"));
                t.kind = Tok::String;
                t.text = s;
                i = j;
            } else if (c == QLatin1Char('$')) {
                int j = i + 1;
                while (j < n && (m_text.at(j).isLetterOrNumber() || m_text.at(j) == QLatin1Char('_')))
                    ++j;
                if (j == i + 1)
                    fail(i, QStringLiteral("'$' without a variable name"));
                t.kind = Tok::Variable;
                t.text = m_text.mid(i + 1, j - i - 1);
                i = j;
            } else if (c == QLatin1Char('[')) {
                const int j = m_text.indexOf(QLatin1Char(']'), i);
                if (j < 0)
                    fail(i, QStringLiteral("'[' without ']'"));
                t.kind = Tok::Modifier;
                t.text = m_text.mid(i + 1, j - i - 1).toLower();
                i = j + 1;
            } else {
                // The order matters, as the first match wins: operators of two characters come
                // before those of one. With "<" ahead of "<=", the text "a <= 5" would be read as
                // "<" followed by "=".
                static const QStringList ops{QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<>"),
                                             QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("=<"),
                                             QStringLiteral("=>"), QStringLiteral("&&"), QStringLiteral("||"),
                                             QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                             QStringLiteral("!")};
                bool matched = false;
                for (const QString& op : ops) {
                    if (m_text.mid(i, op.size()) == op) {
                        t.kind = Tok::Op;
                        t.text = op;
                        i += op.size();
                        matched = true;
                        break;
                    }
                }
                if (!matched) {
                    switch (c.unicode()) {
                    case '(':
                        t.kind = Tok::LParen;
                        break;
                    case ')':
                        t.kind = Tok::RParen;
                        break;
                    case '{':
                        t.kind = Tok::LBrace;
                        break;
                    case '}':
                        t.kind = Tok::RBrace;
                        break;
                    case ',':
                        t.kind = Tok::Comma;
                        break;
                    default:
                        fail(i, QStringLiteral("unexpected character '%1'").arg(c));
                    }
                    t.text = c;
                    ++i;
                }
            }
            m_tokens << t;
        }
        // The closing End token lets peek() look ahead without a bounds check. Its text appears in
        // messages such as "unexpected 'end of text'".
        Token end;
        end.position = n;
        end.text = QStringLiteral("end of text");
        m_tokens << end;
    }

    const Token& peek() const { return m_tokens.at(m_pos); }
    // Returns a copy and moves on unconditionally. Taking End would leave m_pos behind the list,
    // so code that may take it has to throw before it peeks again; parseValue() and
    // parseComparison() do.
    Token take() { return m_tokens.at(m_pos++); }

    // Only an Ident can be a word of the grammar; the quoted string 'and' remains a value.
    bool isWord(const Token& t, const char* word) const
    {
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Moves on only when it matches, so callers can try one word after another at the same
    // position.
    bool acceptWord(const char* word, const char* symbol = nullptr)
    {
        const Token& t = peek();
        if (isWord(t, word) || (symbol && t.kind == Tok::Op && t.text == QLatin1String(symbol))) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // OR binds weakest, then AND, then NOT, because each level asks the next for its parts. With
    // columns named like their keys, "a = 1 OR b = 2 AND c = 3" gives (t0.a = ? OR (t0.b = ? AND
    // t0.c = ?)). Long chains are read in a loop and cost no recursion.
    QString parseOr()
    {
        QStringList parts{parseAnd()};
        while (acceptWord("OR", "||"))
            parts << parseAnd();
        // Several parts are put in parentheses here, so callers can place the result next to AND
        // or NOT as it is.
        return parts.size() == 1 ? parts.first()
                                 : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }

    QString parseAnd()
    {
        QStringList parts{parseNot()};
        while (acceptWord("AND", "&&"))
            parts << parseNot();
        return parts.size() == 1 ? parts.first()
                                 : QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }

    QString parseNot()
    {
        // A run of NOTs is read in one loop and wrapped once: an even run only turns
        // unknown into false, so the SQL grows with the input, not with its square.
        int nots = 0;
        while (acceptWord("NOT", "!"))
            ++nots;
        if (nots == 0)
            return parsePrimary();
        // A comparison with an empty key is unknown in SQL; under NOT it counts as false.
        const QString inner = parsePrimary();
        // For "NOT a = 1" and a row where a is empty, the comparison is NULL, COALESCE makes it
        // FALSE and NOT makes it TRUE, so the row matches. A bare NOT would leave NULL and lose
        // the row.
        return (nots % 2 ? QStringLiteral("NOT COALESCE(") : QStringLiteral("COALESCE(")) + inner
            + QStringLiteral(", FALSE)");
    }

    QString parsePrimary()
    {
        const Token t = peek();
        if (t.kind == Tok::LParen) {
            // Counts the levels open at the moment, not all parentheses: "(a = 1) AND (b = 2)"
            // never gets past 1. A failure does not restore the count, which is harmless as the
            // exception ends the compilation.
            if (++m_depth > kMaximumDepth)
                fail(t.position, QStringLiteral("more than %1 nested parentheses").arg(kMaximumDepth));
            take();
            QString inner = parseOr();
            if (peek().kind != Tok::RParen)
                fail(peek().position, QStringLiteral("')' expected"));
            take();
            --m_depth;
            // The written parentheses are dropped; parseOr() has added its own where the SQL needs
            // them.
            return inner;
        }
        // Both constants are tried before a key is, so a key of either name cannot begin a
        // comparison.
        if (acceptWord("TRUEPREDICATE"))
            return QStringLiteral("1 = 1");
        if (acceptWord("FALSEPREDICATE"))
            return QStringLiteral("1 = 0");
        const bool any = acceptWord("ANY");
        const Token key = peek();
        if (key.kind != Tok::Ident || isReserved(key))
            fail(key.position, QStringLiteral("a key expected, found '%1'").arg(key.text));
        take();
        // Only peeked at here: parseBeginsWith() takes the word itself. It branches off before
        // resolve() runs, so a prefix match adds no joins.
        if (isWord(peek(), "BEGINSWITH"))
            return parseBeginsWith(key, any);
        if (any)
            fail(peek().position, QStringLiteral("ANY takes BEGINSWITH"));
        return parseComparison(key);
    }

    static bool isReserved(const Token& t)
    {
        // Entries are in lower case because the token is lowered before the lookup. The whole
        // token is compared, so a longer path that merely starts with one of these words still
        // passes as a key.
        static const QStringList words{QStringLiteral("and"),  QStringLiteral("or"),
                                       QStringLiteral("not"),  QStringLiteral("in"),
                                       QStringLiteral("like"), QStringLiteral("nil"),
                                       QStringLiteral("null"), QStringLiteral("caseinsensitivelike"),
                                       QStringLiteral("any"),  QStringLiteral("beginswith")};
        return words.contains(t.text.toLower());
    }

    // Resolves a key path to a column reference, adding the joins it crosses.
    const DLStoreColumn& resolve(const Token& keyToken, QString* sqlRef)
    {
        // Each part but the last must be a to-one key and adds one join; the last names the
        // column. For "person.company.name" the joins are t1 on a column of t0 and t2 on a column
        // of t1, and the reference is into t2. A path that ends on a to-one key gives its id
        // column, which is what a comparison with an object needs.
        const QStringList parts = keyToken.text.split(QLatin1Char('.'));
        const DLStoreEntity* entity = &m_entity;
        QString alias = QStringLiteral("t0");
        QString path;
        for (int i = 0; i < parts.size(); ++i) {
            const int index = entity->indexOfKey(parts[i]);
            if (index < 0) {
                throw DLQualifierError(QStringLiteral("Qualifier \"%1\": entity %2 has no key \"%3\".")
                                           .arg(m_shown, entity->name, parts[i]));
            }
            const DLStoreColumn& column = entity->columns[index];
            if (i == parts.size() - 1) {
                *sqlRef = alias + QLatin1Char('.') + column.column;
                return column;
            }
            if (!column.isToOne()) {
                throw DLQualifierError(
                    QStringLiteral("Qualifier \"%1\": key \"%2\" of %3 is not a to-one relationship.")
                        .arg(m_shown, parts[i], entity->name));
            }
            path += QLatin1Char('.') + parts[i];
            const DLStoreEntity* target = DLStoreSchema::shared().entity(column.target);
            // Aliases are kept by the full path so far. Two conditions on "person" share one join,
            // while "author.company" and "owner.company" get separate ones, since they may lead to
            // different rows.
            QString next = m_aliases.value(path);
            if (next.isEmpty()) {
                // Entries are never removed, so the size plus one is a fresh number; t0 is the
                // entity itself.
                next = QStringLiteral("t%1").arg(m_aliases.size() + 1);
                m_aliases.insert(path, next);
                // A LEFT JOIN keeps rows whose relationship is empty, with NULL in the joined
                // columns. An inner join would drop them even where another branch of an OR
                // matches, and "person.name = nil" could not find them.
                m_joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.id = %3.%4")
                               .arg(target->table, next, alias, column.column);
            }
            alias = next;
            entity = target;
        }
        // split() gives at least one part, and the loop returns or throws at the last one.
        Q_UNREACHABLE();
    }

    // A literal or variable; lists come back as QVariantList.
    QVariant parseValue()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::Number: {
            // A number that does not convert exactly would silently become 0.
            bool ok = false;
            // The dot decides the type: "5" is an integer, "5.0" a double.
            if (t.text.contains(QLatin1Char('.'))) {
                const double real = t.text.toDouble(&ok);
                if (ok && std::isfinite(real))
                    return real;
            } else {
                // A value past the 64-bit range fails to convert, so 9223372036854775808 is
                // refused rather than compared as something else.
                const qint64 integer = t.text.toLongLong(&ok);
                if (ok)
                    return integer;
            }
            fail(t.position, QStringLiteral("\"%1\" is not a number that can be compared").arg(t.text));
        }
        case Tok::String:
            return t.text;
        case Tok::Variable: {
            // A missing name is an error, but a name bound to an invalid value is not: that value
            // passes through and acts like nil.
            auto it = m_bindings.constFind(t.text);
            if (it == m_bindings.constEnd())
                throw DLQualifierError(
                    QStringLiteral("Qualifier \"%1\": the variable $%2 has no binding.").arg(m_shown, t.text));
            // String lists and object lists are turned into QVariantList, the one list type the
            // callers test for. Objects stay pointers until coerce() replaces them with their
            // keys.
            if (it->metaType().id() == QMetaType::QStringList)
                return QVariant(QVariantList(it->toList()));
            if (it->metaType() == QMetaType::fromType<QList<DLPObject*>>()) {
                QVariantList objects;
                for (DLPObject* object : it->value<QList<DLPObject*>>())
                    objects << QVariant::fromValue(object);
                return QVariant(objects);
            }
            return *it;
        }
        case Tok::LParen:
        case Tok::LBrace: {
            // The list must close with the partner of its opening sign: "(1, 2}" is refused. Empty
            // lists are allowed.
            const Tok close = t.kind == Tok::LParen ? Tok::RParen : Tok::RBrace;
            QVariantList list;
            if (peek().kind != close) {
                for (;;) {
                    // Items are single values: a list inside a list would match nothing.
                    if (peek().kind == Tok::LParen || peek().kind == Tok::LBrace)
                        fail(peek().position, QStringLiteral("a list cannot hold a list"));
                    const Token itemToken = peek();
                    const QVariant item = parseValue();
                    // The check before the call sees only written lists; a variable bound to a
                    // list shows itself once it has been looked up.
                    if (item.metaType().id() == QMetaType::QVariantList)
                        fail(itemToken.position, QStringLiteral("a list cannot hold a list"));
                    list << item;
                    // After a comma another item is required, so "(1,)" fails when parseValue()
                    // meets the parenthesis.
                    if (peek().kind == Tok::Comma) {
                        take();
                        continue;
                    }
                    break;
                }
            }
            if (peek().kind != close)
                fail(peek().position, QStringLiteral("',' or the end of the list expected"));
            take();
            return QVariant(list);
        }
        case Tok::Ident:
            // Nil is returned as an invalid QVariant, which parseComparison() turns into IS NULL.
            // A bare word other than these constants is refused, so text has to be quoted.
            if (isWord(t, "nil") || isWord(t, "null"))
                return QVariant();
            if (isWord(t, "true") || isWord(t, "yes"))
                return true;
            if (isWord(t, "false") || isWord(t, "no"))
                return false;
            break;
        default:
            break;
        }
        fail(t.position, QStringLiteral("a value expected, found '%1'").arg(t.text));
    }

    QVariant coerce(const QVariant& value, const DLStoreColumn& column, const QString& key)
    {
        // Invalid and null values count as nil, except a null QString, which is still treated as
        // text.
        if (value.isNull() && value.metaType().id() != QMetaType::QString)
            return {};
        if (auto* object = value.value<DLPObject*>()) {
            if (!column.isToOne())
                throw DLQualifierError(
                    QStringLiteral("Qualifier \"%1\": key \"%2\" is compared with an object but is not a relationship.")
                        .arg(m_shown, key));
            if (!object->primaryKeyValue().isValid())
                return qint64(-1); // an unsaved object matches no stored row
            return object->primaryKeyValue();
        }
        // The value takes the type of the column, not the one it was written with: "active = yes"
        // on a Bool column binds 1.
        switch (column.type) {
        case DLStoreColumn::Integer:
        case DLStoreColumn::Bool: {
            if (value.metaType().id() == QMetaType::Bool)
                return qint64(value.toBool() ? 1 : 0);
            bool ok = false;
            const qint64 number = value.toLongLong(&ok);
            if (!ok) {
                // Text that is no whole number gets a second try as a real: '2.5' binds 2.5, while
                // 'abc' is refused.
                const double real = value.toDouble(&ok);
                if (ok)
                    return real;
                throw DLQualifierError(QStringLiteral("Qualifier \"%1\": key \"%2\" takes a number, not \"%3\".")
                                           .arg(m_shown, key, value.toString()));
            }
            return number;
        }
        case DLStoreColumn::Real:
            return value.toDouble();
        case DLStoreColumn::Date:
        case DLStoreColumn::DateTime:
            // Uses the conversion for stored values, so both sides of the comparison are written
            // in the same form.
            return DLQualifier::toStorage(value, column.type);
        case DLStoreColumn::Text:
            return value.toString();
        }
        return value;
    }

    // Placeholders are matched by position alone. Calls have to come in the order in which their
    // "?" appear in the finished SQL; building a later piece first would shift every value after
    // it.
    QString bind(const QVariant& value)
    {
        m_values << value;
        return QStringLiteral("?");
    }

    // Translates the qualifier's wildcards, * for any run and ? for one character, and escapes
    // what SQL would take for a wildcard: "50%*" becomes "50\%%". It relies on the ESCAPE '\' that
    // parseComparison() adds.
    static QString likePattern(const QString& pattern)
    {
        QString out;
        for (const QChar c : pattern) {
            if (c == QLatin1Char('*'))
                out += QLatin1Char('%');
            else if (c == QLatin1Char('?'))
                out += QLatin1Char('_');
            else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\') + QString(c);
            else
                out += c;
        }
        return out;
    }

    // "key BEGINSWITH[c|d] value": a prefix match the database answers from an index on
    // the key (LOWER(column) for [c], the column's digits for [d]), as a range that the
    // pattern then makes exact. Key paths become subqueries instead of joins, so each
    // step is an index lookup too; a to-many step needs ANY ("ANY phones.phoneNumber").
    QString parseBeginsWith(const Token& keyToken, bool any)
    {
        take();
        bool insensitive = false;
        bool digits = false;
        if (peek().kind == Tok::Modifier) {
            // With both letters given, [d] wins and [c] has no effect.
            const QString modifier = take().text;
            insensitive = modifier.contains(QLatin1Char('c'));
            digits = modifier.contains(QLatin1Char('d'));
        }
        const Token valueToken = peek();
        const QVariant value = parseValue();
        // Lists, nil and objects are refused. A number is accepted and used as its text, so
        // BEGINSWITH 49 looks for "49".
        if (value.metaType().id() == QMetaType::QVariantList || !value.isValid() || value.value<DLPObject*>())
            fail(valueToken.position, QStringLiteral("BEGINSWITH takes a text"));
        QString prefix = value.toString();
        // The prefix is reduced in the same way as the column will be in prefixCondition(), to
        // digits or to lower case; otherwise the two could not match.
        if (digits)
            prefix = DLStoreSchema::digitsOf(prefix);
        else if (insensitive)
            prefix = prefix.toLower();
        return prefixCondition(m_entity, QStringLiteral("t0"), keyToken.text.split(QLatin1Char('.')), 0, keyToken,
                               prefix, insensitive, digits, any);
    }

    QString prefixCondition(const DLStoreEntity& entity, const QString& alias, const QStringList& parts, int i,
                            const Token& keyToken, const QString& prefix, bool insensitive, bool digits, bool any)
    {
        // Handles step i of the path and calls itself for the next, with the target entity and the
        // subquery's alias. Only the last step binds values; the steps before it wrap its
        // condition in one IN each.
        const QString& key = parts[i];
        const bool last = i == parts.size() - 1;
        const int index = entity.indexOfKey(key);
        if (last) {
            // The index is tested first because it is negative for an unknown key and may not be
            // used then. A to-one key is refused since its column holds an id, not text.
            if (index < 0 || entity.columns[index].isToOne() || entity.columns[index].type != DLStoreColumn::Text)
                throw DLQualifierError(
                    QStringLiteral("Qualifier \"%1\": BEGINSWITH needs a text key, and %2 has no text key \"%3\".")
                        .arg(m_text, entity.name, key));
            const QString ref = alias + QLatin1Char('.') + entity.columns[index].column;
            const QString expr = digits ? DLStoreSchema::digitsExpression(ref)
                                        : (insensitive ? QStringLiteral("LOWER(%1)").arg(ref) : ref);
            // An empty prefix is in front of every text, so any non-NULL value matches. For [d] it
            // means that the searched text had no digits, and searching "abc" should not return
            // every number.
            if (prefix.isEmpty())
                return digits ? QStringLiteral("1 = 0") : expr + QStringLiteral(" IS NOT NULL");
            QString condition = QStringLiteral("%1 >= %2").arg(expr, bind(prefix));
            const QChar lastChar = prefix.back();
            // The upper bound is the prefix with its last character raised by one: "meier" gives
            // >= 'meier' and < 'meies', and "49" gives < '4:'. Half of a surrogate pair or 0xFFFF
            // cannot be raised this way, so the range then stays open above and LIKE alone does
            // the limiting.
            if (!lastChar.isSurrogate() && lastChar.unicode() < 0xFFFF) {
                QString upper = prefix;
                upper.back() = QChar(char16_t(lastChar.unicode() + 1));
                condition += QStringLiteral(" AND %1 < %2").arg(expr, bind(upper));
            }
            // The pattern is bound last, matching its place behind the two bounds. For the prefix
            // "me_" it is "me\_%", so the underscore matches only itself.
            return QStringLiteral("(%1 AND %2 LIKE %3 ESCAPE '\\')")
                .arg(condition, expr, bind(literalLikePattern(prefix) + QLatin1Char('%')));
        }
        // The counter runs through the whole compilation, so two BEGINSWITH conditions never share
        // an alias, and the "s" keeps them apart from the joins' "t" aliases.
        const QString sub = QStringLiteral("s%1").arg(++m_subqueries);
        if (index >= 0 && entity.columns[index].isToOne()) {
            const DLStoreEntity& target = *DLStoreSchema::shared().entity(entity.columns[index].target);
            // Related rows in the trash do not count here, whereas the joins made by resolve() do
            // not look at trashed.
            return QStringLiteral("%1.%2 IN (SELECT %3.id FROM %4 %3 WHERE %3.trashed = 0 AND %5)")
                .arg(alias, entity.columns[index].column, sub, target.table,
                     prefixCondition(target, sub, parts, i + 1, keyToken, prefix, insensitive, digits, any));
        }
        if (const DLStoreToMany* rel = entity.toManyForKey(key)) {
            // ANY is required only at a to-many step; on a path without one it is accepted and
            // changes nothing.
            if (!any)
                fail(keyToken.position,
                     QStringLiteral("\"%1\" crosses a to-many relationship and needs ANY").arg(keyToken.text));
            const DLStoreEntity& target = *DLStoreSchema::shared().entity(rel->target);
            // A to-many relationship has no column on this side. The link is the inverse key in
            // the target's table, so the subquery collects the ids that its matching rows point
            // back to.
            const DLStoreColumn& inverse = target.columns[target.indexOfKey(rel->inverseKey)];
            // A matching row with an empty inverse puts NULL into the set, and a miss is then
            // unknown instead of false. COALESCE in parseNot() evens that out under NOT.
            return QStringLiteral("%1.id IN (SELECT %3.%2 FROM %4 %3 WHERE %3.trashed = 0 AND %5)")
                .arg(alias, inverse.column, sub, target.table,
                     prefixCondition(target, sub, parts, i + 1, keyToken, prefix, insensitive, digits, any));
        }
        throw DLQualifierError(
            QStringLiteral("Qualifier \"%1\": entity %2 has no relationship \"%3\".").arg(m_text, entity.name, key));
    }

    // A LIKE pattern that matches the text itself (no wildcards of its own).
    static QString literalLikePattern(const QString& text)
    {
        // Unlike in likePattern(), * and ? stay ordinary characters: BEGINSWITH knows no
        // wildcards.
        QString out;
        for (const QChar c : text) {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
        return out;
    }

    QString parseComparison(const Token& keyToken)
    {
        QString ref;
        // The key is resolved before the operator is read, so an unknown key is reported ahead of
        // a wrong operator.
        const DLStoreColumn& column = resolve(keyToken, &ref);
        const Token opToken = take();
        if (isWord(opToken, "IN")) {
            const int position = peek().position;
            QVariant value = parseValue();
            // A single value counts as a list of one, so a variable after IN may hold either.
            QVariantList list = value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
            Q_UNUSED(position);
            // Nothing is in an empty list, and "IN ()" is not valid SQL on every database.
            if (list.isEmpty())
                return QStringLiteral("1 = 0");
            QStringList marks;
            for (const QVariant& item : list)
                marks << bind(coerce(item, column, keyToken.text));
            return ref + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        const bool like = isWord(opToken, "LIKE");
        const bool ciLike = isWord(opToken, "caseInsensitiveLike");
        if (like || ciLike) {
            bool insensitive = ciLike;
            if (peek().kind == Tok::Modifier) {
                insensitive = insensitive || take().text.contains(QLatin1Char('c'));
            }
            const Token valueToken = peek();
            const QVariant value = parseValue();
            if (value.metaType().id() == QMetaType::QVariantList || !value.isValid())
                fail(valueToken.position, QStringLiteral("LIKE takes a text pattern"));
            const QString pattern = likePattern(value.toString());
            // Both sides are lowered by the database, so the same rules apply to the column and
            // the pattern.
            if (insensitive)
                return QStringLiteral("LOWER(%1) LIKE LOWER(%2) ESCAPE '\\'").arg(ref, bind(pattern));
            return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(ref, bind(pattern));
        }
        // The logical signs are Op tokens too, so the kind alone does not prove a comparison: "a
        // && b" is refused here.
        if (opToken.kind != Tok::Op || opToken.text == QLatin1String("!") || opToken.text == QLatin1String("&&")
            || opToken.text == QLatin1String("||"))
            fail(opToken.position,
                 QStringLiteral("a comparison expected after \"%1\", found '%2'").arg(keyToken.text, opToken.text));
        // From here on only the SQL spellings occur, so the tests below need to know just "=" and
        // "!=".
        QString op = opToken.text;
        if (op == QLatin1String("=="))
            op = QStringLiteral("=");
        else if (op == QLatin1String("<>"))
            op = QStringLiteral("!=");
        else if (op == QLatin1String("=<"))
            op = QStringLiteral("<=");
        else if (op == QLatin1String("=>"))
            op = QStringLiteral(">=");
        const Token valueToken = peek();
        const QVariant raw = parseValue();
        if (raw.metaType().id() == QMetaType::QVariantList)
            fail(valueToken.position, QStringLiteral("a list needs IN"));
        const QVariant value = coerce(raw, column, keyToken.text);
        // In SQL a comparison with NULL is never true, so nil needs its own forms. An order such
        // as "a < nil" has no meaning and is refused.
        if (!value.isValid()) {
            if (op == QLatin1String("="))
                return ref + QStringLiteral(" IS NULL");
            if (op == QLatin1String("!="))
                return ref + QStringLiteral(" IS NOT NULL");
            fail(valueToken.position, QStringLiteral("nil only compares with = or !="));
        }
        // Without the second half, "city != 'Bonn'" would miss rows without a city, as NULL !=
        // 'Bonn' is unknown. The parentheses keep this OR from mixing with an AND around it.
        if (op == QLatin1String("!=")) // an empty key differs from every value
            return QStringLiteral("(%1 != %2 OR %1 IS NULL)").arg(ref, bind(value));
        return ref + QLatin1Char(' ') + op + QLatin1Char(' ') + bind(value);
    }

    const DLStoreEntity& m_entity;
    const QString m_text;
    const QVariantMap& m_bindings;
    const QString m_shown;
    QVector<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
    QStringList m_joins;
    // Maps a relationship path, with its leading dot, to the alias of its join.
    QHash<QString, QString> m_aliases;
    QVariantList m_values;
    int m_subqueries = 0;
};

} // namespace

DLCompiledQualifier DLQualifier::compile(const DLStoreEntity& entity, const QString& qualifier,
                                         const QVariantMap& bindings)
{
    Compiler compiler(entity, qualifier, bindings);
    return compiler.run();
}

QVariant DLQualifier::toStorage(const QVariant& value, int columnType)
{
    // The same rule as in coerce(): a null value is stored as NULL, but a null QString goes on as
    // text.
    if (!value.isValid() || (value.isNull() && value.metaType().id() != QMetaType::QString))
        return QVariant();
    switch (columnType) {
    case DLStoreColumn::Bool:
        return qint64(value.toBool() ? 1 : 0);
    case DLStoreColumn::Integer:
        // The object's key is passed on as it is; the -1 for unsaved objects exists only in
        // coerce(), for comparisons.
        if (auto* object = value.value<DLPObject*>())
            return object->primaryKeyValue();
        return value.toLongLong();
    case DLStoreColumn::Real:
        return value.toDouble();
    case DLStoreColumn::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        // The day is taken in the value's own time zone: 00:30 at +02:00 on 1 March 2024 is stored
        // as 2024-03-01, though in UTC it is still 29 February.
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().date().toString(Qt::ISODate);
        return value.toString();
    case DLStoreColumn::DateTime:
        if (value.metaType().id() == QMetaType::QDateTime)
            return isoDateTime(value.toDateTime());
        // A plain date becomes midnight UTC, whatever the local zone, so 1 March 2024 gives
        // 2024-03-01T00:00:00.000Z.
        if (value.metaType().id() == QMetaType::QDate)
            return isoDateTime(value.toDate().startOfDay(Qt::UTC));
        return value.toString();
    default:
        return value.toString();
    }
}

QVariant DLQualifier::fromStorage(const QVariant& value, int columnType)
{
    if (value.isNull()) {
        // A NULL text comes back as a null QString inside a valid QVariant, so text keys hold a
        // string in either case. Other types give an invalid QVariant, which reads as nil.
        if (columnType == DLStoreColumn::Text)
            return QVariant(QString());
        return QVariant();
    }
    switch (columnType) {
    case DLStoreColumn::Bool:
        return value.toLongLong() != 0;
    case DLStoreColumn::Integer:
        // A value that already is a 64-bit integer is handed back without conversion; other types
        // a driver may deliver are brought to that one.
        return value.metaType().id() == QMetaType::LongLong ? value : QVariant(value.toLongLong());
    case DLStoreColumn::Real:
        return value.toDouble();
    case DLStoreColumn::Date:
        return QDate::fromString(value.toString(), Qt::ISODate);
    case DLStoreColumn::DateTime:
        // Reads what isoDateTime() writes: the milliseconds are kept, and the trailing Z makes the
        // result a UTC time. Text that is no date gives an invalid QDateTime inside a valid
        // QVariant.
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    default:
        return value.metaType().id() == QMetaType::QString ? value : QVariant(value.toString());
    }
}
