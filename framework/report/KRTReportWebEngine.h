#pragma once

class QWebEngineProfile;
class QObject;

// Process-wide set-up of the web engine for report views.
class KRTReportWebEngine
{
public:
    // Before the first web engine profile: registers the report, object and mail schemes and
    // turns Chromium's sandbox off only when running as root (where it cannot start). Called
    // before the QApplication is made, it also shares OpenGL contexts.
    static void prepareProcess();

    // A profile of its own for one report view: off the record, no file or network
    // access from local content, the report scheme answered by the view.
    static QWebEngineProfile* createReportProfile(QObject* parent);
};
