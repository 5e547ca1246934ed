#include "DLLocalization.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMutex>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace {

const QString kSettingKey = QStringLiteral("General/Language");

struct State
{
    QMutex mutex;
    QString language = QStringLiteral("en");
    std::unique_ptr<QTranslator> qtTexts; // touched on the main thread only
};

State& state()
{
    static State s;
    return s;
}

QString baseLanguage(const QString& name)
{
    // "de-DE", "de_DE.UTF-8" and "de" all name German.
    QString code = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    return code.section(QLatin1Char('_'), 0, 0).toLower();
}

// Formats follow the locale the environment sets for them (LC_ALL, LC_TIME, LANG) when it is
// of the same language (Swiss German keeps its own), else the language's main locale: German
// texts never come with C-locale dates. Qt's system locale is no guide here: with LANGUAGE=de
// it is named de_DE but formats as LC_TIME says.
QLocale localeFor(const QString& language)
{
    QString name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const bool neutral = name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
    if (!neutral) {
        const QLocale formats(name);
        if (formats.language() == QLocale(language).language())
            return formats;
    }
    if (language == QLatin1String("en") && neutral)
        return QLocale::system();
    return QLocale(language);
}

// Qt's own texts for `language`; called without the state's lock, as installing a translator
// sends every window a LanguageChange that may look texts up.
void installQtTexts(std::unique_ptr<QTranslator>& installed, const QString& language)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (language == QLatin1String("en") || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<lang>.qm" pulls in qtbase's texts (Debian's qt6-translations-l10n).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qt_") + language, folder)
        || translator->load(QStringLiteral("qtbase_") + language, folder)) {
        QCoreApplication::installTranslator(translator.get());
        installed = std::move(translator);
    }
}

} // namespace

QStringList DLLocalization::availableLanguages()
{
    return {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")};
}

QString DLLocalization::nativeName(const QString& code)
{
    const QLocale locale(code);
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        return code;
    // Language names are lower case in French and Spanish; in a list of choices they start upper case.
    return name.left(1).toUpper() + name.mid(1);
}

QString DLLocalization::languageSetting()
{
    const QString code = QSettings().value(kSettingKey).toString();
    return availableLanguages().contains(code) ? code : QString();
}

void DLLocalization::setLanguageSetting(const QString& code)
{
    QSettings settings;
    if (code.isEmpty() || !availableLanguages().contains(code))
        settings.remove(kSettingKey);
    else
        settings.setValue(kSettingKey, code);
}

QString DLLocalization::languageFor(const QStringList& uiLanguages)
{
    const QStringList available = availableLanguages();
    for (const QString& name : uiLanguages) {
        QString code = baseLanguage(name);
        if (available.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

QString DLLocalization::systemLanguage()
{
    return languageFor(QLocale::system().uiLanguages());
}

QString DLLocalization::applyPreferredLanguage()
{
    const QString chosen = languageSetting();
    QString code = chosen.isEmpty() ? systemLanguage() : chosen;
    setLanguage(code);
    return code;
}

void DLLocalization::setLanguage(const QString& code)
{
    State& s = state();
    const QString language = availableLanguages().contains(code) ? code : QStringLiteral("en");
    {
        QMutexLocker lock(&s.mutex);
        s.language = language;
    }
    QLocale::setDefault(localeFor(language));
    installQtTexts(s.qtTexts, language);
}

QString DLLocalization::language()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.language;
}

QStringList DLLocalization::documentKeys()
{
    const QString code = language();
    QStringList keys;
    const QString full = formatLocale().name();
    if (baseLanguage(full) == code && full != code)
        keys << full;
    keys << code << QStringLiteral("default");
    keys.removeDuplicates();
    return keys;
}

QLocale DLLocalization::formatLocale()
{
    return QLocale();
}
