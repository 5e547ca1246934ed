#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QObject;

// A bundle: identifier, info dictionary, resources and string tables, usually compiled
// into a Qt resource folder (":/bundles/<identifier>/", see host/app/DLBundle.cmake).
// String tables are Qt Linguist files in which the context is the table name and the
// source text is the key; tables of other languages than English lie in tables/<code>/
// and are tried first for the current language (DLLocalization.h). Bundles embedded under ":/bundles/" register themselves on the
// first lookup; their Info.plist key "DLBundleClassNames" lists the classes they hold
// ("KR*": every class whose name starts with "KR").
class DLBundle
{
public:
    // `resourceRoot` holds Info.plist, Resources/..., and the compiled tables (*.qm).
    // `classNames`: the classes whose bundle this is (for bundleForClass).
    static DLBundle* registerBundle(const QString& identifier, const QString& resourceRoot,
                                    const QStringList& classNames = {});
    static DLBundle* bundleWithIdentifier(const QString& identifier);
    static DLBundle* bundleForClass(const QString& className); // nullptr when unknown
    static DLBundle* bundleForObject(const QObject* object);   // walks the class hierarchy
    static DLBundle* mainBundle();                             // the host application's

    QString bundleIdentifier() const;
    QVariantMap infoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString& key) const;
    QString bundlePath() const;
    // A path QFile opens (may be a ":/..." resource path), or empty when there is none.
    QString pathForResource(const QString& name, const QString& type) const;
    // The text for `key` in `table` ("Localizable" when empty); missing: `value` when
    // not empty, else the key itself.
    QString localizedString(const QString& key, const QString& value = {}, const QString& table = {}) const;
    // The plural form for `n` of a numerus entry, "%n" replaced by `n` in the locale's digits.
    QString localizedPluralString(const QString& key, int n, const QString& table = {}) const;

private:
    DLBundle() = default;
    friend struct DLBundleRegistry;
};

// "localizeString:" of any object: the key looked up in its own bundle's default table.
QString DLLocalizeString(const QObject* receiver, const QString& key);
QString DLLocalizeString(const QString& className, const QString& key);
QString DLLocalizePlural(const QObject* receiver, const QString& key, int n);
QString DLLocalizePlural(const QString& className, const QString& key, int n);
