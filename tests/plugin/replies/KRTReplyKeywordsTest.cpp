/*
 * Tests the words by which a recipient opts out, opts in or asks for help. KRTReplyKeywords
 * classifies a single text; the store tests then let fetch() apply the result to received messages
 * and look at the KRTOptOutList afterwards. The time of a message decides, not the order in which
 * it is read, and the words can be replaced through the user defaults.
 */
#include "RepliesFixture.h"

#include <KRTReplyKeywords.h>

#include <MCUserDefaults.h>

// The whole text must be the keyword after trimming: " stop\n" counts, but "Stop it" and "STOP."
// do not. "Yes, 3 pm works" must stay an ordinary reply although it begins with an opt-in word.
TEST(KRTReplyKeywords, WordsAreTrimmedAndReadInAnyCase)
{
    const KRTReplyKeywords keywords;
    const struct
    {
        const char* body;
        KRTReplyKeywords::Kind kind;
    } cases[] = {
        {"STOP", KRTReplyKeywords::OptOut},    {" stop\n", KRTReplyKeywords::OptOut},
        {"StopAll", KRTReplyKeywords::OptOut}, {"UNSUBSCRIBE", KRTReplyKeywords::OptOut},
        {"cancel", KRTReplyKeywords::OptOut},  {"End", KRTReplyKeywords::OptOut},
        {"quit", KRTReplyKeywords::OptOut},    {"REVOKE", KRTReplyKeywords::OptOut},
        {"optout", KRTReplyKeywords::OptOut},  {"START", KRTReplyKeywords::OptIn},
        {"yes", KRTReplyKeywords::OptIn},      {"Unstop", KRTReplyKeywords::OptIn},
        {"HELP", KRTReplyKeywords::Help},      {"info", KRTReplyKeywords::Help},
        {"Stop it", KRTReplyKeywords::None},   {"Yes, 3 pm works", KRTReplyKeywords::None},
        {"", KRTReplyKeywords::None},          {"STOP.", KRTReplyKeywords::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keywords.classify(QString::fromUtf8(c.body)), c.kind) << c.body;
}

class KRTReplyKeywordsStoreTest : public RepliesFixture
{ };

INSTANTIATE_TEST_SUITE_P(Backends, KRTReplyKeywordsStoreTest, ::testing::Values("sqlite", "postgres"));

TEST_P(KRTReplyKeywordsStoreTest, StopPutsTheNumberOnTheOptOutListAndStartTakesItOff)
{
    receive("+12025550101", "Stop", 300);
    receive("+12025550102", "UNSUBSCRIBE", 290);
    receive("+12025550103", "help", 280);
    receive("ACME", "STOP", 270);
    const KRTInboxFetcher::Result result = fetch();
    // Only two count: "help" opts nobody out, and ACME is a sender name with no number to put on
    // the list.
    EXPECT_EQ(result.optedOut, 2);
    KRTOptOutList list(context.get());
    EXPECT_TRUE(list.contains("+12025550101"));
    EXPECT_TRUE(list.contains("+12025550102"));
    EXPECT_FALSE(list.contains("+12025550103"));
    EXPECT_EQ(list.entry("+12025550101")->message, "Opted out by replying STOP");

    receive("+12025550101", "start", 100);
    fetch();
    // A new list is built so that the answer does not rest on anything the earlier one has read.
    // START frees only the number that sent it.
    EXPECT_FALSE(KRTOptOutList(context.get()).contains("+12025550101"));
    EXPECT_TRUE(KRTOptOutList(context.get()).contains("+12025550102"));
}

TEST_P(KRTReplyKeywordsStoreTest, AnOlderStopReadAfterANewerStartChangesNothing)
{
    // Newest first: START lands on the first page, the older STOP on the second.
    receive("+12025550101", "STOP", 300);
    receive("+12025550101", "YES", 200);
    // With one message per page the YES is handled first. Applying the STOP after it would block a
    // number that has since opted in again.
    fetch(1);
    EXPECT_FALSE(KRTOptOutList(context.get()).contains("+12025550101"));
}

TEST_P(KRTReplyKeywordsStoreTest, TheWordsAreASetting)
{
    MCUserDefaults* defaults = context->userDefaults();
    KRTReplyKeywords::registerSetting(defaults);
    // Only the opt-out words are given. They replace the built-in ones, so STOP no longer works,
    // while the missing opt-in entry falls back to the default words.
    defaults->setDictionary({{"optOut", QVariantList{"Basta"}}}, KRTReplyKeywords::settingKey());
    receive("+12025550101", "basta", 300);
    receive("+12025550102", "STOP", 200);
    fetch();
    KRTOptOutList list(context.get());
    EXPECT_TRUE(list.contains("+12025550101"));
    EXPECT_FALSE(list.contains("+12025550102"));
    EXPECT_EQ(KRTReplyKeywords::fromDefaults(defaults).optInWords(), KRTReplyKeywords().optInWords());
}
