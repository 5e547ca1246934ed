#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class GWContact;

// Sections that plug-ins add to the database window's detail of one contact, below its
// phones. A provider answers a widget for the contact (owned by `parent`), or nullptr.
// The detail asks again whenever it shows a contact; a section may ask for that itself.
class DLContactDetailProviders
{
public:
    using Provider = std::function<QWidget*(GWContact* contact, QWidget* parent)>;

    static int add(Provider provider); // an id for remove()
    static void remove(int id);
    static QList<Provider> providers();
};
