#pragma once

class DLPObject;
class DLPObjectContext;

// The receiver's own object for `object`: itself when it already belongs to the context,
// else the object of the same entity and primary key; nullptr for none.
DLPObject* krtObjectForObject(DLPObjectContext* context, DLPObject* object);
