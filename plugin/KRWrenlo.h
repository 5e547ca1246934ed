#pragma once

#include <KRTPlugin.h>
#include <KRTToxTokenPool.h>

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <memory>

class GWContact;
class GWPhone;
class QAction;
class QMenu;

// The plug-in's principal: its submenu, the Send SMS command on contacts, each contact's
// mobile number and the pool of merge keys messages may hold.
class KRWrenlo : public KRTPlugin
{
    Q_OBJECT
public:
    explicit KRWrenlo(QObject* parent = nullptr);
    ~KRWrenlo() override;

    static KRWrenlo* instance();

    QString productName() const; // the looked-up "__PRODUCT_NAME__"
    QString urlForUpdateInformation() const override;

    // Called by the host.
    void addSubmenusForPluginsMenu(QMenu* pluginsMenu);
    bool validateMenuItem(QAction* item);

    // Who of the selected contacts gets a message: those with a mobile number that did not
    // opt out, in order; those without a mobile number; those whose number opted out.
    struct Recipients
    {
        QList<GWContact*> recipients;
        QList<GWContact*> withoutMobile;
        QList<GWContact*> optedOut;
    };
    static Recipients recipientsForContacts(const QList<GWContact*>& contacts);
    // The Send SMS command's rules up to the window: the settings it needs, the contacts left
    // out named and, when some are, the question whether to go on with the others. The
    // contacts to text, or none when the command ends here.
    std::optional<QList<GWContact*>> chooseRecipients(const QList<GWContact*>& selected);
    // The first of those rules: the mobile labels and a service are chosen; else an alert says so.
    bool sendSettingsChosen();
    // The contacts left out, counted, with the names to show (the first few of each kind).
    struct LeftOut
    {
        qsizetype withoutMobile = 0;
        qsizetype optedOut = 0;
        QStringList namesWithoutMobile;
        QStringList namesOptedOut;
        bool isEmpty() const { return withoutMobile == 0 && optedOut == 0; }
    };
    static constexpr qsizetype ListedNames = 200;
    // Names those left out and asks whether to go on with the others; false when the
    // command ends here (also when nobody is left to text).
    bool confirmLeftOut(const LeftOut& leftOut, bool othersLeft);

    // "__Wrenlo_SendSMSAction:": the selected contacts under kMCMenuManagerObjectsKey.
    Q_INVOKABLE void Wrenlo_SendSMSAction(const QVariantMap& argument);
    Q_INVOKABLE void Wrenlo_ShowPreferencesAction(QObject* sender);
    // Opens the help page in the browser; says where the page is when no browser starts.
    Q_INVOKABLE void Wrenlo_ShowHelpAction(QObject* sender);
    // "Help.url": a web address, or a page of the plug-in's bundle, which is written to the
    // cache folder first and answered as a file URL. Empty, with the reason, when that fails.
    QString helpPageURL(QString* problem = nullptr) const;
    Q_INVOKABLE void showWrenloAboutDialog(QObject* sender);

    // The first phone, in the contact's own order, whose label name is a mobile label.
    GWPhone* findPhoneForContact(GWContact* contact) const;
    // The rule itself, shared with the Send SMS window, which applies it again when it sends.
    static GWPhone* mobilePhoneForContact(GWContact* contact);
    // The same rule for many contacts at once: their phones and the phones' labels come in one
    // batched load per database (none when already loaded), the mobile labels are read once.
    // One entry per contact, in order: its phone, or nullptr.
    static QList<GWPhone*> mobilePhonesForContacts(const QList<GWContact*>& contacts);

    // Built from the host's merge-key catalogue on first use, then kept.
    KRTToxTokenPool* mergeKeyPool();
    // The shared pool of the signed-in principal set to the stored form of messages ("<$",
    // identifier, "$>", identifiers without "$", "<" or ">"), which every message editor uses;
    // none without a principal.
    static KRTToxTokenPool* messageTokenPool();
    void getMergeKeysFromArray(const QVariantList& array, const QString& prefix);
    // For an identifier naming an extra field of a contact or an organization ("contact.extra1",
    // "contact.organization.extra2"): true, and the name the users gave the field (empty when
    // they gave none). False for any other identifier.
    static bool extraFieldName(const QString& identifier, QString* name);
    KRTToxTokenPool::TokenMap tokenPoolDictionaries() const { return m_tokenPoolDictionaries; }
    void setTokenPoolDictionaries(const KRTToxTokenPool::TokenMap& map) { m_tokenPoolDictionaries = map; }

    // Hand-over points the windows fill in: the Send SMS window and the About dialog.
    // Without an opener the command does nothing visible.
    using SendSMSWindowOpener = std::function<void(const QList<GWContact*>&)>;
    using DialogOpener = std::function<void()>;
    static void setSendSMSWindowOpener(SendSMSWindowOpener opener);
    static void setAboutDialogOpener(DialogOpener opener);
    static void openSendSMSWindowWithContacts(const QList<GWContact*>& contacts);

    // Makes the plug-in's bundle ("com.wrenlo.Wrenlo", classes "KR*") known to the host.
    static void registerPluginBundle();

private:
    int runAlert(const QString& informativeText, const QStringList& buttons) const;
    QString text(const QString& key) const;

    KRTToxTokenPool::TokenMap m_tokenPoolDictionaries;
    std::unique_ptr<KRTToxTokenPool> m_mergeKeyPool;
};
