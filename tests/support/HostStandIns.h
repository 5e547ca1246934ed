#pragma once

// Small stand-ins for the host application's documents and windows, so the plug-in's
// sign-in tracking can be driven without the real login and database windows.

#include <DLDocument.h>
#include <DLNotificationCenter.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstring>
#include <memory>

class StandInWindowController : public DLWindowController
{
public:
    explicit StandInWindowController(DLPObjectContext* context)
        : m_context(context)
    { }
    QWidget* window() const override { return m_window.get(); }
    DLPObjectContext* objectContext() const override { return m_context; }

    // Makes the window become main, as the window system announces it.
    void becomeMain() { postBecameMain(this); }
    static void postBecameMain(QObject* controller)
    {
        DLNotificationCenter::defaultCenter()->postNotificationName(
            QString::fromLatin1(DLWindowDidBecomeMainNotification), controller);
    }

private:
    std::unique_ptr<QWidget> m_window = std::make_unique<QWidget>();
    DLPObjectContext* m_context;
};

// Answers to the class name of the host's login window controller.
class StandInLoginController : public StandInWindowController
{
public:
    StandInLoginController()
        : StandInWindowController(nullptr)
    { }
    void* qt_metacast(const char* name) override
    {
        if (name && std::strcmp(name, "DLLoginController") == 0)
            return this;
        return StandInWindowController::qt_metacast(name);
    }
};

class StandInDocument : public DLDocument
{
public:
    explicit StandInDocument(DLPObjectContext* context)
        : m_controller(std::make_unique<StandInWindowController>(context))
        , m_context(context)
    { }
    DLPObjectContext* objectContext() const override { return m_context; }
    DLWindowController* firstOrderedMainWindowController() const override { return m_controller.get(); }
    QList<QObject*> selectedObjects() const override { return {}; }
    StandInWindowController* controller() const { return m_controller.get(); }

private:
    std::unique_ptr<StandInWindowController> m_controller;
    DLPObjectContext* m_context;
};

// The application's documents, front first.
class StandInApplication : public DLApplication
{
public:
    QList<DLDocument*> documents() const override
    {
        QList<DLDocument*> result;
        for (const auto& d : m_documents)
            result << d.get();
        return result;
    }
    StandInDocument* openDocument(DLPObjectContext* context)
    {
        m_documents.insert(m_documents.begin(), std::make_unique<StandInDocument>(context));
        return m_documents.front().get();
    }
    void closeAll() { m_documents.clear(); }

private:
    std::vector<std::unique_ptr<StandInDocument>> m_documents;
};
