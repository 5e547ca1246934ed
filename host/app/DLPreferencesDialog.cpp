/*
 * Builds the preferences window: a language box, a note below it and a Close button. Each entry
 * carries a language code as its data, and choosing one passes that code straight to
 * DLLocalization, so there is nothing to confirm or undo on closing.
 */
#include "DLPreferencesDialog.h"

#include "DLBundle.h"
#include "DLLocalization.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

DLPreferencesDialog::DLPreferencesDialog(QWidget* parent)
    : QDialog(parent)
    , m_language(new QComboBox(this))
{
    setObjectName(QStringLiteral("hostPreferences"));
    setWindowTitle(DLLocalizeString(this, QStringLiteral("Preferences.Title")));
    m_language->setObjectName(QStringLiteral("languageBox"));
    m_language->addItem(DLLocalizeString(this, QStringLiteral("Preferences.SystemLanguage"))
                            .arg(DLLocalization::nativeName(DLLocalization::systemLanguage())),
                        QString());
    for (const QString& code : DLLocalization::availableLanguages())
        m_language->addItem(DLLocalization::nativeName(code), code);
    // findData answers -1 for a code that has no entry; qMax turns that into row 0, the system
    // language.
    m_language->setCurrentIndex(qMax(0, m_language->findData(DLLocalization::languageSetting())));
    // Connected only after the current row is set, so that opening the dialog does not write the
    // setting.
    connect(m_language, &QComboBox::currentIndexChanged, this,
            [this] { DLLocalization::setLanguageSetting(m_language->currentData().toString()); });

    auto* note = new QLabel(DLLocalizeString(this, QStringLiteral("Preferences.LanguageNote")), this);
    note->setObjectName(QStringLiteral("languageNote"));
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(DLLocalizeString(this, QStringLiteral("Preferences.Language")), m_language);
    form->addRow(QString(), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(460);
}
