/*
 * Holds one replaceable callback for showing reports: install() sets it, and present() calls it or
 * answers false if there is none.
 */
#include "DLReportPresenter.h"

namespace {

DLReportPresenter::Presenter& presenterSlot()
{
    // Created on first use, so it exists however early install() is called.
    static DLReportPresenter::Presenter presenter;
    return presenter;
}

} // namespace

void DLReportPresenter::install(Presenter presenter)
{
    presenterSlot() = std::move(presenter);
}

bool DLReportPresenter::isInstalled()
{
    return bool(presenterSlot());
}

bool DLReportPresenter::present(DLWindowController* mainWindow, const QStringList& reportFolders,
                                const QString& uniqueURLName)
{
    if (!presenterSlot())
        return false;
    presenterSlot()(mainWindow, reportFolders, uniqueURLName);
    return true;
}
