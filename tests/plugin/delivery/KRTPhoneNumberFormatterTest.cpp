#include <KRTPhoneNumberFormatter.h>

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    const char* stored;
    const char* region;
    const char* e164; // empty when refused
    KRTPhoneNumber::Problem problem;
};

} // namespace

TEST(KRTPhoneNumberFormatterTest, InternationalFormOrTheReason)
{
    using P = KRTPhoneNumber::Problem;
    const std::vector<NumberCase> cases = {
        {"+1 (555) 100-1000", "US", "+15551001000", P::None},
        {"(555) 100-1000", "US", "+15551001000", P::None},
        {"0171 2345678", "DE", "+491712345678", P::None},
        {"+49 171 2345678", "US", "+491712345678", P::None},  // the country code wins over the region
        {"0049 171 2345678", "CH", "+491712345678", P::None}, // international prefix of the region
        {"079 555 00 01", "CH", "+41795550001", P::None},
        {"07700 900123", "GB", "+447700900123", P::None},
        {"+44 7700 900123", "", "+447700900123", P::None}, // no region needed with "+"
        {" +33 6 12 34 56 78 ", "FR", "+33612345678", P::None},
        {"0171 2345678", "", "", P::NoRegion}, // never guessed
        {"", "DE", "", P::Empty},
        {"   ", "DE", "", P::Empty},
        {"call me", "DE", "", P::NotANumber},
        {"+999 1234 5678", "DE", "", P::UnknownCountryCode},
        {"12", "DE", "", P::TooShort},
        {"+49 1", "DE", "", P::TooShort},
        {"+1 555 100 1000 1234 5678", "US", "", P::TooLong},
        {"+1 555 100 1000 ext. 12", "US", "", P::HasExtension},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " in " + c.region);
        const KRTPhoneNumber number
            = KRTPhoneNumberFormatter::e164(QString::fromUtf8(c.stored), QString::fromLatin1(c.region));
        EXPECT_EQ(number.problem, c.problem);
        EXPECT_EQ(number.number.toStdString(), std::string(c.e164));
        EXPECT_EQ(number.isValid(), c.problem == P::None);
    }
}

TEST(KRTPhoneNumberFormatterTest, RegionsAreThoseOfTheLibrary)
{
    EXPECT_TRUE(KRTPhoneNumberFormatter::isSupportedRegion(QStringLiteral("DE")));
    EXPECT_TRUE(KRTPhoneNumberFormatter::isSupportedRegion(QStringLiteral("us")));
    EXPECT_FALSE(KRTPhoneNumberFormatter::isSupportedRegion(QStringLiteral("XX")));
    const QString system = KRTPhoneNumberFormatter::systemRegion();
    EXPECT_TRUE(system.isEmpty() || KRTPhoneNumberFormatter::isSupportedRegion(system));
}
