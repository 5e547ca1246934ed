#pragma once

#include <QString>
#include <QStringList>

// A number as the CRM stores it, in the international form E.164 ("+4917112345678"),
// with libphonenumber. A number that cannot be understood is refused with the reason;
// nothing is guessed, and the stored number is left as it is.
struct KRTPhoneNumber
{
    enum Problem {
        None,
        Empty,
        NotANumber,
        NoRegion,
        UnknownCountryCode,
        TooShort,
        TooLong,
        InvalidLength,
        HasExtension,
        OptedOut
    }; // on the opt-out list: the number is fine, its owner said STOP

    QString number; // as it is sent ("+4917112345678"); empty unless problem is None
    Problem problem = None;

    bool isValid() const { return problem == None; }
    // The problem for a person: "has too few digits", ...
    QString reason() const;
};

class KRTPhoneNumberFormatter
{
public:
    // `region` is an ISO 3166 code ("DE", "US") for numbers written without a country
    // code; empty: only numbers with "+" and a country code are understood.
    // Safe from any thread; answers are kept for the process.
    static KRTPhoneNumber e164(const QString& number, const QString& region);
    // The number as the store keeps it read (GWPhone::e164ForRegion): valid, and read back as
    // itself when its request is made, without a parse.
    static KRTPhoneNumber kept(const QString& e164, const QString& region);
    static void clearCache();

    // The region of the system's locale, or empty when the locale names none.
    static QString systemRegion();
    // The regions libphonenumber knows, sorted.
    static QStringList supportedRegions();
    static bool isSupportedRegion(const QString& region);

private:
    static KRTPhoneNumber parse(const QString& number, const QString& region);
};
