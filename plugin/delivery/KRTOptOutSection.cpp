/*
 * Shows in the contact detail which of a contact's numbers have opted out, and lets the user lift
 * that. install() registers a provider with the host; forContact() matches the contact's phones
 * against the opt-out list and builds a widget only when something matched. The widget keeps the
 * matched E.164 numbers, and its button removes exactly those from the list.
 */
#include "KRTOptOutSection.h"

#include "KRTDefaults.h"
#include "KRTOptOutList.h"
#include "KRTPhoneNumberFormatter.h"

#include <DLBundle.h>
#include <DLContactDetailProviders.h>
#include <DLException.h>
#include <DLPObjectContext.h>
#include <GWContact.h>
#include <GWPhone.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("KRTOptOutSection"), QString::fromLatin1(key));
}

} // namespace

void KRTOptOutSection::install()
{
    // Without the flag a second call would register a second provider for the same section.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    DLContactDetailProviders::add(
        [](GWContact* contact, QWidget* parent) -> QWidget* { return forContact(contact, parent); });
}

KRTOptOutSection* KRTOptOutSection::forContact(GWContact* contact, QWidget* parent)
{
    if (!contact || !contact->objectContext())
        return nullptr;
    const KRTOptOutList list(contact->objectContext());
    if (list.numbers().isEmpty())
        return nullptr;
    // The contact's own database: the window showing it may not be the front one yet.
    const QString region = KRTDefaults::forDatabase(contact->objectContext()->userDefaults())->phoneRegion();
    QStringList numbers;
    QStringList lines;
    for (GWPhone* phone : contact->phones()) {
        const KRTPhoneNumber number = KRTPhoneNumberFormatter::e164(phone->phoneNumber(), region);
        // In region "DE", "0171 2345678" and "+49 171 2345678" are the same E.164 number: only the
        // first phone gets a line, in its stored spelling.
        if (!number.isValid() || numbers.contains(number.number))
            continue;
        const std::optional<KRTOptOutList::Entry> entry = list.entry(number.number);
        if (!entry)
            continue;
        numbers << number.number;
        // Both values go into one arg() call, so a "%" and a digit in the stored number are not
        // taken for a placeholder.
        lines << text("OptOut.Line")
                     .arg(phone->phoneNumber(),
                          QLocale().toString(entry->recordedAt.toLocalTime(), QLocale::ShortFormat));
    }
    if (numbers.isEmpty())
        return nullptr;
    return new KRTOptOutSection(contact, numbers, lines.join(QLatin1Char('\n')), parent);
}

KRTOptOutSection::KRTOptOutSection(GWContact* contact, const QStringList& numbers, const QString& lines,
                                   QWidget* parent)
    : QWidget(parent)
    , m_contact(contact)
    , m_numbers(numbers)
    , m_label(new QLabel(lines, this))
    , m_clear(new QPushButton(text("OptOut.Clear"), this))
{
    setObjectName(QStringLiteral("optOutSection"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_clear->setObjectName(QStringLiteral("clearOptOutButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_clear, 0, Qt::AlignTop);
    connect(m_clear, &QPushButton::clicked, this, &KRTOptOutSection::clear);
}

void KRTOptOutSection::clear()
{
    // The exception is caught here because it must not travel through Qt's event loop. The numbers
    // before the failing one are already removed; the button stays, and another click runs through
    // all of them again, where deleting an absent row changes nothing.
    try {
        KRTOptOutList list(m_contact->objectContext());
        for (const QString& number : m_numbers)
            list.clear(number);
    } catch (const DLException& error) {
        m_label->setText(text("OptOut.ClearFailed").arg(error.reason()));
        return;
    }
    m_label->setText(text("OptOut.Cleared"));
    m_clear->hide();
}
