/*
 * Gives the preference tests a signed-in plug-in with known labels, a settings store and a
 * replaced URL opener, plus helpers that work the dialog through real clicks. Dialogs made by
 * openDialog are remembered and deleted in TearDown before the base fixture is taken down.
 */
#pragma once

#include "SignedInPluginFixture.h"

#include <KRTContainerView.h>
#include <KRTDefaults.h>
#include <KRTLabelPreferencesViewController.h>
#include <KRTPreferencesDialogController.h>
#include <KRTSMSPreferencesViewController.h>
#include <KRTTemplatesPreferencesViewController.h>

#include <DLDocument.h>
#include <TKSegmentedControl.h>

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// A signed-in plug-in with the phone labels Mobile, Work and Mobile 2 (and an e-mail label
// that must never count), its settings store, and helpers to open and close the dialog.
class PreferencesFixture : public SignedInPluginFixture
{
protected:
    void SetUp() override
    {
        SignedInPluginFixture::SetUp();
        for (const char* name : {"Mobile", "Work", "Mobile 2"})
            phoneLabel(QString::fromLatin1(name));
        // Its name begins like two of the phone labels, so it would show up in a search for "mo"
        // if labels were picked by name alone.
        DLPObject* email = context->createObjectForEntityNamed(QStringLiteral("Label"));
        email->setValueForKey(QStringLiteral("Mobile mail"), QStringLiteral("name"));
        email->setValueForKey(1, QStringLiteral("typeCode"));
        context->saveChanges();
        defaults = KRTDefaults::sharedDefaults();
        // URLs are recorded instead of opened, and a test can set browserStarts to false to play a
        // failed start. The opener captures this fixture, so TearDown has to replace it.
        DLWorkspace::setURLOpener([this](const QString& url) {
            openedURLs << url;
            return browserStarts;
        });
    }

    void TearDown() override
    {
        // A dialog that has already been deleted leaves a null QPointer, and deleting null does
        // nothing.
        for (const QPointer<KRTPreferencesDialogController>& dialog : std::as_const(dialogs))
            delete dialog.data();
        DLWorkspace::setURLOpener({});
        SignedInPluginFixture::TearDown();
    }

    KRTPreferencesDialogController* openDialog()
    {
        auto* dialog = new KRTPreferencesDialogController;
        dialog->runSheetInWindow(nullptr);
        dialogs << dialog;
        return dialog;
    }

    static void chooseSegment(KRTPreferencesDialogController* dialog, int segment)
    {
        QTest::mouseClick(dialog->areaSelectorSegmentedControl()->segmentButton(segment), Qt::LeftButton);
    }

    static void closeDialog(KRTPreferencesDialogController* dialog)
    {
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    }

    template <typename Panel> static Panel* panel(KRTPreferencesDialogController* dialog)
    {
        for (TKViewController* controller : dialog->preferencesPanelControllers()) {
            // qobject_cast gives null for a null entry as well as for another type, so panels not
            // made yet are skipped.
            if (auto* found = qobject_cast<Panel*>(controller))
                return found;
        }
        return nullptr;
    }

    KRTDefaults* defaults = nullptr;
    QList<QPointer<KRTPreferencesDialogController>> dialogs;
    QStringList openedURLs;
    bool browserStarts = true;
};
