/*
 * Parses template text into a tree of nodes and keeps it for merging. parse() looks for delimiter
 * pairs from left to right; what lies between them becomes Text nodes, and the first character
 * inside a pair tells a comment, a section's start or end, or a field. Open sections wait on a
 * stack and move into their parent when closed. Delimiters take effect only while parsing, so they
 * must be set before parse(). Syntax errors leave through fail() as DLMergeError.
 */
#include "DLMergeTemplate.h"

#include "DLException.h"
#include "DLMergeNode.h"

#include <functional>

namespace {

struct Position
{
    qsizetype offset;
    qsizetype line;
    qsizetype column;
};

Position positionOf(const QString& text, qsizetype offset)
{
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        if (text.at(i) == u'\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {offset, line, offset - lineStart + 1};
}

[[noreturn]] void fail(const QString& text, qsizetype offset, const QString& what)
{
    const Position p = positionOf(text, offset);
    throw DLMergeError(QStringLiteral("Merge template error at offset %1 (line %2, column %3): %4")
                           .arg(p.offset)
                           .arg(p.line)
                           .arg(p.column)
                           .arg(what));
}

// "." is the current item; otherwise dotted components, none of them empty.
bool splitPath(const QString& name, DLMergeNode& node)
{
    // Kept with its inner blanks, because parse() compares a closing tag with it: "a.b" does not
    // close "a . b", though both give the same path.
    node.text = name;
    if (name == QLatin1String("."))
        return true;
    const QStringList parts = name.split(u'.');
    for (const QString& part : parts) {
        const QString key = part.trimmed();
        // Refuses "a..b" and "a.", and also an empty name, which split() returns as one empty
        // part.
        if (key.isEmpty())
            return false;
        node.path.append(key);
        node.path8.append(key.toUtf8());
    }
    return true;
}

// Merging and freeing the parsed form recurse once per level of sections.
constexpr std::size_t kMaximumSectionDepth = 200;

// The offset is that of the opening tag, needed for the error when the text ends before the
// section does.
struct OpenSection
{
    DLMergeNode node;
    qsizetype offset;
};

} // namespace

DLMergeTemplate::DLMergeTemplate()
    : m_start(QStringLiteral("<$"))
    , m_end(QStringLiteral("$>"))
{ }

DLMergeTemplate::~DLMergeTemplate() = default;
DLMergeTemplate::DLMergeTemplate(const DLMergeTemplate&) = default;
DLMergeTemplate& DLMergeTemplate::operator=(const DLMergeTemplate&) = default;

void DLMergeTemplate::setDelimiters(const QString& start, const QString& end)
{
    // parse() searches with indexOf(), which finds an empty delimiter at any position.
    if (start.isEmpty() || end.isEmpty())
        throw DLMergeError(QStringLiteral("Merge template delimiters must not be empty"));
    m_start = start;
    m_end = end;
}

void DLMergeTemplate::setEscapesHTML(bool escapes)
{
    m_escapesHTML = escapes;
}
bool DLMergeTemplate::escapesHTML() const
{
    return m_escapesHTML;
}

QString DLMergeTemplate::startDelimiter() const
{
    return m_start;
}
QString DLMergeTemplate::endDelimiter() const
{
    return m_end;
}
bool DLMergeTemplate::isParsed() const
{
    return m_root != nullptr;
}
QString DLMergeTemplate::templateString() const
{
    return m_text;
}

QList<QStringList> DLMergeTemplate::keyPaths() const
{
    QList<QStringList> paths;
    if (!m_root)
        return paths;
    // Paths come in template order, a section's own before those inside it. Duplicates stay, "."
    // gives an empty list, and inner paths are not prefixed with the section's.
    const std::function<void(const DLMergeNode&)> collect = [&](const DLMergeNode& parent) {
        for (const DLMergeNode& node : parent.children) {
            if (node.kind == DLMergeNode::Text)
                continue;
            paths << QStringList(node.path);
            collect(node);
        }
    };
    collect(*m_root);
    return paths;
}

void DLMergeTemplate::parse(const QString& text)
{
    // Cleared first, so that a failed parse leaves the template unparsed instead of holding the
    // earlier tree.
    m_root.reset();
    m_text.clear();

    // The open sections; the bottom entry is the root.
    std::vector<OpenSection> stack;
    stack.push_back({DLMergeNode{}, 0});

    auto appendText = [&stack](const QString& literal) {
        if (literal.isEmpty())
            return;
        auto& children = stack.back().node.children;
        if (!children.empty() && children.back().kind == DLMergeNode::Text) {
            children.back().text += literal; // after a comment, two literals meet
            return;
        }
        DLMergeNode node;
        node.kind = DLMergeNode::Text;
        node.text = literal;
        children.push_back(std::move(node));
    };

    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(m_start, pos);
        if (open < 0) {
            appendText(text.mid(pos));
            break;
        }
        appendText(text.mid(pos, open - pos));

        const qsizetype inner = open + m_start.size();
        const qsizetype close = text.indexOf(m_end, inner);
        if (close < 0)
            fail(text, open,
                 QStringLiteral("the field opened with \"%1\" is not closed with \"%2\"").arg(m_start, m_end));
        // In "<$a <$b$>" the first end found belongs to b, so raw is "a <$b"; the test below then
        // reports the field a at its own offset.
        const QString raw = text.mid(inner, close - inner);
        // A start delimiter inside means the first field lacks its end.
        if (raw.contains(m_start))
            fail(text, open,
                 QStringLiteral("the field opened with \"%1\" is not closed with \"%2\"").arg(m_start, m_end));
        pos = close + m_end.size();

        QString content = raw.trimmed();
        if (content.isEmpty())
            fail(text, open, QStringLiteral("empty field"));

        const QChar sigil = content.at(0);
        // The position already lies past the end delimiter, so a comment just drops out.
        if (sigil == u'!')
            continue;
        const bool isTag = sigil == u'#' || sigil == u'^' || sigil == u'/' || sigil == u'&';
        const QString name = isTag ? content.mid(1).trimmed() : content;

        DLMergeNode node;
        if (!splitPath(name, node))
            fail(text, open, QStringLiteral("invalid field name \"%1\"").arg(name));

        if (sigil == u'#' || sigil == u'^') {
            node.kind = sigil == u'#' ? DLMergeNode::Section : DLMergeNode::InvertedSection;
            // The size includes the root: with 200 sections open it is 201, and the next one is
            // refused.
            if (stack.size() > kMaximumSectionDepth)
                fail(text, open, QStringLiteral("more than %1 nested sections").arg(kMaximumSectionDepth));
            stack.push_back({std::move(node), open});
        } else if (sigil == u'/') {
            if (stack.size() == 1)
                fail(text, open, QStringLiteral("\"%1\" closes a section that is not open").arg(name));
            if (stack.back().node.text != node.text)
                fail(text, open,
                     QStringLiteral("\"%1\" closes a section but \"%2\" is open").arg(name, stack.back().node.text));
            // Moved out before pop_back() destroys the entry; after that the top of the stack is
            // the parent.
            DLMergeNode finished = std::move(stack.back().node);
            stack.pop_back();
            stack.back().node.children.push_back(std::move(finished));
        } else {
            node.kind = DLMergeNode::Field;
            node.raw = sigil == u'&';
            stack.back().node.children.push_back(std::move(node));
        }
    }

    if (stack.size() > 1)
        fail(text, stack.back().offset, QStringLiteral("the section \"%1\" is not closed").arg(stack.back().node.text));

    // Reached only when the whole text parsed. The tree is const and shared, so copies of the
    // template use one tree, and a later parse() replaces it only in the copy it is called on.
    m_text = text;
    m_root = std::make_shared<const DLMergeNode>(std::move(stack.front().node));
}
