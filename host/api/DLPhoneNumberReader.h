#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class DLPObjectContext;

// How a stored phone number reads in E.164 ("+4917112345678"), with libphonenumber. The
// store keeps this reading with every phone it saves (GWPhone::e164), so whoever sends to a
// number reads it the same way and need not parse it again. A number that cannot be
// understood reads as the problem; nothing is guessed.
class DLPhoneNumberReader
{
public:
    enum Problem {
        None,
        Empty,
        NotANumber,
        NoRegion,
        UnknownCountryCode,
        TooShort,
        TooLong,
        InvalidLength,
        HasExtension
    };
    struct Reading
    {
        QString e164; // empty unless problem is None
        Problem problem = None;
        bool isValid() const { return problem == None; }
    };

    // `region` is an ISO 3166 code ("DE", "US") for numbers written without a country code;
    // empty: only numbers with "+" and a country code are understood. Safe from any thread.
    static Reading read(const QString& number, const QString& region);

    // The reading the store keeps for `number`: its E.164, or "" (not null: it was read) when
    // it is not understood.
    static QString keptE164(const QString& number, const QString& region);
    // The region a reading of `number` is kept with: kAnyRegion when the number carries its
    // country code ("+..."), as every region reads it alike; else `region` in upper case.
    static QString regionTag(const QString& number, const QString& region);
    static constexpr const char* kAnyRegion = "*";
    // A kept reading (GWPhone's e164 and e164Region, or their columns) when it holds for
    // numbers read for `region`; empty when the number has to be read again: never kept,
    // kept for another region, or not understood (read() then gives the reason).
    static QString keptFor(const QVariant& e164, const QVariant& regionTag, const QString& region);

    // The region numbers are read for: the database's "KRTPhoneRegion" setting as stored
    // (empty when none), else the system locale's region, else empty.
    static QString regionFromSetting(const QString& stored);
    // The same for the setting in `context`'s database, read from it now.
    static QString regionOfDatabase(DLPObjectContext& context);
    // The region of the system's locale, or empty when the locale names none libphonenumber knows.
    static QString systemRegion();
    // The regions libphonenumber knows, sorted.
    static QStringList supportedRegions();
    static bool isSupportedRegion(const QString& region);
};
