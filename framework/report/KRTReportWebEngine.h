#pragma once

class QWebEngineProfile;
class QObject;

// Process-wide set-up of the web engine for report views.
class KRTReportWebEngine
{
public:
    // Before the QApplication is made: registers the report, object and mail schemes,
    // shares OpenGL contexts, and turns Chromium's sandbox off only when running as root
    // (where it cannot start).
    static void prepareProcess();

    // A profile of its own for one report view: off the record, no file or network
    // access from local content, the report scheme answered by the view.
    static QWebEngineProfile* createReportProfile(QObject* parent);
};
