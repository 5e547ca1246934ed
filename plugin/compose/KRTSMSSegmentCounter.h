#pragma once

#include <QString>

// How a text travels as SMS: GSM-7 when every character is in the GSM 03.38 basic set or
// its extension table, else UCS-2; and how many segments that takes.
struct KRTSMSSegmentCount
{
    enum Encoding { GSM7, UCS2 };

    Encoding encoding = GSM7;
    // Units counted against the limits: septets for GSM-7 (an extension character takes
    // two), UTF-16 units for UCS-2 (a character beyond U+FFFF takes two).
    int units = 0;
    int segments = 0;
    int characters = 0; // UTF-16 units of the text, as Twilio counts its limit

    // Twilio takes a body of at most this many characters (ten segments and more).
    static constexpr int kTwilioLimit = 1600;

    // 160 or 70 in one message; 153 or 67 per part of a longer one.
    int singleLimit() const { return encoding == GSM7 ? 160 : 70; }
    int partLimit() const { return encoding == GSM7 ? 153 : 67; }
    QString encodingName() const { return encoding == GSM7 ? QStringLiteral("GSM-7") : QStringLiteral("UCS-2"); }

    bool operator==(const KRTSMSSegmentCount& other) const
    {
        return encoding == other.encoding && units == other.units && segments == other.segments;
    }
};

class KRTSMSSegmentCounter
{
public:
    static KRTSMSSegmentCount count(const QString& text);

    // 0 for a character of the basic set, 1 for the extension table, -1 outside GSM-7.
    static int gsmClass(char16_t character);
    // The distinct characters of the text outside GSM-7, in the order they first appear.
    static QString nonGsmCharacters(const QString& text);
    // Typographic quotes, dashes, the ellipsis and non-breaking spaces in their GSM-7 forms.
    static QString withGsmPunctuation(const QString& text);
    static bool hasTypographicPunctuation(const QString& text);
};
