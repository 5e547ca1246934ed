#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The language the process speaks. Every bundle's tables are written in English; a bundle
// may add a folder of tables per language (strings/<code>/*.ts), and a lookup tries the
// current language's tables first, then the English ones. Until a program applies a
// language, everything speaks English (tests rely on it).
class DLLocalization
{
public:
    // The languages Wrenlo has tables for, English first ("en", "de", ...).
    static QStringList availableLanguages();
    // A language's own name ("Deutsch"), for choosing it.
    static QString nativeName(const QString& code);

    // The machine-local choice from the host's preferences; empty: follow the system.
    static QString languageSetting();
    static void setLanguageSetting(const QString& code);

    // The first available language of the system's list (LANGUAGE, then LC_ALL,
    // LC_MESSAGES and LANG, as Qt reads them); "en" when none is available.
    static QString systemLanguage();
    static QString languageFor(const QStringList& uiLanguages);

    // Speaks the preferences' language, else the system's: the bundles' tables, the default
    // locale for dates and numbers, and Qt's own texts (dialog buttons, context menus).
    static QString applyPreferredLanguage();
    // Speaks `code` ("en" goes back to English only).
    static void setLanguage(const QString& code);
    static QString language();

    // Names to try, in order, for texts kept per language in documents: "de_CH", "de", then
    // "default" (the English texts).
    static QStringList documentKeys();
    // The locale whose formats dates, times, numbers and prices take.
    static QLocale formatLocale();
};
