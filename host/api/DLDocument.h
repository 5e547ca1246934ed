#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class DLPObject;
class DLPObjectContext;
class QEvent;
class QWidget;

// A window controller of the host: owns a top-level window.
class DLWindowController : public QObject
{
    Q_OBJECT
public:
    virtual QWidget* window() const = 0;
    // The database context of the window; nullptr for windows without one (login).
    virtual DLPObjectContext* objectContext() const { return nullptr; }
    // Shows these objects selected in the window (the database window: its contacts among
    // them); false when the window shows none of them.
    virtual bool selectObjects(const QList<DLPObject*>& objects)
    {
        Q_UNUSED(objects);
        return false;
    }

protected:
    // Posts DLWindowDidBecomeMainNotification (object: this controller) whenever the window
    // is shown or activated after having lost activation. Offscreen windows get no
    // activation events, so showing counts too.
    void announceWhenMain(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_announcedWindow;
    bool m_announced = false;
};

// One open database: its context and its main window controllers, front first.
class DLDocument : public QObject
{
    Q_OBJECT
public:
    virtual DLPObjectContext* objectContext() const = 0;
    virtual DLWindowController* firstOrderedMainWindowController() const = 0;
    // Objects selected in the front main window (contacts), in list order.
    virtual QList<QObject*> selectedObjects() const = 0;
};

// The host application's documents and the seams a plug-in reaches through it.
class DLApplication : public QObject
{
    Q_OBJECT
public:
    static DLApplication* instance(); // nullptr outside the host process
    virtual QList<DLDocument*> documents() const = 0;
    // The first document whose class is, or derives from, the class named (e.g. "DLDocument").
    DLDocument* mcFirstDocumentWithKindOfClass(const QString& className) const;
    QString versionString() const; // the host's "CFBundleShortVersionString"
protected:
    DLApplication();
    ~DLApplication() override;
};

// Opening URLs in the browser or mail program; tests install a recorder.
namespace DLWorkspace {
bool openURL(const QString& url);
void setURLOpener(std::function<bool(const QString&)> opener); // empty: the desktop's
} // namespace DLWorkspace
