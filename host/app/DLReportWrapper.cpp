/*
 * Describes a report folder through its Info.plist: names, start action, page files and the data
 * object its pages read. reportAtPath checks the folder and is the way to get an error text; the
 * constructor takes the dictionary as given. Getters fall back to the folder's name or a default
 * when a key is missing, and mergeValues prepares the data for one request.
 */
#include "DLReportWrapper.h"

#include <QDir>
#include <QFileInfo>

#include "DLLocalization.h"
#include "DLPObjectContext.h"
#include "DLReportData.h"
#include "TKPropertyList.h"

std::unique_ptr<DLReportWrapper> DLReportWrapper::reportAtPath(const QString& folder, QString* error)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder").arg(folder);
        return nullptr;
    }
    const QString plist = QDir(folder).filePath(QStringLiteral("Info.plist"));
    QString reason;
    const QVariant dictionary = TKPropertyList::readFile(plist, &reason);
    // A file can be read and still hold something other than a dictionary; reason is then empty
    // and a message is made here. The error pointer may be null.
    if (dictionary.metaType().id() != QMetaType::QVariantMap) {
        if (error)
            *error = reason.isEmpty() ? QStringLiteral("%1 holds no dictionary").arg(plist) : reason;
        return nullptr;
    }
    return std::make_unique<DLReportWrapper>(info.absoluteFilePath(), dictionary.toMap());
}

DLReportWrapper::DLReportWrapper(const QString& folder, const QVariantMap& info, QObject* parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
    , m_info(info)
    , m_data(new DLReportData(this))
{ }

DLReportWrapper::~DLReportWrapper() = default;

QString DLReportWrapper::uniqueURLName() const
{
    const QString name = m_info.value(QStringLiteral("DLReportUniqueURLName")).toString();
    // URL hosts come back in lower case from the web view.
    return (name.isEmpty() ? QFileInfo(m_folder).completeBaseName() : name).toLower();
}

QString DLReportWrapper::displayName() const
{
    const QString name = m_info.value(QStringLiteral("CFBundleName")).toString();
    return name.isEmpty() ? QFileInfo(m_folder).completeBaseName() : name;
}

QVariantMap DLReportWrapper::infoDictionary() const
{
    return m_info;
}

QString DLReportWrapper::originalPath() const
{
    return m_folder;
}

QString DLReportWrapper::webViewInitialAction() const
{
    const QString action = m_info.value(QStringLiteral("DLReportInitialAction")).toString();
    return action.isEmpty() ? QStringLiteral("index") : action;
}

QString DLReportWrapper::localizedDisplayName() const
{
    const QVariantMap names = m_info.value(QStringLiteral("KRLocalizedDisplayName")).toMap();
    // The keys are tried in the order given, and the first name that is not empty wins.
    for (const QString& key : DLLocalization::documentKeys()) {
        QString name = names.value(key).toString();
        if (!name.isEmpty())
            return name;
    }
    return displayName();
}

QString DLReportWrapper::webViewFilenameForAction(const QString& action) const
{
    const QVariantMap actions = m_info.value(QStringLiteral("DLReportActions")).toMap();
    QString name = actions.value(action).toString();
    if (name.isEmpty())
        name = QFileInfo(action).suffix().isEmpty() ? action + QStringLiteral(".html") : action;
    // A page in the user's language lies beside the English one: "index.de.html".
    const QFileInfo page(name);
    // path() is "." for a bare file name; dropping it gives "index.de.html" and not
    // "./index.de.html".
    const QString folder = page.path() == QLatin1String(".") ? QString() : page.path() + QLatin1Char('/');
    for (const QString& key : DLLocalization::documentKeys()) {
        // "default" stands for the plain page, so keys after it are not tried.
        if (key == QLatin1String("default"))
            break;
        QString variant = folder + page.completeBaseName() + QLatin1Char('.') + key + QLatin1Char('.') + page.suffix();
        // The test uses the full path, but the answer stays relative to the report folder.
        if (QFileInfo(QDir(m_folder).filePath(variant)).isFile())
            return variant;
    }
    return name;
}

QVariantMap DLReportWrapper::mergeValues(DLPObjectContext* context, const QVariantMap& query)
{
    // The data object gets an opener, not the context itself, so it can open its own later. With a
    // null context the opener is empty and sms() answers an empty map.
    m_data->setOpener(context ? context->opener() : DLReportData::Opener());
    m_data->setQuery(query);
    // The map holds a bare pointer to m_data, a child of this wrapper, so the wrapper must outlive
    // its use.
    return {{QStringLiteral("data"), QVariant::fromValue<QObject*>(m_data)}};
}
