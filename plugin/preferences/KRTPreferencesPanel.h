#pragma once

#include <QString>

#include <functional>

class TKViewController;

// A panel class of the preferences dialog: the label of its segment, already localized, and
// a way to make a new controller whose view the dialog shows.
struct KRTPreferencesPanel
{
    QString className;
    std::function<QString()> preferencesPanelTitle;
    std::function<TKViewController*()> createPreferencesPanelController;

    // The panel class T, which has both as static members.
    template <typename T> static KRTPreferencesPanel ofClass()
    {
        return {QString::fromLatin1(T::staticMetaObject.className()), &T::preferencesPanelTitle,
                [] { return static_cast<TKViewController*>(T::createPreferencesPanelController()); }};
    }
};
