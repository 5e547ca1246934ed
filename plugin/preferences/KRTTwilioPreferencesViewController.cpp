/*
 * Shows the Twilio account fields and adds two controls in code: the region for phone numbers and
 * the price per segment. The two groups are stored differently. SID, secret and sender number are
 * only named in fieldsByKey, through which the base class fills and reads them, while region and
 * price write to the defaults as soon as the user has chosen or finished typing. The added
 * controls go into the grid that holds the SID field, so they are built after the view is loaded.
 */
#include "KRTTwilioPreferencesViewController.h"

#include "KRTDefaults.h"
#include "KRTPhoneNumberFormatter.h"
#include "ui_KRTTwilioPreferencesViewController.h"

#include <QWidgetKRF.h>

#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <DLLocalization.h>

#include <algorithm>

#include <QLocale>

KRTTwilioPreferencesViewController::KRTTwilioPreferencesViewController(QObject* parent)
    : KRTServiceCredentialsViewController(parent)
{ }

// Defined here, where the ui class behind m_ui is complete and can be deleted.
KRTTwilioPreferencesViewController::~KRTTwilioPreferencesViewController() = default;

QWidget* KRTTwilioPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTTwilioPreferencesViewController>();
    return krtViewFromLayout(*m_ui, pluginBundle());
}

void KRTTwilioPreferencesViewController::viewDidLoad()
{
    m_ui->sidLabel->setText(text(QStringLiteral("SID")));
    m_ui->secretLabel->setText(text(QStringLiteral("Secret")));
    m_ui->fromNumberLabel->setText(text(QStringLiteral("FromNumber")));
    addSendingFields();
}

namespace {

// A region's name in the language Wrenlo speaks where Qt has one (English; German for
// Austria), else in the region's own main language ("Deutschland", "España").
QString regionName(const QString& code)
{
    // A code Qt doesn't know gives an empty name, and the caller then shows the bare code.
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    if (territory == QLocale::AnyTerritory)
        return {};
    const QLocale spoken(DLLocalization::language());
    if (spoken.language() == QLocale::English || spoken.language() == QLocale::C)
        return QLocale::territoryToString(territory);
    // For a pair it has no data for, QLocale silently falls back to another locale, so both parts
    // are checked. German with Austria exists and gives the German name; German with Spain
    // doesn't, so the name comes from Spain's own main language below.
    const QLocale own(spoken.language(), territory);
    if (own.territory() == territory && own.language() == spoken.language())
        return own.nativeTerritoryName();
    const QLocale native(QLocale::AnyLanguage, territory);
    return native.territory() == territory ? native.nativeTerritoryName() : QLocale::territoryToString(territory);
}

} // namespace

void KRTTwilioPreferencesViewController::addSendingFields()
{
    // If the SID field doesn't sit in a grid, neither control is made.
    auto* grid = qobject_cast<QGridLayout*>(m_ui->sidTextField->parentWidget()->layout());
    if (!grid)
        return;
    QWidget* parent = m_ui->sidTextField->parentWidget();
    KRTDefaults* defaults = KRTDefaults::sharedDefaults();

    m_region = new QComboBox(parent);
    m_region->setObjectName(QStringLiteral("regionPopup"));
    // This entry must stay first: index 0 is the fallback when the stored region isn't found.
    m_region->addItem(text(QStringLiteral("Region.None")), QString());
    // Sorted by the names shown, as people look for their country, not by its code.
    QList<QPair<QString, QString>> regions;
    for (const QString& region : KRTPhoneNumberFormatter::supportedRegions()) {
        const QString name = regionName(region);
        // English with code DE gives "Germany (DE)"; a region without a usable name is listed by
        // its code alone.
        regions.append(
            {name.isEmpty() || name == QLatin1String("Unknown") ? region : QStringLiteral("%1 (%2)").arg(name, region),
             region});
    }
    // A collator orders accented names by language rules, where plain string comparison would put
    // them after Z.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(regions.begin(), regions.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    for (const auto& [title, region] : regions) {
        m_region->addItem(title, region);
    }
    // findData returns -1 for a region that isn't listed, and qMax turns that into 0, the entry
    // for no region. Setting the index in code doesn't emit activated, so opening the panel stores
    // nothing.
    m_region->setCurrentIndex(qMax(0, m_region->findData(defaults->phoneRegion())));
    connect(m_region, &QComboBox::activated, this,
            [this] { KRTDefaults::sharedDefaults()->setPhoneRegion(m_region->currentData().toString()); });

    m_price = new QLineEdit(parent);
    m_price->setObjectName(QStringLiteral("priceTextField"));
    m_price->setPlaceholderText(text(QStringLiteral("Placeholder.Price")));
    const QVariantMap price = defaults->pricePerSegment(QString::fromLatin1(kServiceTwilio));
    if (!price.isEmpty()) {
        // In the locale's digits, without group separators, which the field reads back.
        QLocale locale;
        // With group separators an English locale would show 1234.5 as "1,234.5". storePrice turns
        // commas into points, so it would read "1.234.5", fail to parse it and drop the price.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        m_price->setText(QStringLiteral("%1 %2")
                             .arg(locale.toString(price.value(QStringLiteral("price")).toDouble(), 'g', 12),
                                  price.value(QStringLiteral("currency")).toString())
                             .trimmed());
    }
    connect(m_price, &QLineEdit::editingFinished, this, &KRTTwilioPreferencesViewController::storePrice);

    // The row is read once, before anything is added, because rowCount grows with the additions;
    // region takes this row and price the next.
    const int row = grid->rowCount();
    auto label = [&](const QString& key, QWidget* buddy) {
        auto* l = new QLabel(text(key), parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Region"), m_region), row, 0);
    grid->addWidget(m_region, row, 1);
    grid->addWidget(label(QStringLiteral("PricePerSegment"), m_price), row + 1, 0);
    grid->addWidget(m_price, row + 1, 1);
}

// The first word is the price and the second the currency; further words are ignored. "0,0079 EUR"
// becomes 0.0079 with EUR, and "0.0079" alone is stored with an empty currency. "EUR 0.0079" fails
// because its first word is no number. An empty field, zero or a negative number stores an empty
// map, which replaces an earlier price.
void KRTTwilioPreferencesViewController::storePrice()
{
    // "0.0079 USD", "0,0079 EUR" or just a number; anything else stores no price.
    const QStringList parts = m_price->text().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = false;
    const double value
        = parts.isEmpty() ? 0 : QString(parts.first()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    KRTDefaults::sharedDefaults()->setPricePerSegment(
        QString::fromLatin1(kServiceTwilio),
        ok && value > 0 ? QVariantMap{{QStringLiteral("price"), value}, {QStringLiteral("currency"), parts.value(1)}}
                        : QVariantMap());
}

// The keys are those of the stored connection values, so renaming one would leave its field empty
// for values saved before. The fields are null until the view is loaded.
QList<QPair<QString, QLineEdit*>> KRTTwilioPreferencesViewController::fieldsByKey() const
{
    return {
        {QStringLiteral("sid"), m_ui ? m_ui->sidTextField : nullptr},
        {QStringLiteral("secret"), m_ui ? m_ui->secretTextField : nullptr},
        {QStringLiteral("fromNumber"), m_ui ? m_ui->fromNumberTextField : nullptr},
    };
}

QLineEdit* KRTTwilioPreferencesViewController::sidTextField() const
{
    return m_ui ? m_ui->sidTextField : nullptr;
}

QLineEdit* KRTTwilioPreferencesViewController::secretTextField() const
{
    return m_ui ? m_ui->secretTextField : nullptr;
}

QLineEdit* KRTTwilioPreferencesViewController::fromNumberTextField() const
{
    return m_ui ? m_ui->fromNumberTextField : nullptr;
}
