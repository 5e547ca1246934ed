#pragma once

class DLPObject;
class QWidget;

// A view of the host that can show an object in a panel sliding in over part of it (the
// database window's contact view over its detail). Plug-ins reach it through the widget
// that has the focus, or through the window controller's current content view.
class DLSlideoverHost
{
public:
    virtual ~DLSlideoverHost() = default;
    // The panel now showing `object`, editable when `editing` and the host can edit it;
    // nullptr when it cannot show the object.
    virtual QWidget* pushSlideover(DLPObject* object, bool editing) = 0;
    // The panel shown, or nullptr.
    virtual QWidget* currentSlideover() const = 0;
    virtual void closeSlideover() = 0;
};

// The first of `view` and its parents that is a slide-over host; nullptr when none is.
DLSlideoverHost* DLFirstEnclosingSlideoverHost(QWidget* view);
