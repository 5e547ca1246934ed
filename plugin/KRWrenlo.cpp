/*
 * Connects the plug-in to the host: it adds the menu commands, decides who among the selected
 * contacts can be texted, and supplies the tokens for message texts. The send command arrives
 * either with a selection of keys or with contact objects; both paths check the settings, sort the
 * contacts by mobile number and opt-out, ask about those left out, and hand the rest to a send
 * window. The send window and the About sheet are reached through opener functions held in
 * function-local statics, which must be set before these commands can show them. Help pages and
 * the token pool are prepared on demand.
 */
#include "KRWrenlo.h"

#include "KRTDefaults.h"
#include "KRTLabelPreferencesViewController.h"
#include "KRTOptOutList.h"
#include "KRTPreferencesDialogController.h"
#include "KRTSMSPreferencesViewController.h"
#include "KRTTemplatesPreferencesViewController.h"

#include <KRTLog.h>
#include <KRTToxToken.h>

#include <DLBundle.h>
#include <DLDocument.h>
#include <DLObjectSelection.h>
#include <DLPObjectContext.h>
#include <DLPhoneNumberReader.h>
#include <DLPOptionsCache.h>
#include <DLSelector.h>
#include <GWContact.h>
#include <GWPhone.h>
#include <MCMenuManager.h>
#include <TKAlert.h>
#include <TKPropertyList.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QBitArray>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

const QString kProductTag = QStringLiteral("Wrenlo");
// The version document lies on the maker's download server; the server is a machine-local
// setting so a test or demo can point at its own. HTTPS keeps the offered download link honest.
const QString kUpdateServerKey = QStringLiteral("KRWrenloUpdateServer");
const QString kDefaultUpdateServer = QStringLiteral("https://download.wrenlo.com");
const QString kUpdatePath = QStringLiteral("/Host/Plugins/Wrenlo_Version.json");

// A function-local static is built at first use, so an opener can be set during the start-up of
// another source file without depending on the order of static initialization. It is empty until
// set, and the callers test for that.
KRWrenlo::SendSMSWindowOpener& sendSMSWindowOpener()
{
    static KRWrenlo::SendSMSWindowOpener opener;
    return opener;
}

KRWrenlo::SendSMSWindowKeysOpener& sendSMSWindowKeysOpener()
{
    static KRWrenlo::SendSMSWindowKeysOpener opener;
    return opener;
}

KRWrenlo::DialogOpener& aboutDialogOpener()
{
    static KRWrenlo::DialogOpener opener;
    return opener;
}

// qobject_cast gives null for objects of another class and for a missing object, so the result
// holds contacts only, in the order of the argument. A missing objects key gives an empty list.
QList<GWContact*> contactsOfArgument(const QVariantMap& argument)
{
    QList<GWContact*> contacts;
    const QVariantList objects = argument.value(QString::fromLatin1(kMCMenuManagerObjectsKey)).toList();
    for (const QVariant& value : objects) {
        // Only contacts have phones; anything else in the selection is not sent to.
        if (auto* contact = qobject_cast<GWContact*>(value.value<QObject*>()))
            contacts << contact;
    }
    return contacts;
}

} // namespace

KRWrenlo::KRWrenlo(QObject* parent)
    : KRTPlugin(parent)
{
    // Once per process, in segment order: service, labels, templates.
    static bool panelsRegistered = false;
    if (!panelsRegistered) {
        panelsRegistered = true;
        KRTPreferencesDialogController::registerPreferencesPanelClass(
            KRTPreferencesPanel::ofClass<KRTSMSPreferencesViewController>());
        KRTPreferencesDialogController::registerPreferencesPanelClass(
            KRTPreferencesPanel::ofClass<KRTLabelPreferencesViewController>());
        KRTPreferencesDialogController::registerPreferencesPanelClass(
            KRTPreferencesPanel::ofClass<KRTTemplatesPreferencesViewController>());
    }
}

KRWrenlo::~KRWrenlo() = default;

KRWrenlo* KRWrenlo::instance()
{
    return qobject_cast<KRWrenlo*>(sharedPlugin());
}

void KRWrenlo::registerPluginBundle()
{
    DLBundle::registerBundle(QStringLiteral("com.wrenlo.Wrenlo"), QStringLiteral(":/bundles/com.wrenlo.Wrenlo"),
                             {QStringLiteral("KR*")});
}

QString KRWrenlo::text(const QString& key) const
{
    return DLLocalizeString(this, key);
}

QString KRWrenlo::productName() const
{
    return text(QStringLiteral("__PRODUCT_NAME__"));
}

// The environment variable comes before the stored setting, and the built-in server is used when
// no setting is stored. The path begins with its own slash, so trailing ones are cut from the
// server: one ending in "//" loses both.
QString KRWrenlo::urlForUpdateInformation() const
{
    // WRENLO_UPDATE_URL stands in for the download server in tests and demos.
    QString server = qEnvironmentVariable("WRENLO_UPDATE_URL");
    if (server.isEmpty())
        server = QSettings().value(kUpdateServerKey, kDefaultUpdateServer).toString();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + kUpdatePath;
}

// Two kinds of entries are made. The send entry has no connection here and carries its command as
// a property for the host to dispatch; the others name this object as target and are connected
// directly. All are children of the submenu, itself a child of the plug-ins menu, so they are
// deleted with it.
void KRWrenlo::addSubmenusForPluginsMenu(QMenu* pluginsMenu)
{
    if (!pluginsMenu)
        return;
    auto* submenu = new QMenu(productName(), pluginsMenu);
    pluginsMenu->addMenu(submenu);

    // No target: the host delivers it with the selected contacts, like the contact action.
    auto* sendItem = new QAction(text(QStringLiteral("Menu.SendSMS")), submenu);
    sendItem->setProperty("actionString", QStringLiteral("__Wrenlo_SendSMSAction:"));
    // The command reads what it needs of the selection in one query, not an object per contact.
    sendItem->setProperty("takesObjectSelection", true);

    MCMenuManager::defaultManager()->registerMenuItemActionWithDisplayString(
        text(QStringLiteral("Menu.SendSMS")), QStringLiteral("__Wrenlo_SendSMSAction:"), {QStringLiteral("GWContact")},
        this, false, true, true);

    auto targeted
        = [this, submenu](const QString& title, const QString& actionString, void (KRWrenlo::*action)(QObject*)) {
              auto* item = new QAction(title, submenu);
              item->setProperty("actionString", actionString);
              item->setProperty("target", QVariant::fromValue<QObject*>(this));
              connect(item, &QAction::triggered, this, [this, item, action] { (this->*action)(item); });
              return item;
          };
    QAction* preferencesItem
        = targeted(text(QStringLiteral("Menu.Preferences")), QStringLiteral("__Wrenlo_ShowPreferencesAction:"),
                   &KRWrenlo::Wrenlo_ShowPreferencesAction);
    QAction* helpItem = targeted(text(QStringLiteral("Menu.Help")), QStringLiteral("__Wrenlo_ShowHelpAction:"),
                                 &KRWrenlo::Wrenlo_ShowHelpAction);
    QAction* aboutItem = targeted(text(QStringLiteral("About.MenuTitle")).arg(kProductTag),
                                  QStringLiteral("showWrenloAboutDialog:"), &KRWrenlo::showWrenloAboutDialog);

    submenu->addAction(sendItem);
    submenu->addAction(preferencesItem);
    submenu->addSeparator();
    submenu->addAction(helpItem);
    submenu->addAction(aboutItem);
}

bool KRWrenlo::validateMenuItem(QAction*)
{
    return true;
}

int KRWrenlo::runAlert(const QString& informativeText, const QStringList& buttons) const
{
    return TKAlert::FirstButtonReturn
        + TKAlert::ask(kProductTag, informativeText, buttons, nullptr, TKAlertStyleInformational);
}

namespace {
// Names shown in the alert about contacts left out; the rest are counted.
constexpr qsizetype kListedNames = 200;
} // namespace

// Puts each contact into exactly one of three groups. phones runs parallel to contacts, with null
// for a contact that has no mobile number, so the index joins the two. That test has to come first
// because the opt-out check uses the phone.
KRWrenlo::Recipients KRWrenlo::recipientsForContacts(const QList<GWContact*>& contacts)
{
    Recipients result;
    const QList<GWPhone*> phones = mobilePhonesForContacts(contacts);
    DLPObjectContext* context = objectContext();
    if (!context && !contacts.isEmpty() && contacts.first())
        context = contacts.first()->objectContext();
    // Numbers whose owner replied STOP are left out.
    const KRTOptOutList optOuts(context);
    const QString region = KRTDefaults::sharedDefaults()->phoneRegion();
    for (int i = 0; i < contacts.size(); ++i) {
        if (!phones[i])
            result.withoutMobile << contacts[i];
        else if (optOuts.containsStoredNumber(phones[i]->phoneNumber(), region, phones[i]->e164ForRegion(region)))
            result.optedOut << contacts[i];
        else
            result.recipients << contacts[i];
    }
    return result;
}

// Tests labels before the service and stops at the first one missing, so the user sees one alert
// at a time. Both send paths call it before sorting contacts, because with no labels chosen
// mobilePhoneAmong() finds no phone for anyone.
bool KRWrenlo::hasSettingsToSend()
{
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();
    // Settings written by another connection count from this command on.
    defaults->flushCachedKeys();
    const QString close = text(QStringLiteral("Sheet.Close"));
    if (defaults->labelTokens().isEmpty()) {
        runAlert(text(QStringLiteral("NoDefaultLabels.DialogMessage")), {close});
        return false;
    }
    if (defaults->selectedService().isNull()) {
        runAlert(text(QStringLiteral("NoDefaultService.DialogMessage")), {close});
        return false;
    }
    return true;
}

// True only if the user presses the first button, whose index is 0. With nobody left to text there
// is nothing to ask: the message is shown with a close button and the answer is false. The counts
// are the full ones, while the name lists may already be shortened by the caller.
bool KRWrenlo::confirmLeftOut(const QStringList& labels, qsizetype withoutCount, const QStringList& withoutNames,
                              qsizetype optedOutCount, const QStringList& optedOutNames, bool othersLeft)
{
    // The counts in the text, the names in a scrolling list: a long list keeps the buttons on screen,
    // and only the first names are laid out however many were selected.
    QStringList paragraphs;
    if (withoutCount > 0)
        paragraphs << DLLocalizePlural(this, QStringLiteral("ContactsWithoutNumber.DialogMessage"), int(withoutCount))
                          .arg(labels.join(QStringLiteral(", ")));
    if (optedOutCount > 0)
        paragraphs << DLLocalizePlural(this, QStringLiteral("ContactsOptedOut.DialogMessage"), int(optedOutCount));
    // Contacts without a number take the places first, opted-out ones get what remains. With 150
    // of the former and 100 of the latter, 150 and 50 names are listed, and the last line counts
    // 250 - 200 = 50 more.
    QStringList listed = withoutNames.mid(0, kListedNames);
    for (const QString& name : optedOutNames.mid(0, std::max<qsizetype>(0, kListedNames - listed.size())))
        listed << text(QStringLiteral("ContactsOptedOut.ListEntry")).arg(name);
    const qsizetype unlisted = withoutCount + optedOutCount - listed.size();
    if (unlisted > 0)
        listed << text(QStringLiteral("ContactsList.More")).arg(QLocale().toString(unlisted));
    const QString message = paragraphs.join(QStringLiteral("\n\n"));
    if (!othersLeft) {
        TKAlert::inform(kProductTag, message, nullptr, text(QStringLiteral("Sheet.Close")), listed);
        return false;
    }
    return TKAlert::ask(
               kProductTag, message + text(QStringLiteral("ContactsWithoutNumber.DialogMessageAddition")),
               {text(QStringLiteral("ContactsWithoutNumber.Yes")), text(QStringLiteral("ContactsWithoutNumber.No"))},
               nullptr, TKAlertStyleInformational, listed)
        == 0;
}

// No value means stop: a setting is missing or the user did not agree to go on. A list means go
// on, and it is the selection itself when nobody was left out, so an empty selection comes back as
// an empty list.
std::optional<QList<GWContact*>> KRWrenlo::chooseRecipients(const QList<GWContact*>& selected)
{
    if (!hasSettingsToSend())
        return std::nullopt;
    // Those without a mobile number and those opted out are left out and named.
    const Recipients chosen = recipientsForContacts(selected);
    if (chosen.withoutMobile.isEmpty() && chosen.optedOut.isEmpty())
        return selected;
    QStringList namesWithoutNumber;
    QStringList namesOptedOut;
    for (GWContact* contact : chosen.withoutMobile.mid(0, kListedNames))
        namesWithoutNumber << contact->name();
    for (GWContact* contact : chosen.optedOut.mid(0, kListedNames))
        namesOptedOut << contact->name();
    if (!confirmLeftOut(KRTDefaults::sharedDefaults()->labelTokens(), chosen.withoutMobile.size(), namesWithoutNumber,
                        chosen.optedOut.size(), namesOptedOut, !chosen.recipients.isEmpty()))
        return std::nullopt;
    return chosen.recipients;
}

namespace {

// Keys in ascending order, asked for one by one: a bit per key between the first and the last
// when they lie close together (as after Select all), else the sorted keys themselves.
class KeySet
{
public:
    // The keys must be ascending, since the first and last are taken as the range and the fallback
    // is searched by bisection. An empty list leaves both stores empty, and contains() then
    // answers false.
    explicit KeySet(const QList<qint64>& ascending)
        : m_count(ascending.size())
    {
        if (ascending.isEmpty())
            return;
        m_first = ascending.first();
        const quint64 span = quint64(ascending.last()) - quint64(m_first) + 1;
        // At most 64 bits per key, so the bit form takes no more room than the list of 64-bit keys
        // would. Keys 10, 11 and 15 span 6, within 3 * 64 = 192, and set bits 0, 1 and 5; keys 1
        // and 1000 span 1000, above 128, and stay a list.
        if (span <= quint64(ascending.size()) * 64) {
            m_bits.resize(qsizetype(span));
            for (qint64 id : ascending)
                m_bits.setBit(qsizetype(quint64(id) - quint64(m_first)));
        } else {
            m_sorted = ascending;
        }
    }
    bool contains(qint64 id) const
    {
        if (!m_bits.isEmpty()) {
            // The subtraction is unsigned, so it cannot overflow as a signed one might. A key
            // below the first would wrap around to a large offset, and the tests before testBit()
            // turn away keys on both sides of the range.
            const quint64 offset = quint64(id) - quint64(m_first);
            return id >= m_first && offset < quint64(m_bits.size()) && m_bits.testBit(qsizetype(offset));
        }
        return std::binary_search(m_sorted.cbegin(), m_sorted.cend(), id);
    }
    qsizetype count() const { return m_count; }

private:
    qsizetype m_count = 0;
    qint64 m_first = 0;
    QBitArray m_bits;
    QList<qint64> m_sorted;
};

} // namespace

// The same sorting as recipientsForContacts(), but on keys, without making contact objects. A
// first pass in key order sorts the contacts into three lists, a second in list order puts the
// recipients in sequence and picks whom to name, and a third reads those names. Another entity
// than Contact, an empty selection or no context gives an empty result.
KRWrenlo::SelectionRecipients KRWrenlo::recipientsForSelection(const DLObjectSelection& selection)
{
    SelectionRecipients result;
    DLPObjectContext* context = selection.context ? selection.context.data() : objectContext();
    if (!context || selection.isEmpty() || selection.entityName != QLatin1String("Contact"))
        return result;
    // Numbers whose owner replied STOP are left out.
    const KRTOptOutList optOuts(context);
    const QString region = KRTDefaults::sharedDefaults()->phoneRegion();
    const QStringList labels = KRTDefaults::sharedDefaults()->labelTokens();
    // The numbers come in key order, which reads the tables front to back; the list's order
    // comes from its index. Only keys are kept, and the names the alert lists.
    QList<qint64> withNumber, without, optedOut;
    withNumber.reserve(selection.count);
    context->enumerateFirstPhonesOfContacts(
        selection.ids, labels, 10000,
        [&](const QList<DLPObjectContext::ContactPhone>& rows) {
            for (const DLPObjectContext::ContactPhone& row : rows) {
                // A row without a number stands for a contact with no phone under the chosen
                // labels, so such contacts are still counted.
                if (row.phoneNumber.isEmpty())
                    without << row.contactId;
                else if (optOuts.containsStoredNumber(row.phoneNumber, region,
                                                      DLPhoneNumberReader::keptFor(row.e164, row.e164Region, region)))
                    optedOut << row.contactId;
                else
                    withNumber << row.contactId;
            }
            return true;
        },
        // The phones' kept readings spare reading every number, when there is a list to look in.
        optOuts.numbers().isEmpty() ? 0 : int(DLPObjectContext::PhoneReadings));
    result.withoutMobileCount = without.size();
    result.optedOutCount = optedOut.size();
    // KeySet needs ascending keys, and the three lists have them because they were filled in key
    // order.
    const KeySet withNumberSet(withNumber), withoutSet(without), optedOutSet(optedOut);
    // Drops this list's hold on the keys before the equally long recipient list is built; when
    // withNumberSet uses the bit form, this frees them.
    withNumber = {};
    QList<qint64> listedWithout, listedOptedOut;
    result.recipients.reserve(withNumberSet.count());
    context->enumerateContactIdsInListOrder(selection.ids, 10000, [&](const QList<qint64>& ids) {
        // The size test stands before the lookup, so once a group has its 200 keys it is no longer
        // searched. Each group is capped by itself; confirmLeftOut() cuts the two together to 200.
        for (qint64 id : ids) {
            if (withNumberSet.contains(id))
                result.recipients << id;
            else if (listedWithout.size() < kListedNames && withoutSet.contains(id))
                listedWithout << id;
            else if (listedOptedOut.size() < kListedNames && optedOutSet.contains(id))
                listedOptedOut << id;
        }
        return true;
    });
    if (listedWithout.isEmpty() && listedOptedOut.isEmpty())
        return result;
    // Rows come back in the query's order, so the names are looked up by key to restore the list
    // order kept in the two key lists. A key without a row gives an empty name.
    QHash<qint64, QString> names;
    context->enumerateFirstPhonesOfContacts(DLIdRanges::fromIds(listedWithout + listedOptedOut), labels, 1000,
                                            [&](const QList<DLPObjectContext::ContactPhone>& rows) {
                                                for (const DLPObjectContext::ContactPhone& row : rows)
                                                    names.insert(row.contactId, row.name);
                                                return true;
                                            });
    for (qint64 id : std::as_const(listedWithout))
        result.withoutMobileNames << names.value(id);
    for (qint64 id : std::as_const(listedOptedOut))
        result.optedOutNames << names.value(id);
    return result;
}

// The key counterpart of the overload for contact objects, with the same meaning of an absent
// value. The counts decide whether to ask, not the name lists, which hold at most 200 entries
// each.
std::optional<QList<qint64>> KRWrenlo::chooseRecipients(const DLObjectSelection& selection)
{
    if (!hasSettingsToSend())
        return std::nullopt;
    const SelectionRecipients chosen = recipientsForSelection(selection);
    if (chosen.withoutMobileCount == 0 && chosen.optedOutCount == 0)
        return chosen.recipients;
    if (!confirmLeftOut(KRTDefaults::sharedDefaults()->labelTokens(), chosen.withoutMobileCount,
                        chosen.withoutMobileNames, chosen.optedOutCount, chosen.optedOutNames,
                        !chosen.recipients.isEmpty()))
        return std::nullopt;
    return chosen.recipients;
}

void KRWrenlo::Wrenlo_SendSMSAction(const QVariantMap& argument)
{
    const QVariant keys = argument.value(QString::fromLatin1(kMCMenuManagerSelectionKey));
    // A key selection is preferred over the objects when the argument carries one, and the method
    // ends there even if the user declined, so the objects are not tried as a second choice.
    if (keys.canConvert<DLObjectSelection>()) {
        const DLObjectSelection selection = keys.value<DLObjectSelection>();
        if (const std::optional<QList<qint64>> recipients = chooseRecipients(selection))
            openSendSMSWindowWithContactIds(selection.context ? selection.context.data() : objectContext(),
                                            *recipients);
        return;
    }
    if (const std::optional<QList<GWContact*>> recipients = chooseRecipients(contactsOfArgument(argument)))
        openSendSMSWindowWithContacts(*recipients);
}

void KRWrenlo::Wrenlo_ShowPreferencesAction(QObject*)
{
    KRTPreferencesDialogController::openPreferences();
}

// An absolute address in the strings table is used as it is; a relative one names a page in the
// bundle, which is copied to the cache folder. Failure gives an empty string and, if problem is
// not null, a message in it.
QString KRWrenlo::helpPageURL(QString* problem) const
{
    QString value = text(QStringLiteral("Help.url"));
    const QUrl url(value);
    if (!url.isRelative())
        return value;
    // A page of the bundle: written out where a browser can read it, fresh each time so an
    // updated plug-in shows its own page.
    DLBundle* bundle = DLBundle::bundleForClass(QStringLiteral("KRWrenlo"));
    const QFileInfo name(value);
    const QString source = bundle ? bundle->pathForResource(name.completeBaseName(), name.suffix()) : QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    const QString target = folder + QLatin1Char('/') + name.fileName();
    QFile in(source);
    QFile out(target);
    // The order matters: the source is opened before the target, because opening the target
    // truncates it and a page written earlier would be lost if the source could not be opened.
    // Both files are closed on return, before the caller opens the page.
    if (source.isEmpty() || !QDir().mkpath(folder) || !in.open(QIODevice::ReadOnly)
        || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(in.readAll()) < 0) {
        if (problem)
            *problem
                = source.isEmpty() ? QStringLiteral("%1 is missing from the plug-in").arg(value) : out.errorString();
        return {};
    }
    return QUrl::fromLocalFile(target).toString();
}

void KRWrenlo::Wrenlo_ShowHelpAction(QObject*)
{
    QString problem;
    const QString url = helpPageURL(&problem);
    if (url.isEmpty()) {
        KRT_LOG_WARNING(QStringLiteral("The help page cannot be shown: %1").arg(problem));
        runAlert(text(QStringLiteral("Help.NotWritten")).arg(problem), {text(QStringLiteral("OK"))});
        return;
    }
    if (DLWorkspace::openURL(url))
        return;
    const QUrl opened(url);
    KRT_LOG_WARNING(QStringLiteral("No browser could be started for %1.").arg(url));
    runAlert(text(QStringLiteral("Help.NoBrowser")).arg(opened.isLocalFile() ? opened.toLocalFile() : url),
             {text(QStringLiteral("OK"))});
}

void KRWrenlo::showWrenloAboutDialog(QObject*)
{
    if (aboutDialogOpener())
        aboutDialogOpener()();
}

GWPhone* KRWrenlo::findPhoneForContact(GWContact* contact) const
{
    return mobilePhoneForContact(contact);
}

namespace {

// Returns the first matching phone in the contact's own order. With "Mobile" and "Private" chosen
// and phones labelled "Work", "Private", "Mobile", it is the second. Phones without a label are
// skipped.
GWPhone* mobilePhoneAmong(GWContact* contact, const QStringList& labels)
{
    if (!contact)
        return nullptr;
    const QList<GWPhone*> phones = contact->phones();
    for (GWPhone* phone : phones) {
        // Exact names; the order of the chosen labels plays no part.
        GWLabel* label = phone ? phone->label() : nullptr;
        if (label && labels.contains(label->name()))
            return phone;
    }
    return nullptr;
}

} // namespace

GWPhone* KRWrenlo::mobilePhoneForContact(GWContact* contact)
{
    return contact ? mobilePhoneAmong(contact, KRTDefaults::sharedDefaults()->labelTokens()) : nullptr;
}

// The result has one entry per contact in the same order, null where there is no mobile phone;
// recipientsForContacts() depends on that when it indexes both lists together.
QList<GWPhone*> KRWrenlo::mobilePhonesForContacts(const QList<GWContact*>& contacts)
{
    // Phones and labels are loaded ahead in one call per database, to spare separate fetches in
    // the loop below. Contacts without a context are not prefetched but still get their entry.
    QHash<DLPObjectContext*, QList<DLPObject*>> byDatabase;
    for (GWContact* contact : contacts)
        if (contact && contact->objectContext())
            byDatabase[contact->objectContext()] << contact;
    for (auto it = byDatabase.constBegin(); it != byDatabase.constEnd(); ++it)
        it.key()->prefetchKeyPath(it.value(), QStringLiteral("phones.label"));
    const QStringList labels = contacts.isEmpty() ? QStringList() : KRTDefaults::sharedDefaults()->labelTokens();
    QList<GWPhone*> phones;
    phones.reserve(contacts.size());
    for (GWContact* contact : contacts)
        phones << mobilePhoneAmong(contact, labels);
    return phones;
}

void KRWrenlo::setSendSMSWindowOpener(SendSMSWindowOpener opener)
{
    sendSMSWindowOpener() = std::move(opener);
}

void KRWrenlo::setSendSMSWindowKeysOpener(SendSMSWindowKeysOpener opener)
{
    sendSMSWindowKeysOpener() = std::move(opener);
}

// A window that takes keys is preferred, as no contact objects are needed here then. Otherwise the
// keys are turned into contacts; without a context that list is empty and is still handed on.
void KRWrenlo::openSendSMSWindowWithContactIds(DLPObjectContext* context, const QList<qint64>& contactIds)
{
    if (sendSMSWindowKeysOpener()) {
        sendSMSWindowKeysOpener()(context, contactIds);
        return;
    }
    QList<GWContact*> contacts;
    if (context)
        for (DLPObject* object : context->objectsWithPrimaryKeys(QStringLiteral("Contact"), contactIds))
            if (auto* contact = qobject_cast<GWContact*>(object))
                contacts << contact;
    openSendSMSWindowWithContacts(contacts);
}

void KRWrenlo::setAboutDialogOpener(DialogOpener opener)
{
    aboutDialogOpener() = std::move(opener);
}

void KRWrenlo::openSendSMSWindowWithContacts(const QList<GWContact*>& contacts)
{
    if (sendSMSWindowOpener())
        sendSMSWindowOpener()(contacts);
    else
        KRT_LOG(QStringLiteral("The Send SMS window is not available; %1 contacts were not handed over.")
                    .arg(contacts.size()));
}

// Built when first needed and kept, so the labels, including the names users gave to extra fields,
// are those of that moment. An unreadable catalogue is logged and counts as empty; the pool is
// then made from the salutation alone.
KRTToxTokenPool* KRWrenlo::mergeKeyPool()
{
    if (m_mergeKeyPool)
        return m_mergeKeyPool.get();
    QVariantList catalogue;
    if (DLBundle* views = DLBundle::bundleWithIdentifier(QStringLiteral("com.crmhost.DLViews"))) {
        const QString path = views->pathForResource(QStringLiteral("GWMergeKeys"), QStringLiteral("plist"));
        if (!path.isEmpty()) {
            QString error;
            const QVariant value = TKPropertyList::readFile(path, &error);
            if (!value.isValid())
                KRT_LOG_WARNING(QStringLiteral("The merge-key catalogue cannot be read: %1").arg(error));
            catalogue = value.toList();
        }
    }
    // getMergeKeysFromArray() adds to this member, so it has to be emptied first and filled before
    // the pool is made from it.
    m_tokenPoolDictionaries.clear();
    getMergeKeysFromArray(catalogue, QString());
    m_tokenPoolDictionaries.insert(QStringLiteral("contact.individualSalutation"),
                                   text(QStringLiteral("IndividualSalutation")));
    m_mergeKeyPool = std::make_unique<KRTToxTokenPool>(m_tokenPoolDictionaries);
    return m_mergeKeyPool.get();
}

// Sets the shared pool up for tokens such as "<$contact.name$>". The identifier pattern excludes
// "$", "<" and ">", so in this example it matches "contact.name" and stops at the closing mark. It
// is set on KRTToxToken itself, thus even when there is no plug-in instance and null is returned.
KRTToxTokenPool* KRWrenlo::messageTokenPool()
{
    KRTToxTokenPool* pool = instance() ? instance()->mergeKeyPool() : nullptr;
    if (pool) {
        pool->setTokenPrefix(QStringLiteral("<$"));
        pool->setTokenPostfix(QStringLiteral("$>"));
    }
    const QRegularExpression identifiers(QStringLiteral("[^$<>]+"));
    Q_ASSERT(identifiers.isValid());
    KRTToxToken::setTokenIdentifierRegularExpression(identifiers);
    return pool;
}

// True says the identifier is an extra field of a contact or organization, even when no name is
// known; name is then set to an empty string. "contact.organization.extra1" has the field "extra1"
// and the owner "organization", so the organization names are asked; "contact.phone.extra1" is
// refused for its owner "phone".
bool KRWrenlo::extraFieldName(const QString& identifier, QString* name)
{
    if (!identifier.contains(QLatin1String("extra")))
        return false;
    const QStringList parts = identifier.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    const QString& field = parts.last();
    const QString& owner = parts.at(parts.size() - 2);
    const bool organization = owner == QLatin1String("organization");
    if (!organization && owner != QLatin1String("contact"))
        return false;
    DLPObjectContext* context = KRTPlugin::objectContext();
    DLPOptionsCache* options = context ? context->optionsCache() : nullptr;
    if (name) {
        const QVariantMap names = !options ? QVariantMap()
            : organization                 ? options->organizationExtraFieldsNames()
                                           : options->contactExtraFieldsNames();
        *name = names.value(field).toString();
    }
    return true;
}

// Walks the catalogue tree and collects a label for each leaf with an identifier. A group passes
// its own label down as prefix, so "City" under "Address" under "Contact" becomes "Contact |
// Address | City".
void KRWrenlo::getMergeKeysFromArray(const QVariantList& array, const QString& prefix)
{
    DLBundle* labelBundle = DLBundle::bundleForClass(QStringLiteral("DLDocument"));
    for (const QVariant& value : array) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString ownLabel
            = labelBundle ? labelBundle->localizedString(name, QString(), QStringLiteral("GWMergeKeys")) : name;
        QString label = prefix.isEmpty() ? ownLabel : prefix + QStringLiteral(" | ") + ownLabel;

        if (entry.contains(QStringLiteral("children"))) {
            getMergeKeysFromArray(entry.value(QStringLiteral("children")).toList(), label);
            continue;
        }
        const QString identifier = entry.value(QStringLiteral("attribute")).toString();
        if (identifier.isEmpty())
            continue;
        // A field the users left unnamed keeps the catalogue's label rather than an empty one.
        QString fieldName;
        if (extraFieldName(identifier, &fieldName))
            label = prefix + QStringLiteral(" | ") + (fieldName.isEmpty() ? ownLabel : fieldName);
        m_tokenPoolDictionaries.insert(identifier, label);
    }
}
