/*
 * Lets the user pick phone labels as tokens and checks them against the labels in the database.
 * viewDidLoad() fills the field from the stored tokens and makes this object its delegate, so the
 * field asks here for completions and for leave to add tokens. Both answers come from
 * labelNames(). Nothing is stored here: the preferences dialog reads the field and saves it when
 * it closes.
 */
#include "KRTLabelPreferencesViewController.h"

#include "KRTDefaults.h"
#include "ui_KRTLabelPreferencesViewController.h"

#include <KRTPlugin.h>
#include <QWidgetKRF.h>

#include <DLBundle.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <TKTokenField.h>

QString KRTLabelPreferencesViewController::preferencesPanelTitle()
{
    return DLLocalizeString(QStringLiteral("KRTLabelPreferencesViewController"), QStringLiteral("LabelPreferences"));
}

KRTLabelPreferencesViewController* KRTLabelPreferencesViewController::createPreferencesPanelController()
{
    return new KRTLabelPreferencesViewController;
}

KRTLabelPreferencesViewController::KRTLabelPreferencesViewController(QObject* parent)
    : TKViewController(parent)
{ }

KRTLabelPreferencesViewController::~KRTLabelPreferencesViewController() = default;

// This and the other two getters give null until loadView() has made the layout.
TKTokenField* KRTLabelPreferencesViewController::labelTokenField() const
{
    return m_ui ? m_ui->labelTokenField : nullptr;
}

QLabel* KRTLabelPreferencesViewController::labelsLabel() const
{
    return m_ui ? m_ui->labelsLabel : nullptr;
}

QLabel* KRTLabelPreferencesViewController::infoLabel() const
{
    return m_ui ? m_ui->infoLabel : nullptr;
}

QStringList KRTLabelPreferencesViewController::labelNames()
{
    // Without an object context the list stays empty, so nothing is completed and no token is
    // accepted.
    QStringList names;
    DLPObjectContext* context = KRTPlugin::objectContext();
    if (!context)
        return names;
    // The predicate leaves out labels of other type codes, so those are neither offered nor
    // accepted.
    const QList<DLPObject*> labels
        = context->objectsForEntityNamed(QStringLiteral("Label"), QStringLiteral("typeCode=0"));
    for (DLPObject* label : labels)
        names << label->valueForKey(QStringLiteral("name")).toString();
    return names;
}

QWidget* KRTLabelPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTLabelPreferencesViewController>();
    return krtViewFromLayout(*m_ui, DLBundle::bundleForClass(QStringLiteral("KRTLabelPreferencesViewController")));
}

void KRTLabelPreferencesViewController::viewDidLoad()
{
    m_ui->labelTokenField->setObjectValue(KRTDefaults::sharedDefaults()->labelTokens());
    m_ui->labelTokenField->setDelegate(this);
    m_ui->labelsLabel->setText(DLLocalizeString(this, QStringLiteral("Labels")));
    m_ui->infoLabel->setText(DLLocalizeString(this, QStringLiteral("EnterLabelsInfo")));
}

QStringList KRTLabelPreferencesViewController::tokenField(TKTokenField*, const QString& completionsForSubstring, int,
                                                          int*)
{
    // Both sides are lowered, so "mo" finds "Mobile"; an empty text matches every name.
    const QString typed = completionsForSubstring.toLower();
    QStringList completions;
    for (const QString& name : labelNames()) {
        if (name.toLower().startsWith(typed))
            completions << name;
    }
    return completions;
}

// The comparison here is exact, unlike the completion: with a label "Mobile", a typed "mobile" is
// offered the completion but is not accepted as it stands.
std::optional<QStringList> KRTLabelPreferencesViewController::tokenField(TKTokenField*,
                                                                         const QStringList& shouldAddObjects, int)
{
    // The first decides for all: a pasted list whose first names a label goes in whole,
    // the rest is sorted out when the dialog saves.
    if (!shouldAddObjects.isEmpty() && labelNames().contains(shouldAddObjects.first()))
        return shouldAddObjects;
    return std::nullopt;
}

bool KRTLabelPreferencesViewController::control(QWidget*, QWidget*)
{
    return false;
}
