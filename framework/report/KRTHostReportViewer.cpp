#include "KRTReportWebEngine.h"
#include "KRTReportWindowController.h"

namespace {

// Linked into a host executable, the framework's report viewer shows the host's reports:
// the web engine is prepared before the application object exists (it must be), and the
// Reports menu presents its reports here.
struct KRTHostReportViewer
{
    KRTHostReportViewer()
    {
        KRTReportWebEngine::prepareProcess();
        KRTReportWindowController::installAsHostReportViewer();
    }
} installation;

} // namespace
