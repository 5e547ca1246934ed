/*
 * Checks tokens and token pools without any widget: which identifiers are accepted, when a pool
 * creates and validates its tokens, and how delimited text is replaced through a provider
 * callback. Validation uses a process-wide expression, so tests switch it between the default and
 * a looser pattern, and the fixture restores the default. A rejected identifier still yields a
 * token, but one with an empty identifier and a line in the log. Replacement depends on a pool's
 * delimiters and the callback, not on the tokens the pool holds.
 */
#include "KRTToxToken.h"
#include "KRTToxTokenPool.h"

#include <TestSupport.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <ostream>

namespace {

// Restores the process-wide identifier expression after each test.
class ToxTokenTest : public ::testing::Test
{
protected:
    void TearDown() override { KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt); }
    // Looser than the default: it excludes three characters and accepts the rest, including spaces
    // and line ends.
    static void usePluginPattern()
    {
        KRTToxToken::setTokenIdentifierRegularExpression(QRegularExpression(QStringLiteral("[^$<>]+")));
    }
};

TEST_F(ToxTokenTest, DisplayStringFallsBackToIdentifier)
{
    EXPECT_EQ(KRTToxToken::tokenWithIdentifier("contact.firstName")->displayString(), "contact.firstName");
    EXPECT_EQ(KRTToxToken::tokenWithIdentifier("contact.firstName", "First Name")->displayString(), "First Name");
}

TEST_F(ToxTokenTest, IdentifierValidation)
{
    struct Case
    {
        const char* identifier;
        bool pluginPattern;
        bool valid;
    };
    // The two flags pair an expression with its expected outcome. "first name" appears twice
    // because the space is invalid by default and valid under the looser pattern, while the empty
    // string fails both.
    const Case cases[] = {
        {"contact.individualSalutation", false, true},
        {"contact.individualSalutation", true, true},
        {"_x9", false, true},
        {"first name", false, false},
        {"first name", true, true},
        {"line\nend", true, true},
        {"a$b", true, false},
        {"a<b", true, false},
        {"name!", false, false},  // the match must cover the whole candidate
        {"9lives", false, false}, // a match further in does not count
        {"", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // The expression is set on both branches, since the previous case may have left the other
        // one in place.
        if (c.pluginPattern)
            usePluginPattern();
        else
            KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
        // A new capture per case limits the line count below to the one token created in it.
        wrenlo::test::LogCapture log;
        const auto token = KRTToxToken::tokenWithIdentifier(QString::fromUtf8(c.identifier));
        if (c.valid) {
            EXPECT_EQ(token->identifier(), QString::fromUtf8(c.identifier));
            EXPECT_TRUE(log.lines("wrenlo.tox").isEmpty());
        } else {
            EXPECT_EQ(token->identifier(), QString());
            // This has to be fatal, because first() on an empty list is not allowed.
            ASSERT_EQ(log.lines("wrenlo.tox").size(), 1);
            EXPECT_EQ(log.lines("wrenlo.tox").first(),
                      QStringLiteral("Invalid token identifier '%1'").arg(QString::fromUtf8(c.identifier)));
        }
    }
}

TEST_F(ToxTokenTest, ExpressionResetBringsBackDefault)
{
    EXPECT_EQ(KRTToxToken::tokenIdentifierPattern(), "[a-zA-Z_][.a-zA-Z_0-9]*");
    usePluginPattern();
    EXPECT_EQ(KRTToxToken::tokenIdentifierPattern(), "[^$<>]+");
    KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
    EXPECT_EQ(KRTToxToken::tokenIdentifierPattern(), "[a-zA-Z_][.a-zA-Z_0-9]*");
}

TEST_F(ToxTokenTest, PoolHandsOutOneTokenPerIdentifier)
{
    KRTToxTokenPool pool({{"contact.firstName", "Contact | First Name"}, {"me.lastName", "Me | Last Name"}});
    EXPECT_EQ(pool.tokenPrefix(), "[#");
    EXPECT_EQ(pool.tokenPostfix(), "#]");

    // Lookups are compared by object, not by content: repeated calls, the map and the token list
    // must all give the same token. A token made directly with the same identifier is a different
    // object, which is how an editor can tell a foreign token from the pool's own.
    const auto first = pool.tokenForIdentifier("contact.firstName");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->displayString(), "Contact | First Name");
    EXPECT_EQ(pool.tokenForIdentifier("contact.firstName"), first);
    EXPECT_EQ(pool.tokensByIdentitifer().value("contact.firstName"), first);
    EXPECT_TRUE(pool.tokens().contains(first));
    EXPECT_EQ(pool.tokens().size(), 2);
    // An identifier the pool was not given yields null, even though "me.lastName" ends the same
    // way.
    EXPECT_FALSE(pool.tokenForIdentifier("contact.lastName"));
    EXPECT_NE(KRTToxToken::tokenWithIdentifier("contact.firstName"), first);
}

TEST_F(ToxTokenTest, PoolValidatesOnFirstUseAndKeepsInvalidTokensUnderTheirKey)
{
    // "first name" is invalid under the default expression in force at this point. It still
    // succeeds below, which shows that construction does not validate.
    KRTToxTokenPool pool({{"first name", "First"}, {"x", "X"}});
    usePluginPattern(); // set after construction, before first use: the pool sees it
    EXPECT_EQ(pool.tokenForIdentifier("first name")->identifier(), "first name");

    KRTToxToken::setTokenIdentifierRegularExpression(std::nullopt);
    wrenlo::test::LogCapture log;
    KRTToxTokenPool strict({{"first name", "First"}});
    // The token is found under the key it was given, although its own identifier is empty. The
    // caller therefore gets a non-null token and has to look at the identifier to notice the
    // rejection.
    const auto token = strict.tokenForIdentifier("first name");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->identifier(), QString());
    EXPECT_EQ(log.lines("wrenlo.tox").size(), 1);
    // The rejected token must not become reachable through its empty identifier.
    EXPECT_FALSE(strict.tokenForIdentifier(QString()));
}

TEST_F(ToxTokenTest, Replacement)
{
    struct Case
    {
        const char* name;
        const char* input;
        const char* expected;
        QStringList asked;
    };
    // The provider knows x, a, b and c; it answers none for "keep".
    const auto provider = [](QStringList* asked) {
        // The callback records each identifier it is asked for in the caller's list, so that list
        // must outlive it. Returning no value differs from returning an empty string: it tells the
        // pool to leave the token text as it is.
        return [asked](const QString& identifier) -> std::optional<QString> {
            asked->append(identifier);
            static const QMap<QString, QString> values{{"x", "1"}, {"a", "A"}, {"b", "B"}, {"c", "C"}};
            if (values.contains(identifier))
                return values.value(identifier);
            return std::nullopt;
        };
    };
    // The last column shows what counts as a match, even where the text stays the same. "<$$>" and
    // a token broken by a line end are not offered at all. In "<$a and <$b$>" the match runs from
    // the first prefix to the postfix, so "a and <$b" is offered and declined.
    const Case cases[] = {
        {"no delimiters", "plain text", "plain text", {}},
        {"one token", "Hello <$x$> world", "Hello 1 world", {"x"}},
        {"two tokens on one line", "<$a$> and <$b$>", "A and B", {"a", "b"}},
        {"two tokens on two lines", "<$a$>\n<$b$>", "A\nB", {"a", "b"}},
        {"adjacent tokens", "<$a$><$b$>", "AB", {"a", "b"}},
        {"none keeps that token", "<$a$> <$keep$> <$c$>", "A <$keep$> C", {"a", "keep", "c"}},
        {"any delimited text is offered", "<$not in any pool$>", "<$not in any pool$>", {"not in any pool"}},
        {"no match across a line end", "<$a\nb$>", "<$a\nb$>", {}},
        {"empty identifier is no token", "<$$>", "<$$>", {}},
        {"unclosed token", "<$a and <$b$>", "<$a and <$b$>", {"a and <$b"}},
    };
    // The pool is empty on purpose: replacement offers any delimited text to the provider, known
    // to the pool or not.
    KRTToxTokenPool pool({});
    pool.setTokenPrefix("<$");
    pool.setTokenPostfix("$>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "<$a$> <$keep$> <$c$>" the calls arrive as c, keep, a, so the list is reversed
        // before it is compared. Working from the end means a replacement of another length does
        // not shift the matches still to be handled.
        QStringList asked;
        EXPECT_EQ(pool.stringByReplacingTokensInString(QString::fromUtf8(c.input), provider(&asked)),
                  QString::fromUtf8(c.expected));
        // Matches are taken from last to first.
        std::reverse(asked.begin(), asked.end());
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(ToxTokenTest, ReplacementFollowsEachPoolsCurrentDelimiters)
{
    const auto upper = [](const QString& identifier) -> std::optional<QString> { return identifier.toUpper(); };
    KRTToxTokenPool pool({});
    // With the default delimiters "[#" and "#]" just the first token matches. After the change
    // below the same input gives the opposite result, so delimiters set earlier must not linger.
    EXPECT_EQ(pool.stringByReplacingTokensInString("[#a#] <$b$>", upper), "A <$b$>");
    pool.setTokenPrefix("<$");
    pool.setTokenPostfix("$>");
    EXPECT_EQ(pool.stringByReplacingTokensInString("[#a#] <$b$>", upper), "[#a#] B");

    // A second pool with its own delimiters shows that they belong to the pool and are not shared
    // like the identifier expression.
    KRTToxTokenPool other({});
    other.setTokenPrefix("{{");
    other.setTokenPostfix("}}");
    EXPECT_EQ(other.stringByReplacingTokensInString("{{a.b}} <$c$> [#d#]", upper), "A.B <$c$> [#d#]");
    // Delimiters holding expression syntax match literally.
    other.setTokenPrefix("(*");
    // Unescaped, the parenthesis would open a group and the star would be a repeat, so "(*y*)"
    // matches just when both delimiters are escaped.
    other.setTokenPostfix("*)");
    EXPECT_EQ(other.stringByReplacingTokensInString("x (*y*) z", upper), "x Y z");
}

} // namespace
