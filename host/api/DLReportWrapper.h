#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class DLPObjectContext;
class DLReportData;

// A report of the host: a folder holding templates (one per action), resources and an
// Info.plist. Keys of the Info.plist, all optional:
//   DLReportUniqueURLName   the report's name in report URLs (default: the folder's name
//                           without extension, in lower case)
//   CFBundleName            the name shown in menus (default: the folder's name)
//   KRLocalizedDisplayName  a dictionary from language ("de") to the shown name
//   DLReportInitialAction   the action of a URL that names none (default "index")
//   DLReportActions         a dictionary from action to template file name; other actions
//                           use "<action>.html"
// A template may have a version per language beside it ("index.de.html" for "index.html"),
// used when the host speaks that language.
class DLReportWrapper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uniqueURLName READ uniqueURLName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString originalPath READ originalPath CONSTANT)
    Q_PROPERTY(QString webViewInitialAction READ webViewInitialAction CONSTANT)
public:
    // The report in `folder`, or nullptr (with the reason in `error`) when it is none.
    static std::unique_ptr<DLReportWrapper> reportAtPath(const QString& folder, QString* error = nullptr);
    DLReportWrapper(const QString& folder, const QVariantMap& info, QObject* parent = nullptr);
    ~DLReportWrapper() override;

    QString uniqueURLName() const;
    QString displayName() const;
    // The KRLocalizedDisplayName for the current language, else displayName().
    QString localizedDisplayName() const;
    QVariantMap infoDictionary() const;
    QString originalPath() const; // the folder, absolute, without a trailing "/"
    QString webViewInitialAction() const;
    QString webViewFilenameForAction(const QString& action) const;

    // What the host adds to every merge of this report: "data", the live database's
    // report data read by the merging thread (DLReportData), for the page of these query
    // arguments. Called on the main thread.
    QVariantMap mergeValues(DLPObjectContext* context, const QVariantMap& query = {});

private:
    QString m_folder;
    QVariantMap m_info;
    DLReportData* m_data = nullptr;
};
