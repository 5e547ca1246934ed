/*
 * Checks how contacts that share a phone number are brought down to one text per number. Contacts
 * get numbers under the chosen label, go through fold or eachContact with a default region, and
 * the result is read as recipients plus groups naming who was folded into whom.
 */
#include "SignedInPluginFixture.h"

#include <KRTDefaults.h>
#include <KRTSharedNumbers.h>

#include <GWPhone.h>

namespace {

using SharedNumbersTest = SignedInPluginFixture;

QStringList names(const QList<GWContact*>& contacts)
{
    QStringList result;
    for (GWContact* contact : contacts)
        result << contact->firstName();
    return result;
}

// Numbers written in different ways are the same number; each is texted once, for the first
// contact who has it, and the others are named with it.
TEST_F(SharedNumbersTest, ContactsSharingANumberAreTextedOnceForTheFirst)
{
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    auto withNumber = [this](const QString& name, const QString& number) {
        GWContact* contact = makeContact(name, {"mobile"});
        contact->phones().first()->setValueForKey(number, QStringLiteral("phoneNumber"));
        return contact;
    };
    GWContact* alex = withNumber("Alex", "+1 415 555 0100");
    GWContact* robin = withNumber("Robin", "(415) 555-0100");
    GWContact* sam = withNumber("Sam", "+1 415 555 0199");
    GWContact* pat = withNumber("Pat", "+14155550100");
    GWContact* kim = makeContact("Kim", {"home"});
    GWContact* bad = withNumber("Bad", "not a number");
    GWContact* bad2 = withNumber("Bad2", "not a number");

    // Alex, Robin and Pat have one number once the region is applied, so Alex stands for all
    // three. Kim has no mobile number and stays. The two unreadable numbers are alike as text and
    // fold too. Alex's second entry vanishes without being counted, leaving Robin, Pat and Bad2.
    const KRTSharedNumbers::Result folded
        = KRTSharedNumbers::fold({alex, sam, robin, kim, pat, bad, bad2, alex}, QStringLiteral("US"));
    EXPECT_EQ(names(folded.recipients), (QStringList{"Alex", "Sam", "Kim", "Bad"}));
    ASSERT_EQ(folded.groups.size(), 2);
    EXPECT_EQ(folded.groups[0].texted, alex);
    EXPECT_EQ(names(folded.groups[0].folded), (QStringList{"Robin", "Pat"}));
    EXPECT_EQ(folded.groups[0].number, QStringLiteral("+14155550100"));
    EXPECT_EQ(names(folded.groups[1].folded), QStringList{"Bad2"});
    EXPECT_EQ(folded.foldedCount(), 3);

    // Nobody is dropped here, yet the sharing is still counted.
    const KRTSharedNumbers::Result each = KRTSharedNumbers::eachContact({alex, robin, sam}, QStringLiteral("US"));
    EXPECT_EQ(names(each.recipients), (QStringList{"Alex", "Robin", "Sam"}));
    EXPECT_EQ(each.foldedCount(), 1);
}

} // namespace
