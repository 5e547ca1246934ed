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

class DLPObjectContext;
class GWContact;
class GWPhone;
struct DLObjectSelection;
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

    // The same for a selection of keys, read with one joined query and no object per contact:
    // the keys of those to text in the list's order, the others counted and the first of
    // them named.
    struct SelectionRecipients
    {
        QList<qint64> recipients;
        qsizetype withoutMobileCount = 0;
        qsizetype optedOutCount = 0;
        QStringList withoutMobileNames; // the first ones, as many as the alert lists
        QStringList optedOutNames;
    };
    static SelectionRecipients recipientsForSelection(const DLObjectSelection& selection);
    std::optional<QList<qint64>> chooseRecipients(const DLObjectSelection& selection);

    // "__Wrenlo_SendSMSAction:": the selection as keys under kMCMenuManagerSelectionKey, or the
    // selected contacts under kMCMenuManagerObjectsKey.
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
    // The window for contacts given by their keys, which it reads when it needs them. Without
    // an opener of its own, the contacts are read and given to the contacts' opener.
    using SendSMSWindowKeysOpener = std::function<void(DLPObjectContext*, const QList<qint64>&)>;
    static void setSendSMSWindowKeysOpener(SendSMSWindowKeysOpener opener);
    static void openSendSMSWindowWithContactIds(DLPObjectContext* context, const QList<qint64>& contactIds);

    // Makes the plug-in's bundle ("com.wrenlo.Wrenlo", classes "KR*") known to the host.
    static void registerPluginBundle();

protected:
    // The labels and service the command needs; false after saying which is missing.
    bool hasSettingsToSend();
    // Names those left out; true when the others are to be texted.
    bool confirmLeftOut(const QStringList& labels, qsizetype withoutCount, const QStringList& withoutNames,
                        qsizetype optedOutCount, const QStringList& optedOutNames, bool othersLeft);

private:
    int runAlert(const QString& informativeText, const QStringList& buttons) const;
    QString text(const QString& key) const;

    KRTToxTokenPool::TokenMap m_tokenPoolDictionaries;
    std::unique_ptr<KRTToxTokenPool> m_mergeKeyPool;
};
