#pragma once

#include <DLSlideoverHost.h>

#include <QPointer>
#include <QWidget>

class DLObjectTabView;
class QLabel;

// The database window's contact view: the list beside the detail, and over the detail the
// slide-over panel that shows one object on its own (reports open contacts there).
class DLMWDualListContactContentView : public QWidget, public DLSlideoverHost
{
    Q_OBJECT
    // The view that hosts the slide-over of the list's detail: this one.
    Q_PROPERTY(QObject* currentListDetailView READ currentListDetailView)
public:
    explicit DLMWDualListContactContentView(QWidget* parent = nullptr);

    // The list and detail, laid out to fill the view.
    void setContent(QWidget* content);
    QObject* currentListDetailView() { return this; }

    QWidget* pushSlideover(DLPObject* object, bool editing) override;
    QWidget* currentSlideover() const override;
    void closeSlideover() override;
    // What the panel shows, for the window's own checks.
    DLPObject* slideoverObject() const;
    bool slideoverIsEditing() const { return m_editing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();

    QPointer<QWidget> m_panel;
    QLabel* m_panelTitle = nullptr;
    DLObjectTabView* m_panelTabs = nullptr;
    bool m_editing = false;
};
