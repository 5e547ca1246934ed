#include "DeliveryFixture.h"

#include <DLPObjectKRF.h>
#include <KRTAbstractSMSService.h>
#include <KRTInternalInconsistencyException.h>
#include <KRTMessagerSMSService.h>
#include <KRTTwilioSMSService.h>
#include <KRTWhateverMobileSMSService.h>

#include <DLMergeEngine.h>

using KRTAbstractSMSServiceTest = DeliveryFixture;

// DeliveryFixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class DeliveryBackendTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    // The fixture's SetUp() asks for this before it creates the database, so the parameter decides
    // where the whole test runs.
    QString backend() const override { return QString::fromLatin1(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(Backends, DeliveryBackendTest, ::testing::Values("sqlite", "postgres"));

TEST_F(KRTAbstractSMSServiceTest, TheBaseSendMustBeOverridden)
{
    KRTAbstractSMSService service;
    try {
        service.sendSMSWithContent(QStringLiteral("Hi"), recipients({"Ann"}));
        FAIL() << "no exception";
    } catch (const DLException& exception) {
        // The exception is caught by its base class, so the cast is what proves the specific type.
        // A caller that handles DLException catches it too.
        EXPECT_NE(dynamic_cast<const KRTInternalInconsistencyException*>(&exception), nullptr);
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("You must override sendSMSWithContent:toNumbers: in a subclass"));
    }
    // The failure reaches the caller as an exception alone, without an alert to the user.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(KRTAbstractSMSServiceTest, ServiceForEachStoredIdentifier)
{
    EXPECT_NE(dynamic_cast<KRTTwilioSMSService*>(KRTAbstractSMSService::serviceForIdentifier("twilio").get()), nullptr);
    EXPECT_NE(
        dynamic_cast<KRTWhateverMobileSMSService*>(KRTAbstractSMSService::serviceForIdentifier("whateverMobile").get()),
        nullptr);
    EXPECT_NE(dynamic_cast<KRTMessagerSMSService*>(KRTAbstractSMSService::serviceForIdentifier("appleMessages").get()),
              nullptr);
    for (const char* other : {"", "Twilio", "sms"})
        EXPECT_EQ(KRTAbstractSMSService::serviceForIdentifier(other), nullptr) << other;
}

TEST_F(KRTAbstractSMSServiceTest, MergesPerRecipientAgainstContactMeAndNow)
{
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});
    KRTAbstractSMSService service;
    // Besides the two fields, the text has an ampersand and a percent sign, which must come
    // through unescaped and not be taken for placeholders.
    const QString content = QStringLiteral("Hi <$contact.firstName$>, <$me.firstName$> here. & no fields: 100%");
    // "Alex" is the first name of the contact that the fixture ties to the signed-in user. It
    // stays the same for both recipients while the contact field changes.
    EXPECT_EQ(service.mergeSMSContent(content, phones[0]->contact()), "Hi Ann, Alex here. & no fields: 100%");
    EXPECT_EQ(service.mergeSMSContent(content, phones[1]->contact()), "Hi Bob, Alex here. & no fields: 100%");
    EXPECT_EQ(service.mergeSMSContent(QStringLiteral("plain text"), phones[0]->contact()), "plain text");

    // "rightNow" is the current moment; the merge engine writes it its own way.
    const QString now = service.mergeSMSContent(QStringLiteral("<$rightNow$>"), phones[0]->contact());
    DLMergeTemplate sameTemplate;
    sameTemplate.parse(QStringLiteral("<$now$>"));
    // Running the same engine on a moment passed in by hand gives the expected text without fixing
    // a date format here.
    const QString expected = DLMergeEngine(sameTemplate).execute({{QStringLiteral("now"), DLRightNow()}});
    EXPECT_FALSE(now.isEmpty());
    // The two moments are taken one after the other, so the full texts may differ; the first ten
    // characters are enough for the comparison.
    EXPECT_EQ(now.left(10), expected.left(10));
}

TEST_F(KRTAbstractSMSServiceTest, NoteGoesToTheFirstOfTwoSMSCategories)
{
    DLPObject* first = context->createObjectForEntityNamed("Category");
    first->setValueForKey(QStringLiteral("SMS"), "name");
    // Saving after each category makes the first one exist in the database before the second is
    // created.
    context->saveChanges();
    DLPObject* second = context->createObjectForEntityNamed("Category");
    second->setValueForKey(QStringLiteral("SMS"), "name");
    context->saveChanges();

    GWPhone* phone = recipient("Ann", "+41 79 1");
    KRTAbstractSMSService().saveSMSAsNote(QStringLiteral("Hi"), phone->contact());
    ASSERT_EQ(phone->contact()->notes().size(), 1);
    // Comparing pointers works because the note is read through the same context that made both
    // categories.
    EXPECT_EQ(phone->contact()->notes().first()->category(), first);
    // Still two: an ambiguous name must not lead to a third category.
    EXPECT_EQ(context->resultCountForEntityNamed("Category", "name == 'SMS'"), 2);
}

TEST_F(KRTAbstractSMSServiceTest, CategoryHelperSetsTheFlagOfTheReceiversKind)
{
    const struct
    {
        const char* entity;
        const char* flag;
    } cases[] = {
        {"Contact", "forContact"},
        {"Group", "forGroup"},
        {"Note", "forNote"},
        {"Opportunity", "forOpportunity"},
        {"Organization", "forOrganization"},
        {"Project", "forProject"},
        {"Task", "forTask"},
        {"Timeblock", "forTimeblock"},
        {"Label", nullptr},
    };
    const QStringList flags{"forContact",      "forGroup",   "forNote", "forOpportunity",
                            "forOrganization", "forProject", "forTask", "forTimeblock"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        DLPObject* receiver = context->createObjectForEntityNamed(c.entity);
        const QString name = QStringLiteral("Kind %1").arg(c.entity);
        GWCategory* category = krtCreateCategoryIfNeccessaryWithName(receiver, name);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->name(), name);
        EXPECT_FALSE(context->hasChanges());
        for (const QString& flag : flags)
            EXPECT_EQ(category->valueForKey(flag).toBool(), c.flag && flag == QLatin1String(c.flag))
                << flag.toStdString();
        // Asked again, the same category, none created.
        EXPECT_EQ(krtCreateCategoryIfNeccessaryWithName(receiver, name), category);
        EXPECT_EQ(context->resultCountForEntityNamed("Category", "name == $n", {{"n", name}}), 1);
    }
}

TEST_P(DeliveryBackendTest, NotesGoUnderOneNoteCategorySMS)
{
    const QList<GWPhone*> phones = recipients({"Ann", "Bob"});
    ASSERT_EQ(context->resultCountForEntityNamed("Category", "name == 'SMS'"), 0);
    KRTAbstractSMSService service;
    service.saveSMSAsNote(QStringLiteral("Hi Ann"), phones[0]->contact());
    service.saveSMSAsNote(QStringLiteral("Hi Bob"), phones[1]->contact());

    // Written to the database, not only to this context.
    auto reopened = DLPObjectContext::open(context->databaseName(), QStringLiteral("alex"));
    const QList<DLPObject*> categories = reopened->objectsForEntityNamed("Category", "name == 'SMS'");
    ASSERT_EQ(categories.size(), 1);
    auto* category = qobject_cast<GWCategory*>(categories.first());
    EXPECT_TRUE(category->forNote());
    for (const char* other :
         {"forContact", "forGroup", "forOpportunity", "forOrganization", "forProject", "forTask", "forTimeblock"})
        EXPECT_FALSE(category->valueForKey(other).toBool()) << other;

    const QList<DLPObject*> notes = reopened->objectsForEntityNamed("Note", "title == 'SMS'");
    ASSERT_EQ(notes.size(), 2);
    QStringList texts;
    for (DLPObject* object : notes) {
        auto* note = qobject_cast<GWNote*>(object);
        EXPECT_EQ(note->category(), category);
        EXPECT_EQ(note->title(), QStringLiteral("SMS"));
        texts << note->contact()->firstName() + ": " + note->plainTextRepresentation();
    }
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Ann: Hi Ann", "Bob: Hi Bob"}));
}
