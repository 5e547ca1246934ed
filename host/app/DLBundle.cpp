/*
 * Keeps one process-wide registry of bundles and answers their info values, resource paths and
 * translated strings. A bundle enters the registry through registerBundle or through a scan of the
 * embedded resource folder, and lookups by identifier or class name rescan that folder when they
 * find nothing. The public handle holds no data of its own: its methods go through dataOf, which
 * finds the record in the registry and completes it from Info.plist. Files installed on disk come
 * before embedded ones, for resources and translation tables alike. Translation tables load on the
 * first string lookup and stay cached, so those lookups run under the registry's mutex.
 */
#include "DLBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QTranslator>

#include <map>
#include <memory>
#include <vector>

#include "DLInstallLayout.h"
#include "DLLocalization.h"
#include "TKPropertyList.h"

namespace {

constexpr const char* kEmbeddedBundlesRoot = ":/bundles";
constexpr const char* kClassNamesKey = "DLBundleClassNames";
constexpr const char* kHostBundleIdentifier = "com.wrenlo.host";

struct BundleData
{
    QString identifier;
    QString root;
    QString installedRoot; // share/wrenlo/bundles/<identifier>: installed files come first
    bool installedLookedUp = false;
    // Exact class names or prefixes ending in "*"; those given at registration come first, then
    // those from Info.plist, without duplicates.
    QStringList classNames;
    QVariantMap info;
    bool infoLoaded = false;
    bool tablesLoaded = false;
    std::vector<std::unique_ptr<QTranslator>> tables;                             // English, the tables every key is in
    std::map<QString, std::vector<std::unique_ptr<QTranslator>>> localizedTables; // per language code
};

} // namespace

// The registry keeps each bundle's data beside the public object so DLBundle stays a plain handle.
struct DLBundleRegistry
{
    // Recursive because callers that already hold it, such as registerBundle and bundleForClass,
    // call dataOf, which locks it again.
    QRecursiveMutex mutex;
    std::vector<std::unique_ptr<DLBundle>> bundles;
    // Must have an entry for every element of bundles: find and dataOf use at(), which throws when
    // one is missing. Only add fills the two, and it fills them together.
    std::map<const DLBundle*, std::unique_ptr<BundleData>> data;
    bool scanned = false;

    static DLBundleRegistry& instance()
    {
        // Built on first use, so a bundle can register even during static initialization of
        // another source file.
        static DLBundleRegistry registry;
        return registry;
    }

    DLBundle* find(const QString& identifier) const
    {
        for (const auto& bundle : bundles) {
            if (data.at(bundle.get())->identifier == identifier)
                return bundle.get();
        }
        return nullptr;
    }

    // Bundles compiled into the process register themselves the first time anyone asks.
    void scanEmbedded();
    DLBundle* add(const QString& identifier, const QString& root, const QStringList& classNames);
};

namespace {

// Info.plist is read on first use: bundles may register before their resources do.
void loadInfo(BundleData& d)
{
    // Bundles may register before the application object that knows the program's folder.
    if (!d.installedLookedUp && QCoreApplication::instance()) {
        // Set before the folder is tested, so a bundle without an installed folder costs one disk
        // check, not one per access.
        d.installedLookedUp = true;
        const QString installed = DLInstallLayout::dataDirectory() + QStringLiteral("/bundles/") + d.identifier;
        if (QFileInfo(installed).isDir())
            d.installedRoot = installed;
    }
    if (d.infoLoaded)
        return;
    const QString infoPath = d.root + QStringLiteral("/Info.plist");
    // Leaves infoLoaded false, so the next access tries again once the resources have been
    // registered.
    if (!QFileInfo::exists(infoPath))
        return;
    d.infoLoaded = true;
    d.info = TKPropertyList::readFile(infoPath).toMap();
    QStringList names;
    const QVariant value = d.info.value(QString::fromLatin1(kClassNamesKey));
    for (const QVariant& name : value.toList())
        names << name.toString();
    // The plist may give a single class name as a plain string, which yields no list entries
    // above.
    if (names.isEmpty() && value.typeId() == QMetaType::QString)
        names << value.toString();
    for (const QString& name : names) {
        if (!d.classNames.contains(name))
            d.classNames << name;
    }
}

// The reference outlives the lock taken here. It stays valid while the registry grows, because
// each record sits behind its own unique_ptr and nothing here removes one. Callers that change the
// record or fill its tables hold the mutex themselves.
BundleData& dataOf(const DLBundle* bundle)
{
    auto& registry = DLBundleRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    BundleData& d = *registry.data.at(bundle);
    loadInfo(d);
    return d;
}

bool matchesPattern(const QString& pattern, const QString& className)
{
    // "GW*" matches "GWContact" and "GW" itself; a lone "*" matches every class name.
    if (pattern.endsWith(QLatin1Char('*')))
        return className.startsWith(QStringView(pattern).chopped(1));
    return pattern == className;
}

// Exact names beat patterns; among patterns the longest prefix wins.
int matchStrength(const QString& pattern, const QString& className)
{
    if (!matchesPattern(pattern, className))
        return -1;
    // The strength of a pattern is its length: for "GWContact", "GW*" gives 3 and "GWCon*" gives
    // 6, while the exact name gives 1048576, more than any realistic pattern length.
    return pattern.endsWith(QLatin1Char('*')) ? int(pattern.size()) : 1 << 20;
}

// The tables of `folder` ("tables" or "tables/<code>"): the installed ones first; an embedded
// table of the same name is not loaded again.
std::vector<std::unique_ptr<QTranslator>> loadFolder(const BundleData& d, const QString& folder)
{
    std::vector<std::unique_ptr<QTranslator>> tables;
    QStringList seen;
    for (const QString& root : {d.installedRoot, d.root}) {
        if (root.isEmpty())
            continue;
        QDir dir(root + QLatin1Char('/') + folder);
        const QStringList files = dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (seen.contains(file))
                continue;
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(dir.filePath(file))) {
                tables.push_back(std::move(translator));
                // Noted only after a successful load, so an installed file that cannot be read
                // still gives way to the embedded one of the same name.
                seen << file;
            }
        }
    }
    return tables;
}

void loadTables(BundleData& d)
{
    if (d.tablesLoaded)
        return;
    d.tablesLoaded = true;
    d.tables = loadFolder(d, QStringLiteral("tables"));
}

const std::vector<std::unique_ptr<QTranslator>>& localizedTables(BundleData& d, const QString& language)
{
    auto it = d.localizedTables.find(language);
    // An empty result is cached too, so a language without tables is searched for on disk only
    // once per bundle. Map nodes do not move, so the returned reference survives later insertions.
    if (it == d.localizedTables.end())
        it = d.localizedTables.emplace(language, loadFolder(d, QStringLiteral("tables/") + language)).first;
    return it->second;
}

// The language's tables first, then the English ones: a key a translation lacks still reads in English.
QString lookUp(BundleData& d, const QString& table, const QString& key, int n)
{
    loadTables(d);
    const QByteArray contextBytes = table.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    const QString language = DLLocalization::language();
    using Tables = std::vector<std::unique_ptr<QTranslator>>;
    // English needs no pass of its own, since its tables are the fallback in d.tables.
    const Tables* own = language == QLatin1String("en") ? nullptr : &localizedTables(d, language);
    // The cast gives both list elements the same type, without which the loop's initializer list
    // could not be deduced.
    for (const Tables* tables : {own, static_cast<const Tables*>(&d.tables)}) {
        if (!tables)
            continue;
        for (const auto& translator : *tables) {
            QString text = translator->translate(contextBytes.constData(), keyBytes.constData(), nullptr, n);
            // An empty translation counts as missing, so the search goes on to the next table and
            // finally to English.
            if (!text.isEmpty())
                return text;
        }
    }
    return {};
}

} // namespace

void DLBundleRegistry::scanEmbedded()
{
    if (scanned)
        return;
    scanned = true;
    QDir root(QString::fromLatin1(kEmbeddedBundlesRoot));
    const QStringList ids = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& id : ids) {
        // Keeps repeated scans from adding a bundle twice, and leaves one that registered itself
        // under this identifier as it is.
        if (!find(id))
            add(id, root.filePath(id), {});
    }
}

DLBundle* DLBundleRegistry::add(const QString& identifier, const QString& root, const QStringList& classNames)
{
    auto d = std::make_unique<BundleData>();
    d->identifier = identifier;
    d->root = root;
    d->classNames = classNames;
    bundles.push_back(std::unique_ptr<DLBundle>(new DLBundle));
    // The pointer serves as map key and as the caller's handle; it stays good when the vector
    // reallocates, since only the unique_ptrs move.
    DLBundle* bundle = bundles.back().get();
    data[bundle] = std::move(d);
    return bundle;
}

DLBundle* DLBundle::registerBundle(const QString& identifier, const QString& resourceRoot,
                                   const QStringList& classNames)
{
    auto& registry = DLBundleRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    // Registering an identifier again only adds class names: the first resource root stays and the
    // new one is ignored.
    if (DLBundle* existing = registry.find(identifier)) {
        BundleData& d = dataOf(existing);
        for (const QString& name : classNames) {
            if (!d.classNames.contains(name))
                d.classNames << name;
        }
        return existing;
    }
    return registry.add(identifier, resourceRoot, classNames);
}

DLBundle* DLBundle::bundleWithIdentifier(const QString& identifier)
{
    auto& registry = DLBundleRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    if (DLBundle* bundle = registry.find(identifier))
        return bundle;
    registry.scanned = false; // resources of a plug-in loaded since the last scan
    registry.scanEmbedded();
    return registry.find(identifier);
}

DLBundle* DLBundle::bundleForClass(const QString& className)
{
    auto& registry = DLBundleRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    registry.scanEmbedded();
    const auto bestMatch = [&]() -> DLBundle* {
        DLBundle* best = nullptr;
        int bestStrength = -1;
        for (const auto& bundle : registry.bundles) {
            for (const QString& pattern : dataOf(bundle.get()).classNames) {
                const int strength = matchStrength(pattern, className);
                // Strictly greater, so between equally strong patterns the bundle registered first
                // wins.
                if (strength > bestStrength) {
                    bestStrength = strength;
                    best = bundle.get();
                }
            }
        }
        return best;
    };
    if (DLBundle* bundle = bestMatch())
        return bundle;
    // A plug-in loaded since the last scan may have brought the class's bundle.
    registry.scanned = false;
    registry.scanEmbedded();
    return bestMatch();
}

DLBundle* DLBundle::bundleForObject(const QObject* object)
{
    if (!object)
        return nullptr;
    // Walks from the object's own class up through its bases, so a subclass that no bundle names
    // uses the bundle of its nearest named ancestor. Each class that matches nothing costs a
    // rescan of the embedded folder.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (DLBundle* bundle = bundleForClass(QString::fromLatin1(meta->className())))
            return bundle;
    }
    return nullptr;
}

DLBundle* DLBundle::mainBundle()
{
    return bundleWithIdentifier(QString::fromLatin1(kHostBundleIdentifier));
}

QString DLBundle::bundleIdentifier() const
{
    return dataOf(this).identifier;
}

QVariantMap DLBundle::infoDictionary() const
{
    return dataOf(this).info;
}

QVariant DLBundle::objectForInfoDictionaryKey(const QString& key) const
{
    return dataOf(this).info.value(key);
}

QString DLBundle::bundlePath() const
{
    return dataOf(this).root;
}

QString DLBundle::pathForResource(const QString& name, const QString& type) const
{
    if (name.isEmpty())
        return {};
    const BundleData& d = dataOf(this);
    const QString file = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    // Names come from callers; anything that climbs out of the resource folder is not a resource.
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.startsWith(QLatin1String("..")))
        return {};
    for (const QString& root : {d.installedRoot, d.root}) {
        if (root.isEmpty())
            continue;
        QString path = root + QStringLiteral("/Resources/") + file;
        // Only a regular file counts; a directory of that name in the installed root does not hide
        // the embedded file.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString DLBundle::localizedString(const QString& key, const QString& value, const QString& table) const
{
    const QString context = table.isEmpty() ? QStringLiteral("Localizable") : table;
    auto& registry = DLBundleRegistry::instance();
    QMutexLocker lock(&registry.mutex);
    // The count -1 asks QTranslator for the text without a plural form.
    QString text = lookUp(dataOf(this), context, key, -1);
    if (!text.isEmpty())
        return text;
    // Without a translation the caller's default text is used, and without that the key itself, so
    // the user sees some text unless the key is empty.
    return value.isEmpty() ? key : value;
}

QString DLBundle::localizedPluralString(const QString& key, int n, const QString& table) const
{
    const QString context = table.isEmpty() ? QStringLiteral("Localizable") : table;
    QString text;
    {
        // The lock covers only the lookup, which may load tables; the formatting below works on a
        // local copy.
        auto& registry = DLBundleRegistry::instance();
        QMutexLocker lock(&registry.mutex);
        text = lookUp(dataOf(this), context, key, n);
    }
    if (text.isEmpty())
        text = key;
    // QTranslator picks the plural form for n but leaves "%n" in the text. With the key "%n
    // contacts" untranslated and n = 3 this gives "3 contacts"; larger numbers follow the default
    // locale's grouping.
    return text.replace(QStringLiteral("%n"), QLocale().toString(n));
}

QString DLLocalizeString(const QObject* receiver, const QString& key)
{
    const DLBundle* bundle = DLBundle::bundleForObject(receiver);
    return bundle ? bundle->localizedString(key) : key;
}

QString DLLocalizeString(const QString& className, const QString& key)
{
    const DLBundle* bundle = DLBundle::bundleForClass(className);
    return bundle ? bundle->localizedString(key) : key;
}

QString DLLocalizePlural(const QString& className, const QString& key, int n)
{
    const DLBundle* bundle = DLBundle::bundleForClass(className);
    // Without a bundle the key is copied, as replace works in place, and the number is written
    // without grouping: 1200 stays "1200".
    return bundle ? bundle->localizedPluralString(key, n)
                  : QString(key).replace(QStringLiteral("%n"), QString::number(n));
}

QString DLLocalizePlural(const QObject* receiver, const QString& key, int n)
{
    const DLBundle* bundle = DLBundle::bundleForObject(receiver);
    return bundle ? bundle->localizedPluralString(key, n)
                  : QString(key).replace(QStringLiteral("%n"), QString::number(n));
}
