/*
 * Keeps providers under integer ids that add() hands out from 1 upwards; providers() returns them
 * in ascending id order, so in the order they were added.
 */
#include "DLContactDetailProviders.h"

#include <QMap>

namespace {

QMap<int, DLContactDetailProviders::Provider>& registry()
{
    static QMap<int, DLContactDetailProviders::Provider> providers;
    return providers;
}

} // namespace

int DLContactDetailProviders::add(Provider provider)
{
    static int next = 0;
    registry()[++next] = std::move(provider);
    return next;
}

void DLContactDetailProviders::remove(int id)
{
    registry().remove(id);
}

QList<DLContactDetailProviders::Provider> DLContactDetailProviders::providers()
{
    return registry().values();
}
