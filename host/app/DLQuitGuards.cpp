#include "DLQuitGuards.h"

#include <QMap>

namespace {

QMap<int, DLQuitGuards::Guard>& registry()
{
    static QMap<int, DLQuitGuards::Guard> guards;
    return guards;
}

} // namespace

int DLQuitGuards::add(Guard guard)
{
    static int next = 0;
    registry()[++next] = std::move(guard);
    return next;
}

void DLQuitGuards::remove(int id)
{
    registry().remove(id);
}

bool DLQuitGuards::mayQuit()
{
    // A copy: a guard may remove itself while it is asked.
    const QList<Guard> guards = registry().values();
    for (const Guard& guard : guards)
        if (guard && !guard())
            return false;
    return true;
}
