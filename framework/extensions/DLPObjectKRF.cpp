#include "DLPObjectKRF.h"

#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <GWEntities.h>
#include <GWNote.h>
#include <GWContact.h>

GWCategory* krtCreateCategoryIfNeccessaryWithName(DLPObject* receiver, const QString& name)
{
    if (!receiver || !receiver->objectContext())
        return nullptr;
    DLPObjectContext* context = receiver->objectContext();
    const QList<DLPObject*> found = context->objectsForEntityNamed(
        QStringLiteral("Category"), QStringLiteral("name == $name"), {{QStringLiteral("name"), name}});
    if (!found.isEmpty())
        return qobject_cast<GWCategory*>(found.first());

    auto* category
        = qobject_cast<GWCategory*>(context->createObjectForEntityNamed(QStringLiteral("Category"), true, true));
    if (!category)
        return nullptr;
    category->setName(name);
    // The flag of the receiver's own kind only; other kinds leave every flag alone.
    if (qobject_cast<GWContact*>(receiver))
        category->setForContact(true);
    else if (qobject_cast<GWGroup*>(receiver))
        category->setForGroup(true);
    else if (qobject_cast<GWNote*>(receiver))
        category->setForNote(true);
    else if (qobject_cast<GWOpportunity*>(receiver))
        category->setForOpportunity(true);
    else if (qobject_cast<GWOrganization*>(receiver))
        category->setForOrganization(true);
    else if (qobject_cast<GWProject*>(receiver))
        category->setForProject(true);
    else if (qobject_cast<GWTask*>(receiver))
        category->setForTask(true);
    else if (qobject_cast<GWTimeblock*>(receiver))
        category->setForTimeblock(true);
    context->saveChanges();
    return category;
}
