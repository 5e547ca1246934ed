#pragma once

#include "KRTContainerView.h"

#include <DLObjectTabView.h>

#include <QMetaType>
#include <QPointer>
#include <QStringList>

#include <DLPObject.h>
class DLPObjectContext;

// The base of a plug-in's own tab on the host's object views. A subclass has Q_OBJECT, a
// Q_INVOKABLE constructor taking the parent, a static tabTitle() and setObjectContext();
// it registers once, before the host shows its object views:
//     KRTCustomTabView::registerTabViewForEntities<MyTab>({DLObjectTabView::ContactTabViewIdentifier});
class KRTCustomTabView : public KRTContainerView
{
    Q_OBJECT
public:
    using KRTContainerView::KRTContainerView;

    // One tab per identifier, in list order, named and titled after the class.
    template <class Tab> static void registerTabViewForEntities(const QStringList& tabViewIdentifiers)
    {
        static_assert(std::is_base_of_v<KRTCustomTabView, Tab>, "a tab class derives from KRTCustomTabView");
        qRegisterMetaType<Tab*>();
        const QString className = QString::fromLatin1(Tab::staticMetaObject.className());
        for (const QString& identifier : tabViewIdentifiers)
            DLObjectTabView::registerTabForTabViewIdentifier(identifier, className, Tab::tabTitle(), className);
    }

    // Each subclass answers its title; the base class has none.
    static QString tabTitle();

    // The host hands the shown object; its context goes on to setObjectContext().
    Q_INVOKABLE void setModel(DLPObject* model);
    DLPObject* model() const { return m_model; }

protected:
    virtual void setObjectContext(DLPObjectContext* context) = 0;

private:
    QPointer<DLPObject> m_model;
};
