#include "DLDocument.h"

#include <QDesktopServices>
#include <QUrl>

#include "DLBundle.h"

namespace {
DLApplication* gApplication = nullptr;

std::function<bool(const QString&)>& urlOpener()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}
} // namespace

DLApplication::DLApplication()
{
    gApplication = this;
}

DLApplication::~DLApplication()
{
    if (gApplication == this)
        gApplication = nullptr;
}

DLApplication* DLApplication::instance()
{
    return gApplication;
}

DLDocument* DLApplication::mcFirstDocumentWithKindOfClass(const QString& className) const
{
    const QByteArray name = className.toLatin1();
    for (DLDocument* document : documents()) {
        if (document && document->inherits(name.constData()))
            return document;
    }
    return nullptr;
}

QString DLApplication::versionString() const
{
    const DLBundle* bundle = DLBundle::mainBundle();
    return bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString()
                  : QString();
}

namespace DLWorkspace {

bool openURL(const QString& url)
{
    if (urlOpener())
        return urlOpener()(url);
    return QDesktopServices::openUrl(QUrl(url));
}

void setURLOpener(std::function<bool(const QString&)> opener)
{
    urlOpener() = std::move(opener);
}

} // namespace DLWorkspace
