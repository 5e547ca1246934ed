/*
 * Maps an object into another context by entity name and primary key; an object already there
 * needs no lookup.
 */
#include "DLPObjectContextKRF.h"

#include <DLPObject.h>
#include <DLPObjectContext.h>

DLPObject* krtObjectForObject(DLPObjectContext* context, DLPObject* object)
{
    if (!object || !context)
        return nullptr;
    if (object->objectContext() == context)
        return object;
    return context->objectForEntityNamed(object->entityName(), object->primaryKeyValue());
}
