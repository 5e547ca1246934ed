#pragma once

#include <QString>

class DLPObject;
class GWCategory;

// The host category named `name` in the receiver's context: the first one fetched, or a
// new one made for the receiver's kind of object (a note category for a note) and saved.
GWCategory* krtCreateCategoryIfNeccessaryWithName(DLPObject* receiver, const QString& name);
