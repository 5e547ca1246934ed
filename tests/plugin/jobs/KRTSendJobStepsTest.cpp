/*
 * Makes send jobs from contacts whose phones are awkward in different ways, then checks which
 * numbers are texted, skipped or left out. Two tests pass a stored job to KRTSendJobRunner and
 * compare the requests at a local gateway with the journal. The third sends nothing: it makes the
 * same job by two roads and compares the recipient rows. Country setting, opt-outs and direct
 * changes to the store are placed on purpose before or after the job is made, so the order of
 * steps in each test is part of what it checks.
 */
#include "DeliveryFixture.h"

#include <KRTAbstractSMSService.h>
#include <KRTDefaults.h>
#include <KRTOptOutList.h>
#include <KRTSendJobRunner.h>
#include <KRTSendJobSteps.h>
#include <KRTSendJournal.h>
#include <KRTTwilioSMSService.h>

#include <DLPhoneNumberReader.h>
#include <TwilioGateway.h>

#include <QTest>

namespace {

// The test parameter is the name of the database backend, so each TEST_P here runs once for every
// value given to the suite below.
class SendJobNumbersTest : public DeliveryFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    // Tells the base fixture which backend to use for this run.
    QString backend() const override { return QString::fromLatin1(GetParam()); }

    // Answers one entry per name, in the order asked. A name nobody has gives a null pointer in
    // its place instead of shortening the list, so callers can look for nullptr.
    QList<GWContact*> contactsNamed(const QStringList& names)
    {
        QList<GWContact*> contacts;
        for (const QString& name : names)
            contacts << qobject_cast<GWContact*>(
                context->objectsForEntityNamed("Contact", "firstName = $n", {{"n", name}}).value(0));
        return contacts;
    }

    // Sends "Hi" to `contacts` through the gateway; answers the numbers it was asked to text.
    QStringList send(const QList<GWContact*>& contacts, KRTSendJob* job, TwilioGateway& gateway)
    {
        // The gateway keeps its records across sends, so they are dropped first; otherwise a
        // second call would answer the first one's numbers too.
        gateway.clearRecords();
        KRTSendJournal journal(context.get());
        KRTTwilioSMSService service;
        *job = KRTSendJobSteps::createJob(&journal, &service, "twilio", "Hi", contacts,
                                          KRTSendJobRunner::settingsForService("twilio"));
        KRTSendJobRunner runner(&journal, KRTAbstractSMSService::serviceForIdentifier("twilio"), job->id,
                                KRTSendJobRunner::settingsForService("twilio"));
        bool finished = false;
        // Connected before start(), so an end that comes at once is not lost.
        QObject::connect(&runner, &KRTSendJobRunner::finished, [&] { finished = true; });
        // EXPECT instead of ASSERT, because a fatal assertion can only be used in a function
        // returning void and this one answers a list.
        EXPECT_TRUE(runner.start());
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
        *job = journal.job(job->id).value_or(KRTSendJob{});
        QStringList to;
        for (const GatewayRequest& request : gateway.requests())
            to << request.formValue("To");
        return to;
    }
};

// Both backends have to pick, skip and order recipients alike.
INSTANTIATE_TEST_SUITE_P(Backends, SendJobNumbersTest, ::testing::Values("sqlite", "postgres"));

// A number goes out as it reads with the country setting at the time of the send. What the
// store kept is taken only where it still holds: not for a number changed beside the store or
// in memory, nor after the setting changed; a number it could not read is skipped with the reason.
TEST_P(SendJobNumbersTest, EveryNumberGoesOutAsItReadsNowNotAsItWasKept)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_NO_FATAL_FAILURE(sendThroughTwilioGateway(gateway));
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({"mobile"});
    defaults->setPhoneRegion("CH");
    recipient("Ann", "079 000 00 01");
    recipient("Bob", "+41 79 000 00 02");
    // The key of Cid's phone, not of the contact: the UPDATE below looks it up in dl_phone.
    const QVariant cid = recipient("Cid", "079 000 00 03")->primaryKeyValue();
    recipient("Dan", "079 000 00 04");
    recipient("Eve", "12");
    context->executeRawSQL("UPDATE dl_phone SET phone_number = '079 000 00 33' WHERE id = ?", {cid});
    // Lets go of the objects so the contacts are read from the store again; an object still in
    // memory would hold Cid's old number.
    ASSERT_TRUE(context->releaseObjects());
    const QList<GWContact*> all = contactsNamed({"Ann", "Bob", "Cid", "Dan", "Eve"});
    ASSERT_FALSE(all.contains(nullptr));
    // The national form loses its leading 0 and takes the Swiss prefix: 079 000 00 01 becomes
    // +41790000001.
    ASSERT_EQ(all[0]->phones().value(0)->e164ForRegion("CH"), "+41790000001");
    // Done after the objects were read anew, so the number ending in 44 exists only in memory
    // while the store still has the one ending in 04.
    all[3]->phones().value(0)->setValueForKey("079 000 00 44", "phoneNumber"); // not saved

    KRTSendJob job;
    // Cid goes out with the store's 33 and Dan with the unsaved 44. Eve's "12" is no number to
    // text, so five contacts make four requests.
    EXPECT_EQ(send(all, &job, gateway), (QStringList{"+41790000001", "+41790000002", "+41790000033", "+41790000044"}));
    EXPECT_EQ(job.count(KRTSendRecipient::Accepted), 4);
    EXPECT_EQ(job.count(KRTSendRecipient::Skipped), 1);
    EXPECT_EQ(context
                  ->executeRawSQLValues(
                      "SELECT skip_reason FROM dl_send_recipient WHERE job_id = ? AND state = 'skipped'", {job.id})
                  .value(0)
                  .value(0)
                  .toString(),
              "the number has too few digits");

    // Now numbers without a country code are German: Ann's kept reading is Swiss.
    defaults->setPhoneRegion("DE");
    // The expected number comes from the reader itself. The two assertions after it make sure it
    // can be read and differs from the Swiss one, as otherwise a kept reading would pass
    // unnoticed.
    const QString german = DLPhoneNumberReader::read("079 000 00 01", "DE").e164;
    ASSERT_FALSE(german.isEmpty());
    ASSERT_NE(german, "+41790000001");
    // Bob's number carries its own country code, so it reads the same under either setting.
    EXPECT_EQ(send(contactsNamed({"Ann", "Bob"}), &job, gateway), (QStringList{german, "+41790000002"}));
}

// A STOP that arrives after the job was made (a stopped job resumed later, a long send) keeps
// that number from being texted: it is skipped as opted out, the others go out.
TEST_P(SendJobNumbersTest, ANumberThatOptsOutAfterTheJobWasMadeIsNotTexted)
{
    TwilioGateway gateway(GatewayServer::Transport::Http);
    ASSERT_NO_FATAL_FAILURE(sendThroughTwilioGateway(gateway));
    KRTDefaults::sharedDefaults()->setLabelTokens({"mobile"});
    const QList<GWPhone*> phones = recipients({"Ann", "Bob", "Cid"});
    KRTSendJournal journal(context.get());
    KRTTwilioSMSService service;
    const KRTSendJob made = KRTSendJobSteps::createJob(
        &journal, &service, "twilio", "Hi", {phones[0]->contact(), phones[1]->contact(), phones[2]->contact()},
        KRTSendJobRunner::settingsForService("twilio"));
    // All three are pending before the opt-out is recorded, so Bob can only be skipped during the
    // send, not while the job was made.
    ASSERT_EQ(journal.job(made.id).value_or(KRTSendJob{}).count(KRTSendRecipient::Pending), 3);
    // Bob's number, as the second of the recipients; Ann's and Cid's end in 01 and 03.
    KRTOptOutList(context.get()).record("+41795550002", "twilio", 0, "Opted out by replying STOP");

    KRTSendJobRunner runner(&journal, KRTAbstractSMSService::serviceForIdentifier("twilio"), made.id,
                            KRTSendJobRunner::settingsForService("twilio"));
    bool finished = false;
    QObject::connect(&runner, &KRTSendJobRunner::finished, [&] { finished = true; });
    ASSERT_TRUE(runner.start());
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);

    QStringList to;
    for (const GatewayRequest& request : gateway.requests())
        to << request.formValue("To");
    EXPECT_EQ(to, (QStringList{"+41795550001", "+41795550003"}));
    // A note is written only for those who were texted, so Bob has none.
    EXPECT_EQ(notedNames(phones), (QStringList{"Ann", "Cid"}));
    const std::optional<KRTSendJob> job = journal.job(made.id);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->state, KRTSendJob::Finished);
    EXPECT_EQ(job->count(KRTSendRecipient::Accepted), 2);
    EXPECT_EQ(job->count(KRTSendRecipient::Skipped), 1);
    // A recipient skipped during the send has the reason in error_message, while a number found
    // unreadable has it in skip_reason.
    EXPECT_EQ(context
                  ->executeRawSQLValues("SELECT error_message FROM dl_send_recipient WHERE job_id = ? AND state = "
                                        "'skipped'",
                                        {made.id})
                  .value(0)
                  .value(0)
                  .toString(),
              "opted out (replied STOP)");
}

// wrenlo-send's road reads the contacts' rows when the text merges only plain values of them,
// and their objects otherwise: both write the same recipients and leave out the same contacts,
// whatever the phones (another label first, trashed, empty, unreadable, opted out, shared).
TEST_P(SendJobNumbersTest, AJobMadeFromTheRowsIsTheJobMadeFromTheObjects)
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    defaults->setLabelTokens({"mobile"});
    defaults->setPhoneRegion("CH");
    setConnectionValues("twilio", {{"sid", "AC0123"}, {"secret", "s"}, {"fromNumber", "+15005550006"}});
    // A second label, for phones the job must pass over because only "mobile" is set as a label to
    // text.
    DLPObject* work = context->createObjectForEntityNamed("Label");
    work->setValueForKey("work", "name");
    DLPObject* acme = context->createObjectForEntityNamed("Organization");
    // The quotes have to come through unchanged, both in the contact's name and in the merged
    // text.
    acme->setValueForKey("Acme \"Tools\"", "name");
    int position = 0;
    // Runs on across all contacts, so every number of the others is different: the first is "+41
    // 79 666 0001", and ten calls of `contact` make forty.
    int others = 0;
    auto contact = [&](const QString& first, const QString& last, DLPObject* organization = nullptr) {
        // Contacts the job leaves aside, with mobile numbers, between those it takes.
        for (int i = 0; i < 4; ++i) {
            // Without the suffix "Bulk" these do not match the qualifier. A road that read phones
            // without regard to their contact would pick up their mobile numbers.
            DLPObject* other = context->createObjectForEntityNamed("Contact");
            other->setValueForKey("Other", "firstName");
            DLPObject* p = context->createObjectForEntityNamed("Phone");
            p->setValueForKey(QStringLiteral("+41 79 666 %1").arg(++others, 4, 10, QLatin1Char('0')), "phoneNumber");
            p->setValueForKey(QVariant::fromValue<DLPObject*>(mobileLabel()), "label");
            p->setValueForKey(QVariant::fromValue(other), "contact");
            p->setValueForKey(0, "position");
        }
        DLPObject* c = context->createObjectForEntityNamed("Contact");
        c->setValueForKey(first, "firstName");
        c->setValueForKey(last, "lastName");
        // The mark the qualifier selects by; all contacts of the job have it and the others do
        // not.
        c->setValueForKey("Bulk", "suffix");
        if (organization)
            c->setValueForKey(QVariant::fromValue(organization), "organization");
        // Every new contact's phones count from 0 again. In phone(contact(...), ...) the inner
        // call runs first, so the reset comes before the number is used.
        position = 0;
        return c;
    };
    // Adds a phone to `owner`, with the mobile label unless another is given. The order of calls
    // sets the position, so phones of one contact must be added before the next contact is made.
    auto phone = [&](DLPObject* owner, const QVariant& number, DLPObject* label = nullptr) {
        DLPObject* p = context->createObjectForEntityNamed("Phone");
        p->setValueForKey(number, "phoneNumber");
        p->setValueForKey(QVariant::fromValue<DLPObject*>(label ? label : mobileLabel()), "label");
        p->setValueForKey(QVariant::fromValue(owner), "contact");
        p->setValueForKey(position++, "position");
        return p;
    };
    phone(contact("Ann", "Lee"), "079 555 00 01");
    DLPObject* bob = contact("Bob", "O'Neil");
    // The work phone has position 0 and the mobile one position 1, so taking simply the first
    // phone would text the number ending in 90 instead of 02.
    phone(bob, "+41 79 555 00 90", work);
    phone(bob, "+41 79 555 00 02");
    phone(contact("Cid", ""), "");
    contact("Dan", "Nophone");
    DLPObject* eve = contact(QString::fromUtf8("Ev\u00e9"), "Trash");
    DLPObject* trashed = phone(eve, "+41 79 555 00 91");
    phone(eve, "+41 79 555 00 05");
    phone(contact("Fay", "Short"), "12");
    phone(contact("Gus", "Stop"), "+41 79 555 00 07");
    // Ann's number written with its country code: both read as +41795550001, so Hal is dropped
    // when each number goes out once.
    phone(contact("Hal", "Same"), "+41 79 555 00 01");
    // No first or last name, so the contact's name has to come from the organization.
    phone(contact("", "", acme), "+41 79 555 00 09");
    DLPObject* ida = contact("Ida", "Order");
    phone(ida, "+41 79 555 00 92", work);
    phone(ida, "+41 79 555 00 10");
    // Saved before the deletion, so that Eve's first phone has a row in the store when it is
    // deleted; the second save then writes the deletion.
    context->saveChanges();
    context->deleteObject(trashed, false);
    context->saveChanges();
    // A number changed beside the store has no kept reading and is read again.
    context->executeRawSQL(
        "UPDATE dl_phone SET phone_number = '079 555 00 11' WHERE phone_number = '+41 79 555 00 10'");
    KRTOptOutList(context.get()).record("+41795550007", "twilio", 0, "Opted out by replying STOP");
    // Makes the road over the objects read the store as well, including the number just changed
    // beside it.
    ASSERT_TRUE(context->releaseObjects());

    KRTSendJournal journal(context.get());
    KRTTwilioSMSService service;
    // Makes a job from the contacts marked "Bulk" and answers its recipient rows; who was left out
    // comes back through `leftOut`, filled by the callback before the job's rows are read.
    auto make = [&](const QString& text, bool eachContact, KRTSendJobSteps::LeftOut* leftOut) {
        const KRTSendJobSteps::StreamedJob made = KRTSendJobSteps::createJobForQualifier(
            &journal, &service, "twilio", text, "suffix = 'Bulk'", KRTSendJobRunner::settingsForService("twilio"),
            eachContact, [&](const KRTSendJobSteps::LeftOut& out, bool) {
                *leftOut = out;
                return true;
            });
        EXPECT_TRUE(made.job);
        // The ten contacts made above, counted before any are left out or skipped.
        EXPECT_EQ(made.matched, 10);
        // A row as its values' texts, "NULL" for none.
        QList<QStringList> rows;
        // The column order matters to the checks below, which use the index: 2 is the name, 3 and
        // 4 the number as kept and as sent, 5 the text, 7 the skip reason. finished_at is compared
        // only as null or not, since its time would differ between two jobs.
        for (const QVariantList& row : context->executeRawSQLValues(
                 "SELECT position, contact_id, contact_name, number, number_sent, merged_text, state, skip_reason, "
                 "finished_at IS NULL, attempts FROM dl_send_recipient WHERE job_id = ? ORDER BY position",
                 {made.job ? made.job->id : 0})) {
            // Texts make rows from two jobs easy to compare and print, and the word NULL keeps an
            // absent value apart from an empty one.
            QStringList texts;
            for (const QVariant& value : row)
                texts << (value.isNull() ? QStringLiteral("NULL") : value.toString());
            rows << texts;
        }
        return rows;
    };
    // Uses only fields of the contact's own row and of $me, with a section over the last name. For
    // Ann Lee it gives "Hi Ann Lee (Ann Lee), Alex".
    const QString plain = "Hi <$contact.firstName$> <$contact.lastName$> (<$contact.name$>)<$#contact.lastName$>, "
                          "<$me.firstName$><$/contact.lastName$>";
    // A section over the contact itself needs its object and shows nothing more.
    const QString objects = plain + "<$^contact$>!<$/contact$>";
    for (const bool eachContact : {false, true}) {
        SCOPED_TRACE(eachContact ? "each contact" : "each number once");
        KRTSendJobSteps::LeftOut fromRows, fromObjects;
        const QList<QStringList> rows = make(plain, eachContact, &fromRows);
        EXPECT_EQ(rows, make(objects, eachContact, &fromObjects));
        // Of ten matched, Dan has no mobile number and Gus opted out, which leaves eight; with
        // each number once, Hal goes too, which leaves seven. Cid and Fay still count, as their
        // numbers are skipped in rows of their own.
        EXPECT_EQ(rows.size(), eachContact ? 8 : 7);
        EXPECT_EQ(rows.value(0).value(5), "Hi Ann Lee (Ann Lee), Alex");
        EXPECT_EQ(rows.last().value(3), "079 555 00 11");
        // Ida comes last in both cases. Her number is kept as typed, but the one to send is the
        // reading of the changed number, not of the earlier one ending in 10.
        EXPECT_EQ(rows.last().value(4), "+41795550011");
        EXPECT_EQ(rows.value(1).value(4), "+41795550002");
        EXPECT_EQ(rows.value(2).value(7), "the number is empty");
        EXPECT_EQ(fromRows.namesWithoutMobile, fromObjects.namesWithoutMobile);
        EXPECT_EQ(fromRows.namesWithoutMobile, QStringList{"Dan Nophone"});
        EXPECT_EQ(fromRows.namesOptedOut, fromObjects.namesOptedOut);
        EXPECT_EQ(fromRows.namesOptedOut, QStringList{"Gus Stop"});
    }

    // A field across a relationship merges from the object.
    KRTSendJobSteps::LeftOut leftOut;
    // With `true` every contact keeps a row, so the rows run Ann, Bob, Cid, Eve, Fay, Hal and then
    // the organization's contact at index 6.
    const QList<QStringList> organization = make("From <$contact.organization.name$>", true, &leftOut);
    EXPECT_EQ(organization.value(6).value(2), "Acme \"Tools\"");
    EXPECT_EQ(organization.value(6).value(5), "From Acme \"Tools\"");
}

} // namespace
