#include "DLBundle.h"
#include "DLException.h"
#include "DLMergeEngine.h"
#include "DLMergeGlobals.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "TKPropertyList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

namespace {

const QString kLabels = QStringLiteral("/host/resources/bundles/com.wrenlo.host/strings/GWMergeKeys.ts");

QString merge(const QString& text, const QVariantMap& objects)
{
    DLMergeTemplate parsed;
    parsed.parse(text);
    return DLMergeEngine(parsed).execute(objects);
}

// The keys and texts of one table of a Linguist file.
QMap<QString, QString> readLabels(const QString& path, const QString& table)
{
    QMap<QString, QString> labels;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return labels;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == table)
            labels.insert(source, xml.readElementText());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return labels;
}

struct CatalogueKey
{
    QString attribute;
    QStringList names; // the "name" of every enclosing group, then its own
};

void walk(const QVariantList& entries, const QStringList& groups, QList<CatalogueKey>& keys)
{
    for (const QVariant& entry : entries) {
        const QVariantMap map = entry.toMap();
        ASSERT_TRUE(map.contains("name")) << "entry without a name";
        const QStringList names = groups + QStringList{map.value("name").toString()};
        if (map.contains("children"))
            walk(map.value("children").toList(), names, keys);
        else
            keys.append({map.value("attribute").toString(), names});
    }
}

class MergeStoreTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString url = wrenlo::test::freshDatabaseUrl(QString::fromLatin1(GetParam()), dir);
        if (url.isEmpty())
            GTEST_SKIP() << GetParam() << " is not available";
        {
            auto setup = DLPObjectContext::open(url);
            DLPObject* org = setup->createObjectForEntityNamed("Organization");
            org->setValueForKey("Miller & Sons", "name");
            DLPObject* contact = setup->createObjectForEntityNamed("Contact");
            const QVariantMap fields{
                {"prefix", "Ms"},  {"firstName", "Ann"},  {"middleName", "Lou"}, {"lastName", "Miller"},
                {"suffix", "PhD"}, {"nickname", "Annie"}, {"jobTitle", "Buyer"}, {"birthday", QDate(1990, 3, 1)}};
            for (auto it = fields.begin(); it != fields.end(); ++it)
                contact->setValueForKey(it.value(), it.key());
            for (int i = 1; i <= 8; ++i) {
                contact->setValueForKey(QStringLiteral("contact extra %1").arg(i), QStringLiteral("extra%1").arg(i));
                org->setValueForKey(QStringLiteral("organization extra %1").arg(i), QStringLiteral("extra%1").arg(i));
            }
            contact->setValueForKey(QVariant::fromValue(org), "organization");

            DLPObject* mobile = setup->createObjectForEntityNamed("Label");
            mobile->setValueForKey("Mobile", "name");
            DLPObject* work = setup->createObjectForEntityNamed("Label");
            work->setValueForKey("Work", "name");
            int position = 0;
            for (auto [number, label] : {std::pair{"+41 79 1", mobile}, std::pair{"+41 44 2", work}}) {
                DLPObject* phone = setup->createObjectForEntityNamed("Phone");
                phone->setValueForKey(QString::fromLatin1(number), "phoneNumber");
                phone->setValueForKey(QVariant::fromValue(label), "label");
                phone->setValueForKey(position++, "position");
                phone->setValueForKey(QVariant::fromValue(contact), "contact");
            }

            DLPObject* own = setup->createObjectForEntityNamed("Contact");
            const QVariantMap mine{{"prefix", "Mr"},
                                   {"firstName", "Bob"},
                                   {"lastName", "Baker"},
                                   {"jobTitle", "Owner"},
                                   {"organization", QVariant::fromValue(org)}};
            for (auto it = mine.begin(); it != mine.end(); ++it)
                own->setValueForKey(it.value(), it.key());
            DLPObject* user = setup->createObjectForEntityNamed("User");
            user->setValueForKey("bob", "login");
            user->setValueForKey(true, "active");
            user->setValueForKey(QVariant::fromValue(own), "contact");
            setup->saveChanges();
        }
        context = DLPObjectContext::open(url, "bob");
        const auto found = context->objectsForEntityNamed("Contact", "firstName = 'Ann'");
        ASSERT_EQ(found.size(), 1);
        contact = found.first();
        ASSERT_NE(context->user(), nullptr);
        objects = {{"contact", QVariant::fromValue(contact)},
                   {"me", QVariant::fromValue<DLPObject*>(context->user()->contact())},
                   {"rightNow", QDateTime(QDate(2026, 12, 18), QTime(9, 5))}};
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QTemporaryDir dir;
    std::unique_ptr<DLPObjectContext> context;
    DLPObject* contact = nullptr;
    QVariantMap objects;
};

TEST_P(MergeStoreTest, FieldsResolveThroughHostObjects)
{
    EXPECT_EQ(merge("<$contact.firstName$> <$contact.lastName$>, <$contact.jobTitle$> at <$contact.organization.name$>",
                    objects),
              "Ann Miller, Buyer at Miller & Sons");
    EXPECT_EQ(merge("<$contact.birthday.year$> <$contact.organization.extra2$> <$contact.extra3$>", objects),
              "1990 organization extra 2 contact extra 3");
    EXPECT_EQ(merge("<$me.firstName$> <$me.lastName$> of <$me.organization.name$>", objects),
              "Bob Baker of Miller & Sons");
    EXPECT_EQ(merge("[<$contact.noSuchKey$>][<$contact.organization.noSuchKey$>][<$me.extra1$>]", objects), "[][][]");

    // The host computes the salutation from the contact's own fields.
    const QString salutation = merge("<$contact.individualSalutation$>", objects);
    EXPECT_FALSE(salutation.isEmpty());
    EXPECT_TRUE(salutation.contains("Miller")) << salutation.toStdString();
}

TEST_P(MergeStoreTest, GlobalsNameTheSignedInUser)
{
    DLMergeGlobals globals;
    globals.setObjectContext(context.get());
    objects["globals"] = QVariant::fromValue(&globals);
    EXPECT_EQ(merge("<$globals.userName$>", objects), "Bob Baker");
}

TEST_P(MergeStoreTest, SectionsWalkToManyRelationshipsAndToOneObjects)
{
    EXPECT_EQ(merge("<$#contact.phones$><$label.name$> <$phoneNumber$>; <$/contact.phones$>", objects),
              "Mobile +41 79 1; Work +41 44 2; ");
    EXPECT_EQ(merge("<$#contact.organization$><$name$><$/contact.organization$>", objects), "Miller & Sons");
    EXPECT_EQ(merge("<$#contact.phones$><$contact.firstName$>/<$/contact.phones$>", objects), "Ann/Ann/");

    DLPObject* bare = context->createObjectForEntityNamed("Contact");
    bare->setValueForKey("Carl", "firstName");
    objects["contact"] = QVariant::fromValue(bare);
    EXPECT_EQ(merge("<$#contact.phones$>x<$/contact.phones$><$^contact.phones$>no phone<$/contact.phones$>"
                    "<$^contact.organization$>, no organization<$/contact.organization$>",
                    objects),
              "no phone, no organization");
}

TEST_P(MergeStoreTest, EveryCatalogueKeyIsLabelledAndResolves)
{
    // Read the way the plug-in reads it: through the host's bundles.
    DLBundle* views = DLBundle::bundleWithIdentifier("com.crmhost.DLViews");
    ASSERT_NE(views, nullptr);
    DLBundle* host = DLBundle::bundleForClass("DLDocument");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->localizedString("FirstName", {}, "GWMergeKeys"), "First Name");
    QString error;
    const QVariant catalogue = TKPropertyList::readFile(views->pathForResource("GWMergeKeys", "plist"), &error);
    ASSERT_TRUE(catalogue.isValid()) << error.toStdString();
    QList<CatalogueKey> keys;
    walk(catalogue.toList(), {}, keys);
    ASSERT_GT(keys.size(), 20);

    const QMap<QString, QString> labels = readLabels(wrenlo::test::sourceDir() + kLabels, "GWMergeKeys");
    QSet<QString> owners;
    for (const CatalogueKey& key : keys) {
        for (const QString& name : key.names)
            EXPECT_FALSE(labels.value(name).isEmpty()) << "no label for " << name.toStdString();
        ASSERT_FALSE(key.attribute.isEmpty()) << key.names.join(" | ").toStdString();
        // An extra field's owner is the component right before the field.
        if (key.attribute.contains("extra")) {
            const QStringList parts = key.attribute.split('.');
            ASSERT_GE(parts.size(), 2);
            owners.insert(parts.at(parts.size() - 2));
        }
        const QString merged = merge("<$" + key.attribute + "$>", objects);
        EXPECT_FALSE(merged.isEmpty()) << key.attribute.toStdString() << " resolves to nothing";
    }
    EXPECT_EQ(owners, (QSet<QString>{"contact", "organization"}));
    for (const char* wanted :
         {"contact.firstName", "contact.organization.name", "contact.extra1", "contact.organization.extra1",
          "me.firstName", "rightNow.shortDate", "contact.individualSalutation"})
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const CatalogueKey& k) { return k.attribute == wanted; }))
            << wanted;
}

INSTANTIATE_TEST_SUITE_P(Backends, MergeStoreTest, ::testing::Values("sqlite", "postgres"));

} // namespace
