/*
 * Checks how the plug-in turns a nested catalogue of merge keys into a flat map from attribute to
 * readable label. The walk joins the labels of the enclosing groups with " | " and replaces extra
 * field labels by the names users gave them. The first and last tests feed it their own lists,
 * while the middle one uses the pool built from the host's catalogue.
 */
#include "SignedInPluginFixture.h"

#include <DLPOptionsCache.h>
#include <TKPropertyList.h>

namespace {

// A small catalogue in the host's format; "name" keys are labels of the host's table.
const char kCatalogue[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>name</key><string>Contact</string><key>children</key><array>
    <dict><key>name</key><string>FirstName</string><key>attribute</key><string>contact.firstName</string></dict>
    <dict><key>name</key><string>Extra1</string><key>attribute</key><string>contact.extra1</string></dict>
    <dict><key>name</key><string>Unnamed.Extra</string><key>attribute</key><string>contact.extra4</string></dict>
    <string>not an entry</string>
    <dict><key>name</key><string>IndividualSalutation</string><key>attribute</key><string>contact.individualSalutation</string></dict>
    <dict><key>name</key><string>Organization</string><key>children</key><array>
      <dict><key>name</key><string>Extra2</string><key>attribute</key><string>contact.organization.extra2</string></dict>
    </array></dict>
  </array></dict>
  <dict><key>name</key><string>Year</string><key>attribute</key><string>rightNow.year</string></dict>
  <dict><key>name</key><string>Extra3</string><key>attribute</key><string>contact.extra3</string></dict>
  <dict><key>name</key><string>Unlabelled.Key</string><key>attribute</key><string>me.name</string></dict>
</array></plist>)";

class MergeKeyPoolTest : public SignedInPluginFixture
{
protected:
    void SetUp() override
    {
        // The base class must run first, since it provides the context used below. Contact's
        // extra4 is left without a name on purpose, to test the fallback to the catalogue's label.
        SignedInPluginFixture::SetUp();
        context->optionsCache()->setExtraFieldName("Contact", "extra1", "Birthday place");
        context->optionsCache()->setExtraFieldName("Contact", "extra3", "Shoe size");
        context->optionsCache()->setExtraFieldName("Organization", "extra2", "Region");
    }
};

// For extra2 the walk passes Contact and Organization, then takes the user's name for the field,
// giving "Contact | Organization | Region". The plain string among Contact's children must add
// nothing.
TEST_F(MergeKeyPoolTest, CatalogueWalkJoinsGroupLabelsAndNamesExtraFields)
{
    QString error;
    const QVariant catalogue = TKPropertyList::readData(QByteArray(kCatalogue), &error);
    ASSERT_TRUE(catalogue.isValid()) << qPrintable(error);

    // The empty second argument is the label prefix of the top level.
    plugin->getMergeKeysFromArray(catalogue.toList(), QString());
    const KRTToxTokenPool::TokenMap expected{
        {"contact.firstName", "Contact | First Name"},
        {"contact.extra1", "Contact | Birthday place"},
        {"contact.extra4", "Contact | Unnamed.Extra"}, // unnamed by the users: the catalogue's label
        {"contact.individualSalutation", "Contact | Individual Salutation"},
        {"contact.organization.extra2", "Contact | Organization | Region"},
        {"rightNow.year", "Year"},
        {"contact.extra3", " | Shoe size"}, // the separator is written for extra fields at the top too
        {"me.name", "Unlabelled.Key"},
    };
    EXPECT_EQ(plugin->tokenPoolDictionaries(), expected);
}

// The second call must return the same pool, not a rebuilt one. The individual salutation appears
// here without the "Contact | " prefix that the plain walk gives it.
TEST_F(MergeKeyPoolTest, PoolFromTheHostCatalogueIsBuiltOnceAndCarriesTheIndividualSalutation)
{
    KRTToxTokenPool* pool = plugin->mergeKeyPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(plugin->mergeKeyPool(), pool);

    const KRTToxTokenPool::TokenMap& map = pool->tokenMap();
    EXPECT_EQ(map.value("contact.individualSalutation"), QStringLiteral("Individual Salutation"));
    EXPECT_EQ(map.value("contact.firstName"), QStringLiteral("Contact | First Name"));
    EXPECT_EQ(map.value("contact.extra1"), QStringLiteral("Contact | Birthday place"));
    // Only a lower bound, because the number of keys depends on the host's catalogue.
    EXPECT_GT(map.size(), 5);
    EXPECT_EQ(pool->tokenPrefix(), QStringLiteral("[#"));
}

// A string and a number at the top level are passed over without adding a token.
TEST_F(MergeKeyPoolTest, EntriesThatAreNotDictionariesAreSkipped)
{
    plugin->getMergeKeysFromArray({QStringLiteral("junk"), 42}, QString());
    EXPECT_TRUE(plugin->tokenPoolDictionaries().isEmpty());
}

} // namespace
